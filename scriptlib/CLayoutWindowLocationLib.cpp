#include "scriptlib/CLayoutWindowLocationLib.h"

#include "scriptlib/CLayoutWindowItemLib.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr char Library[] = "layoutWindow.location";

struct LocationSideTraits {
    static constexpr const char* Library = ::Library;
    static constexpr bool Side = CGUILayoutWindow::LocationSide;
    static CGameObject* FindSource(lua_State* L, int index) { return CObjectLib::FindObject(L, index); }
};

using Impl = CLayoutWindowItemLib<LocationSideTraits>;

template <CLibOperation<CGameObject> Operation, int Count>
constexpr lua_CFunction Item = BindItem<Library, CGameObject, Impl::FindItem, Operation, Count>;

// The object operations that test for the object here, with their own
// reason, before the shared operation runs.
template <CLibOperation<CGameObject> Operation, int Count, CLibName Name>
int TestedItem(lua_State* L)
{
    CScriptLib::CheckCount(L, Count);
    CGameObject* object = Impl::FindItem(L, 2);
    if (object == nullptr)
        return CScriptLib::Fail(L, Library, Name.text, "Item not found");
    return Operation(L, Library, object, 2);
}

template <CLibOperation<CSprite> Operation, int Min, int Max = Min>
constexpr lua_CFunction Sprite = BindItem<Library, CSprite, Impl::FindSpriteItem, Operation, Min, Max>;

template <CLibOperation<CParticleSystem> Operation, int Count>
constexpr lua_CFunction Particles = BindItem<Library, CParticleSystem, Impl::FindParticleSystemItem, Operation, Count>;
} // namespace

int CLayoutWindowLocationLib::addItem(lua_State* L)
{
    return Impl::addItem(L);
}

int CLayoutWindowLocationLib::deleteItem(lua_State* L)
{
    return Impl::deleteItem(L);
}

const CLibRow LayoutWindowLocationLibFunctions[] = {
    LAYOUT_WINDOW_ITEM_FUNCTIONS(Impl),
    LAYOUT_WINDOW_OBJECT_FUNCTIONS(TestedItem, Item),
    LAYOUT_WINDOW_SPRITE_FUNCTIONS(Sprite),
    LAYOUT_WINDOW_PARTICLE_FUNCTIONS(Particles, Impl::setSpace),
    {},
};
