#pragma once
// What the `layoutWindow.gui` and `layoutWindow.location` libraries share:
// the finders of an object held on one side of a layout window, and the
// item functions (items and their children on that side).
//
// Traits:
//   static constexpr const char* Library;   library name in error texts
//   static constexpr bool Side;             CGUILayoutWindow::GUISide or LocationSide
//   static CGameObject* FindSource(lua_State* L, int index);  an item's source, by ID
#include "core/Panic.h"
#include "game/CLuaMan.h"
#include "gui/CGUILayoutWindow.h"
#include "scene/CGameObject.h"
#include "scene/CParticleSystem.h"
#include "scene/CSprite.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CLayoutWindowLib.h"
#include "scriptlib/CObjectLib.h"
#include "scriptlib/CObjectLibImpl.h"
#include "scriptlib/CParticleSystemLibImpl.h"
#include "scriptlib/CSpriteLibImpl.h"
#include "scriptlib/CScriptLib.h"

template <class Traits>
class CLayoutWindowItemLib {
public:
    static constexpr const char* Library = Traits::Library;

    static u32 ReadId(lua_State* L, int index) { return static_cast<u32>(CScriptLib::ReadInt(L, index, -1)); }

    // The object of this side under the ID at the argument in the window
    // of argument 1; without a window a "Panic" box tells so, and null.
    static CGameObject* FindItem(lua_State* L, int index)
    {
        CGUILayoutWindow* window = CLayoutWindowLib::FindLayoutWindow(L, 1);
        if (window == nullptr) {
            Panic("Layout window not found");
            return nullptr;
        }
        return window->FindObject(ReadId(L, index), Traits::Side);
    }

    static CGameObject* FindItemOfClass(lua_State* L, int index, u32 mask)
    {
        CGameObject* object = FindItem(L, index);
        return object != nullptr && (object->GetClassMask() & mask) != 0 ? object : nullptr;
    }

    static CSprite* FindSpriteItem(lua_State* L, int index)
    {
        return static_cast<CSprite*>(FindItemOfClass(L, index, ClassMask::Sprite));
    }

    static CParticleSystem* FindParticleSystemItem(lua_State* L, int index)
    {
        return static_cast<CParticleSystem*>(FindItemOfClass(L, index, ClassMask::ParticleSystem));
    }

    static CGameObject* FindTextControlItem(lua_State* L, int index)
    {
        return FindItemOfClass(L, index, ClassMask::TextControl);
    }

    // After the count test: the window of argument 1, or the failure with
    // the reason.
    static CGUILayoutWindow* Window(lua_State* L, int count, const char* function, const char* reason)
    {
        CScriptLib::CheckCount(L, count);
        CGUILayoutWindow* window = CLayoutWindowLib::FindLayoutWindow(L, 1);
        if (window == nullptr)
            CScriptLib::Fail(L, Library, function, reason);
        return window;
    }

    static int getItemIndex(lua_State* L)
    {
        const CGUILayoutWindow* window = Window(L, 2, __func__, WindowNotFound);
        const LayoutItem* item = window->FindItem(ReadId(L, 2), Traits::Side);
        lua_pushnumber(L, item != nullptr ? static_cast<double>(item - window->GetItems().data()) : -1.0);
        return 1;
    }

    static int addItem(lua_State* L)
    {
        CGUILayoutWindow* window = Window(L, 2, __func__, "layoutWindow not found");
        CGameObject* source = Traits::FindSource(L, 2);
        if (source == nullptr)
            return CScriptLib::Fail(L, Library, __func__, "item not found");
        window->AddItem(source, Traits::Side);
        return 0;
    }

    static int deleteItem(lua_State* L)
    {
        CGUILayoutWindow* window = Window(L, 2, __func__, "layoutWindow not found");
        if (Traits::FindSource(L, 2) == nullptr)
            return CScriptLib::Fail(L, Library, __func__, "item not found");
        window->DeleteItem(ReadId(L, 2), Traits::Side);
        return 0;
    }

    static int addChildFromLocation(lua_State* L)
    {
        return AddChild(L, __func__, CObjectLib::FindObject(L, 3), CGUILayoutWindow::LocationSide);
    }

    static int addChildFromGUI(lua_State* L)
    {
        return AddChild(L, __func__, CGUILib::FindObject(L, 3), CGUILayoutWindow::GUISide);
    }

    static int deleteChildLocation(lua_State* L)
    {
        Window(L, 3, __func__, WindowNotFound)
            ->DeleteItemChild(ReadId(L, 2), ReadId(L, 3), Traits::Side, CGUILayoutWindow::LocationSide);
        return 0;
    }

    static int deleteChildGUI(lua_State* L)
    {
        Window(L, 3, __func__, WindowNotFound)
            ->DeleteItemChild(ReadId(L, 2), ReadId(L, 3), Traits::Side, CGUILayoutWindow::GUISide);
        return 0;
    }

    static int clearChilds(lua_State* L)
    {
        Window(L, 2, __func__, WindowNotFound)->ClearItemChilds(ReadId(L, 2), Traits::Side);
        return 0;
    }

    // setSpace takes its space object from the same side of the window.
    static int setSpace(lua_State* L)
    {
        CScriptLib::CheckCount(L, 3);
        return CParticleSystemLibImpl::setSpace(L, Library, FindParticleSystemItem(L, 2), FindItem(L, 3));
    }

private:
    static constexpr const char* WindowNotFound = "Layout window not found";

    static int AddChild(lua_State* L, const char* function, CGameObject* child, bool childSide)
    {
        CGUILayoutWindow* window = Window(L, 3, function, WindowNotFound);
        if (child == nullptr)
            return CScriptLib::Fail(L, Library, function, "Child not found");
        window->AddItemChild(ReadId(L, 2), child, Traits::Side, childSide);
        return 0;
    }
};

// The rows of the shared operations in the two libraries' tables, in table
// order, over the library's binding templates (handle count 2). Tested is
// the binding of the object operations that the location side tests for
// an object itself (with its name); Plain that of the others.
#define LAYOUT_WINDOW_OBJECT_FUNCTIONS(Tested, Plain)                                                                   \
    {"getName", LibCall<Tested<CObjectLibImpl::getName, 2, "getName">>}, {"getPosition", LibCall<Tested<CObjectLibImpl::getPosition, 2, "getPosition">>},          \
        {"setPosition", LibCall<Tested<CObjectLibImpl::setPosition, 4, "setPosition">>}, {"getAngle", LibCall<Tested<CObjectLibImpl::getAngle, 2, "getAngle">>},    \
        {"setAngle", LibCall<Tested<CObjectLibImpl::setAngle, 3, "setAngle">>}, {"getScale", LibCall<Tested<CObjectLibImpl::getScale, 2, "getScale">>},          \
        {"setScale", LibCall<Tested<CObjectLibImpl::setScale, 4, "setScale">>}, {"getSize", LibCall<Tested<CObjectLibImpl::getSize, 2, "getSize">>},            \
        {"setSize", LibCall<Tested<CObjectLibImpl::setSize, 4, "setSize">>}, {"getVisible", LibCall<Tested<CObjectLibImpl::getVisible, 2, "getVisible">>},        \
        {"setVisible", LibCall<Tested<CObjectLibImpl::setVisible, 3, "setVisible">>},                                                          \
        {"isLuaHandlersEnabled", LibCall<Plain<CObjectLibImpl::isLuaHandlersEnabled, 2>>},                                       \
        {"setLuaHandlersEnabled", LibCall<Plain<CObjectLibImpl::setLuaHandlersEnabled, 3>>},                                     \
        {"getHintText", LibCall<Plain<CObjectLibImpl::getHintText, 2>>}, {"setHintText", LibCall<Plain<CObjectLibImpl::setHintText, 3>>}, \
        {"getHintTextID", LibCall<Plain<CObjectLibImpl::getHintTextID, 2>>},                                                     \
        {"setHintTextID", LibCall<Plain<CObjectLibImpl::setHintTextID, 3>>},                                                     \
        {"getAnimationByName", LibCall<Tested<CObjectLibImpl::getAnimationByName, 3, "getAnimationByName">>},                                          \
        {"playGlobalAnimation", LibCall<Tested<CObjectLibImpl::playGlobalAnimation, 3, "playGlobalAnimation">>},                                        \
        {"isAnimationPlaying", LibCall<Tested<CObjectLibImpl::isAnimationPlaying, 2, "isAnimationPlaying">>},                                          \
        {"move", LibCall<Tested<CObjectLibImpl::move, 7, "move">>}, {"rotate", LibCall<Tested<CObjectLibImpl::rotate, 5, "rotate">>},                      \
        {"scale", LibCall<Tested<CObjectLibImpl::scale, 7, "scale">>}, {"size", LibCall<Tested<CObjectLibImpl::size, 7, "size">>}

#define LAYOUT_WINDOW_SPRITE_FUNCTIONS(Sprite)                                                                          \
    {"getTexture", LibCall<Sprite<CSpriteLibImpl::getTexture, 2, 3>>}, {"setTexture", LibCall<Sprite<CSpriteLibImpl::setTexture, 3, 4>>}, \
        {"getTextureRect", LibCall<Sprite<CSpriteLibImpl::getTextureRect, 2, 3>>},                                               \
        {"setTextureRect", LibCall<Sprite<CSpriteLibImpl::setTextureRect, 6, 7>>},                                               \
        {"getColor", LibCall<Sprite<CSpriteLibImpl::getColor, 2, 3>>}, {"setColor", LibCall<Sprite<CSpriteLibImpl::setColor, 5, 6>>},    \
        {"getAlpha", LibCall<Sprite<CSpriteLibImpl::getAlpha, 2, 3>>}, {"setAlpha", LibCall<Sprite<CSpriteLibImpl::setAlpha, 3, 4>>},    \
        {"animateColor", LibCall<Sprite<CSpriteLibImpl::animateColor, 11>>},                                                     \
        {"animateTexture", LibCall<Sprite<CSpriteLibImpl::animateTexture, 5>>},                                                  \
        {"animateTexRect", LibCall<Sprite<CSpriteLibImpl::animateTexRect, 11>>}

#define LAYOUT_WINDOW_PARTICLE_FUNCTIONS(Particles, SetSpace)                                                           \
    {"start", LibCall<Particles<CParticleSystemLibImpl::start, 2>>}, {"stop", LibCall<Particles<CParticleSystemLibImpl::stop, 2>>},      \
        {"isPlaying", LibCall<Particles<CParticleSystemLibImpl::isPlaying, 2>>},                                                 \
        {"getRandomStartDelay", LibCall<Particles<CParticleSystemLibImpl::getRandomStartDelay, 2>>},                             \
        {"setRandomStartDelay", LibCall<Particles<CParticleSystemLibImpl::setRandomStartDelay, 3>>},                             \
        {"getInterrupt", LibCall<Particles<CParticleSystemLibImpl::getInterrupt, 2>>},                                           \
        {"setInterrupt", LibCall<Particles<CParticleSystemLibImpl::setInterrupt, 3>>},                                           \
        {"getSpacePath", LibCall<Particles<CParticleSystemLibImpl::getSpacePath, 2>>},                                           \
        {"setSpacePath", LibCall<Particles<CParticleSystemLibImpl::setSpacePath, 3>>}, {"setSpace", LibCall<SetSpace>},                   \
        {"getParticleSystem", LibCall<Particles<CParticleSystemLibImpl::getParticleSystem, 2>>},                                 \
        {"setParticleSystem", LibCall<Particles<CParticleSystemLibImpl::setParticleSystem, 3>>},                                 \
        {"getEmitter", LibCall<Particles<CParticleSystemLibImpl::getEmitter, 2>>},                                               \
        {"setEmitter", LibCall<Particles<CParticleSystemLibImpl::setEmitter, 3>>},                                               \
        {"getEmitterScale", LibCall<Particles<CParticleSystemLibImpl::getEmitterScale, 2>>},                                     \
        {"setEmitterScale", LibCall<Particles<CParticleSystemLibImpl::setEmitterScale, 3>>},                                     \
        {"getMoveParticlesTogether", LibCall<Particles<CParticleSystemLibImpl::getMoveParticlesTogether, 2>>},                   \
        {"setMoveParticlesTogether", LibCall<Particles<CParticleSystemLibImpl::setMoveParticlesTogether, 3>>},                   \
        {"getRotateParticlesTogether", LibCall<Particles<CParticleSystemLibImpl::getRotateParticlesTogether, 2>>},               \
        {"setRotateParticlesTogether", LibCall<Particles<CParticleSystemLibImpl::setRotateParticlesTogether, 3>>},               \
        {"getProgress", LibCall<Particles<CParticleSystemLibImpl::getProgress, 2>>},                                             \
        {"setProgress", LibCall<Particles<CParticleSystemLibImpl::setProgress, 3>>},                                             \
        {"getInterval1", LibCall<Particles<CParticleSystemLibImpl::getInterval1, 2>>},                                           \
        {"setInterval1", LibCall<Particles<CParticleSystemLibImpl::setInterval1, 3>>},                                           \
        {"getInterval2", LibCall<Particles<CParticleSystemLibImpl::getInterval2, 2>>},                                           \
        {"setInterval2", LibCall<Particles<CParticleSystemLibImpl::setInterval2, 3>>},                                           \
        {"getRandom", LibCall<Particles<CParticleSystemLibImpl::getRandom, 2>>},                                                 \
        {"setRandom", LibCall<Particles<CParticleSystemLibImpl::setRandom, 3>>},                                                 \
        {"getLoopMode", LibCall<Particles<CParticleSystemLibImpl::getLoopMode, 2>>},                                             \
        {"setLoopMode", LibCall<Particles<CParticleSystemLibImpl::setLoopMode, 3>>},                                             \
        {"getColorMode", LibCall<Particles<CParticleSystemLibImpl::getColorMode, 2>>},                                           \
        {"setColorMode", LibCall<Particles<CParticleSystemLibImpl::setColorMode, 3>>},                                           \
        {"getTint", LibCall<Particles<CParticleSystemLibImpl::getTint, 2>>}, {"setTint", LibCall<Particles<CParticleSystemLibImpl::setTint, 5>>}, \
        {"getTintStrength", LibCall<Particles<CParticleSystemLibImpl::getTintStrength, 2>>},                                     \
        {"setTintStrength", LibCall<Particles<CParticleSystemLibImpl::setTintStrength, 3>>}

#define LAYOUT_WINDOW_ITEM_FUNCTIONS(Impl)                                                                              \
    {"getItemIndex", LibCall<Impl::getItemIndex>}, {"addItem", LibCall<Impl::addItem>}, {"deleteItem", LibCall<Impl::deleteItem>},                \
        {"addChildFromLocation", LibCall<Impl::addChildFromLocation>}, {"addChildFromGUI", LibCall<Impl::addChildFromGUI>},              \
        {"deleteChildLocation", LibCall<Impl::deleteChildLocation>}, {"deleteChildGUI", LibCall<Impl::deleteChildGUI>},                  \
        {"clearChilds", LibCall<Impl::clearChilds>}
