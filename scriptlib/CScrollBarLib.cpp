#include "scriptlib/CScrollBarLib.h"

#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
struct ScrollBarTraits {
    static constexpr const char* Library = "scrollBar";
    static constexpr const char* NotFound = "Scrollbar not found";
    static CGameObject* Find(lua_State* L, int index) { return CScrollBarLib::FindScrollBar(L, index); }
};

using P = CPropertyLibImpl<ScrollBarTraits>;
} // namespace

CGameObject* CScrollBarLib::FindScrollBar(lua_State* L, int index)
{
    return CScriptLib::FindObject(L, CGUILib::Registry(), index, ClassMask::ScrollBar);
}

const luaL_Reg ScrollBarLibFunctions[] = {
    {"getMin", P::GetFloat<"getMin", "min">},
    {"setMin", P::SetFloat<"setMin", "min">},
    {"getMax", P::GetFloat<"getMax", "max">},
    {"setMax", P::SetFloat<"setMax", "max">},
    {"getValue", P::GetFloat<"getValue", "value">},
    {"setValue", P::SetFloat<"setValue", "value">},
    {"getLargeChange", P::GetFloat<"getLargeChange", "large_change">},
    {"setLargeChange", P::SetFloat<"setLargeChange", "large_change">},
    {"getSmallChange", P::GetFloat<"getSmallChange", "small_change">},
    {"setSmallChange", P::SetFloat<"setSmallChange", "small_change">},
    {"getBtnSize", P::GetFloat<"getBtnSize", "btn_size">},
    {"setBtnSize", P::SetFloat<"setBtnSize", "btn_size">},
    {nullptr, nullptr},
};
