#include "scriptlib/CControlLib.h"

#include "gui/CGUIControl.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
// The target of the property rows.
constexpr CLibTarget<CGUIControl> Target{"control", nullptr, 0, "control not found", 1,
    [](lua_State* L, int index) { return static_cast<CGUIControl*>(CControlLib::FindControl(L, index)); }};
} // namespace

CGameObject* CControlLib::FindControl(lua_State* L, int index)
{
    return CScriptLib::FindObject(L, CGUILib::Registry(), index, ClassMask::Control);
}

const CLibRow ControlLibRows[] = {
    GetProperty<"getEnabled", Target, &CGUIControl::GetEnabledProperty>,
    SetProperty<"setEnabled", Target, &CGUIControl::GetEnabledProperty>,
    {},
};

const CLibRow* const ControlLibFunctions = ControlLibRows;
