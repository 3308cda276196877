#include "scriptlib/CLayoutWindowGUILib.h"

#include "scriptlib/CLayoutWindowItemLib.h"
#include "scriptlib/CTextControlLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr char Library[] = "layoutWindow.gui";

struct GUISideTraits {
    static constexpr const char* Library = ::Library;
    static constexpr bool Side = CGUILayoutWindow::GUISide;
    static CGameObject* FindSource(lua_State* L, int index) { return CGUILib::FindObject(L, index); }
};

using Impl = CLayoutWindowItemLib<GUISideTraits>;

template <CLibOperation<CGameObject> Operation, int Count>
constexpr lua_CFunction Item = BindItem<Library, CGameObject, Impl::FindItem, Operation, Count>;

// The same for the rows that name their function (the location side tests
// those objects itself).
template <CLibOperation<CGameObject> Operation, int Count, CLibName>
constexpr lua_CFunction NamedItem = Item<Operation, Count>;

template <CLibOperation<CSprite> Operation, int Min, int Max = Min>
constexpr lua_CFunction Sprite = BindItem<Library, CSprite, Impl::FindSpriteItem, Operation, Min, Max>;

template <CLibOperation<CParticleSystem> Operation, int Count>
constexpr lua_CFunction Particles = BindItem<Library, CParticleSystem, Impl::FindParticleSystemItem, Operation, Count>;

template <CLibOperation<CGameObject> Operation, int Count>
constexpr lua_CFunction Text = BindItem<Library, CGameObject, Impl::FindTextControlItem, Operation, Count>;
} // namespace

int CLayoutWindowGUILib::addItem(lua_State* L)
{
    return Impl::addItem(L);
}

int CLayoutWindowGUILib::deleteItem(lua_State* L)
{
    return Impl::deleteItem(L);
}

using T = CTextControlLibImpl;

const CLibRow LayoutWindowGUILibFunctions[] = {
    LAYOUT_WINDOW_ITEM_FUNCTIONS(Impl),
    LAYOUT_WINDOW_OBJECT_FUNCTIONS(NamedItem, Item),
    LAYOUT_WINDOW_SPRITE_FUNCTIONS(Sprite),
    LAYOUT_WINDOW_PARTICLE_FUNCTIONS(Particles, Impl::setSpace),
    {"getFont", LibCall<Text<T::getFont, 2>>},
    {"setFont", LibCall<Text<T::setFont, 3>>},
    {"getText", LibCall<Text<T::getText, 2>>},
    {"setText", LibCall<Text<T::setText, 3>>},
    {"getTextID", LibCall<Text<T::getTextID, 2>>},
    {"setTextID", LibCall<Text<T::setTextID, 3>>},
    {"getTextColor", LibCall<Text<T::getTextColor, 2>>},
    {"setTextColor", LibCall<Text<T::setTextColor, 5>>},
    {"getTextColorDisabled", LibCall<Text<T::getTextColorDisabled, 2>>},
    {"setTextColorDisabled", LibCall<Text<T::setTextColorDisabled, 5>>},
    {"getAligment", LibCall<Text<T::getAligment, 2>>},
    {"setAligment", LibCall<Text<T::setAligment, 3>>},
    {"getWrap", LibCall<Text<T::getWrap, 2>>},
    {"setWrap", LibCall<Text<T::setWrap, 3>>},
    {"applyStyle", LibCall<Text<T::applyStyle, 3>>},
    {},
};
