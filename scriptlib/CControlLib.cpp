#include "scriptlib/CControlLib.h"

#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
struct ControlTraits {
    static constexpr const char* Library = "control";
    static constexpr const char* NotFound = "control not found";
    static CGameObject* Find(lua_State* L, int index) { return CControlLib::FindControl(L, index); }
};

using P = CPropertyLibImpl<ControlTraits>;
} // namespace

CGameObject* CControlLib::FindControl(lua_State* L, int index)
{
    return CScriptLib::FindObject(L, CGUILib::Registry(), index, ClassMask::Control);
}

const CLibRow ControlLibFunctions[] = {
    {"getEnabled", LibCall<P::GetBool<"getEnabled", "enabled">>},
    {"setEnabled", LibCall<P::SetBool<"setEnabled", "enabled">>},
    {},
};
