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

const CLibRow ScrollBarLibFunctions[] = {
    {"getMin", LibCall<P::GetFloat<"getMin", "min">>},
    {"setMin", LibCall<P::SetFloat<"setMin", "min">>},
    {"getMax", LibCall<P::GetFloat<"getMax", "max">>},
    {"setMax", LibCall<P::SetFloat<"setMax", "max">>},
    {"getValue", LibCall<P::GetFloat<"getValue", "value">>},
    {"setValue", LibCall<P::SetFloat<"setValue", "value">>},
    {"getLargeChange", LibCall<P::GetFloat<"getLargeChange", "large_change">>},
    {"setLargeChange", LibCall<P::SetFloat<"setLargeChange", "large_change">>},
    {"getSmallChange", LibCall<P::GetFloat<"getSmallChange", "small_change">>},
    {"setSmallChange", LibCall<P::SetFloat<"setSmallChange", "small_change">>},
    {"getBtnSize", LibCall<P::GetFloat<"getBtnSize", "btn_size">>},
    {"setBtnSize", LibCall<P::SetFloat<"setBtnSize", "btn_size">>},
    {},
};
