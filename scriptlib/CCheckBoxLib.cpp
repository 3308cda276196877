#include "gui/CGUICheckBox.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

// The `checkBox` library: a check box's value.
namespace {
// The target of the property rows.
constexpr CLibTarget<CGUICheckBox> Target{"checkBox", CGUILib::Registry, ClassMask::CheckBox, "Checkbox not found"};
} // namespace

const CLibRow CheckBoxLibRows[] = {
    GetProperty<"getChecked", Target, &CGUICheckBox::GetCheckedProperty>,
    SetProperty<"setChecked", Target, &CGUICheckBox::GetCheckedProperty>,
    {},
};

const CLibRow* const CheckBoxLibFunctions = CheckBoxLibRows;
