#include "scriptlib/CCheckBoxLib.h"

#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
struct CheckBoxTraits {
    static constexpr const char* Library = "checkBox";
    static constexpr const char* NotFound = "Checkbox not found";
    static CGameObject* Find(lua_State* L, int index) { return CCheckBoxLib::FindCheckBox(L, index); }
};

using P = CPropertyLibImpl<CheckBoxTraits>;
} // namespace

CGameObject* CCheckBoxLib::FindCheckBox(lua_State* L, int index)
{
    return CScriptLib::FindObject(L, CGUILib::Registry(), index, ClassMask::CheckBox);
}

const CLibRow CheckBoxLibFunctions[] = {
    {"getChecked", LibCall<P::GetBool<"getChecked", "checked">>},
    {"setChecked", LibCall<P::SetBool<"setChecked", "checked">>},
    {},
};
