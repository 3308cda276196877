#include "gui/CGUICheckBox.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

// The `checkBox` library: a check box's value.
namespace {
// The target of the property rows.
constexpr CLibTarget<CGUICheckBox> Target{.library = "checkBox",
    .registry = CGUILib::Registry,
    .classBit = ClassMask::CheckBox,
    .notFound = "Checkbox not found"};

constexpr auto Table = LibTable(std::array{
    GetProperty<"getChecked", Target, &CGUICheckBox::GetCheckedProperty>,
    SetProperty<"setChecked", Target, &CGUICheckBox::GetCheckedProperty>,
});
} // namespace

const CLibRow* const CheckBoxLibFunctions = Table.data();
