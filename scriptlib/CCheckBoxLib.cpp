#include "scriptlib/CCheckBoxLib.h"

#include "gui/CGUICheckBox.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
// The target of the property rows.
constexpr CLibTarget<CGUICheckBox> Target{"checkBox", nullptr, 0, "Checkbox not found", 1,
    [](lua_State* L, int index) { return static_cast<CGUICheckBox*>(CCheckBoxLib::FindCheckBox(L, index)); }};
} // namespace

CGameObject* CCheckBoxLib::FindCheckBox(lua_State* L, int index)
{
    return CScriptLib::FindObject(L, CGUILib::Registry(), index, ClassMask::CheckBox);
}

const CLibRow CheckBoxLibRows[] = {
    GetProperty<"getChecked", Target, &CGUICheckBox::GetCheckedProperty>,
    SetProperty<"setChecked", Target, &CGUICheckBox::GetCheckedProperty>,
    {},
};

const CLibRow* const CheckBoxLibFunctions = CheckBoxLibRows;
