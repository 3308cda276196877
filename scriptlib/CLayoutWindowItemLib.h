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

    static u32 ReadId(lua_State* L, int index) { return static_cast<u32>(CLuaMan::getInt(L, index, -1)); }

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
    {"getName", Tested<CObjectLibImpl::getName, 2, "getName">}, {"getPosition", Tested<CObjectLibImpl::getPosition, 2, "getPosition">},          \
        {"setPosition", Tested<CObjectLibImpl::setPosition, 4, "setPosition">}, {"getAngle", Tested<CObjectLibImpl::getAngle, 2, "getAngle">},    \
        {"setAngle", Tested<CObjectLibImpl::setAngle, 3, "setAngle">}, {"getScale", Tested<CObjectLibImpl::getScale, 2, "getScale">},          \
        {"setScale", Tested<CObjectLibImpl::setScale, 4, "setScale">}, {"getSize", Tested<CObjectLibImpl::getSize, 2, "getSize">},            \
        {"setSize", Tested<CObjectLibImpl::setSize, 4, "setSize">}, {"getVisible", Tested<CObjectLibImpl::getVisible, 2, "getVisible">},        \
        {"setVisible", Tested<CObjectLibImpl::setVisible, 3, "setVisible">},                                                          \
        {"isLuaHandlersEnabled", Plain<CObjectLibImpl::isLuaHandlersEnabled, 2>},                                       \
        {"setLuaHandlersEnabled", Plain<CObjectLibImpl::setLuaHandlersEnabled, 3>},                                     \
        {"getHintText", Plain<CObjectLibImpl::getHintText, 2>}, {"setHintText", Plain<CObjectLibImpl::setHintText, 3>}, \
        {"getHintTextID", Plain<CObjectLibImpl::getHintTextID, 2>},                                                     \
        {"setHintTextID", Plain<CObjectLibImpl::setHintTextID, 3>},                                                     \
        {"getAnimationByName", Tested<CObjectLibImpl::getAnimationByName, 3, "getAnimationByName">},                                          \
        {"playGlobalAnimation", Tested<CObjectLibImpl::playGlobalAnimation, 3, "playGlobalAnimation">},                                        \
        {"isAnimationPlaying", Tested<CObjectLibImpl::isAnimationPlaying, 2, "isAnimationPlaying">},                                          \
        {"move", Tested<CObjectLibImpl::move, 7, "move">}, {"rotate", Tested<CObjectLibImpl::rotate, 5, "rotate">},                      \
        {"scale", Tested<CObjectLibImpl::scale, 7, "scale">}, {"size", Tested<CObjectLibImpl::size, 7, "size">}

#define LAYOUT_WINDOW_SPRITE_FUNCTIONS(Sprite)                                                                          \
    {"getTexture", Sprite<CSpriteLibImpl::getTexture, 2, 3>}, {"setTexture", Sprite<CSpriteLibImpl::setTexture, 3, 4>}, \
        {"getTextureRect", Sprite<CSpriteLibImpl::getTextureRect, 2, 3>},                                               \
        {"setTextureRect", Sprite<CSpriteLibImpl::setTextureRect, 6, 7>},                                               \
        {"getColor", Sprite<CSpriteLibImpl::getColor, 2, 3>}, {"setColor", Sprite<CSpriteLibImpl::setColor, 5, 6>},    \
        {"getAlpha", Sprite<CSpriteLibImpl::getAlpha, 2, 3>}, {"setAlpha", Sprite<CSpriteLibImpl::setAlpha, 3, 4>},    \
        {"animateColor", Sprite<CSpriteLibImpl::animateColor, 11>},                                                     \
        {"animateTexture", Sprite<CSpriteLibImpl::animateTexture, 5>},                                                  \
        {"animateTexRect", Sprite<CSpriteLibImpl::animateTexRect, 11>}

#define LAYOUT_WINDOW_PARTICLE_FUNCTIONS(Particles, SetSpace)                                                           \
    {"start", Particles<CParticleSystemLibImpl::start, 2>}, {"stop", Particles<CParticleSystemLibImpl::stop, 2>},      \
        {"isPlaying", Particles<CParticleSystemLibImpl::isPlaying, 2>},                                                 \
        {"getRandomStartDelay", Particles<CParticleSystemLibImpl::getRandomStartDelay, 2>},                             \
        {"setRandomStartDelay", Particles<CParticleSystemLibImpl::setRandomStartDelay, 3>},                             \
        {"getInterrupt", Particles<CParticleSystemLibImpl::getInterrupt, 2>},                                           \
        {"setInterrupt", Particles<CParticleSystemLibImpl::setInterrupt, 3>},                                           \
        {"getSpacePath", Particles<CParticleSystemLibImpl::getSpacePath, 2>},                                           \
        {"setSpacePath", Particles<CParticleSystemLibImpl::setSpacePath, 3>}, {"setSpace", SetSpace},                   \
        {"getParticleSystem", Particles<CParticleSystemLibImpl::getParticleSystem, 2>},                                 \
        {"setParticleSystem", Particles<CParticleSystemLibImpl::setParticleSystem, 3>},                                 \
        {"getEmitter", Particles<CParticleSystemLibImpl::getEmitter, 2>},                                               \
        {"setEmitter", Particles<CParticleSystemLibImpl::setEmitter, 3>},                                               \
        {"getEmitterScale", Particles<CParticleSystemLibImpl::getEmitterScale, 2>},                                     \
        {"setEmitterScale", Particles<CParticleSystemLibImpl::setEmitterScale, 3>},                                     \
        {"getMoveParticlesTogether", Particles<CParticleSystemLibImpl::getMoveParticlesTogether, 2>},                   \
        {"setMoveParticlesTogether", Particles<CParticleSystemLibImpl::setMoveParticlesTogether, 3>},                   \
        {"getRotateParticlesTogether", Particles<CParticleSystemLibImpl::getRotateParticlesTogether, 2>},               \
        {"setRotateParticlesTogether", Particles<CParticleSystemLibImpl::setRotateParticlesTogether, 3>},               \
        {"getProgress", Particles<CParticleSystemLibImpl::getProgress, 2>},                                             \
        {"setProgress", Particles<CParticleSystemLibImpl::setProgress, 3>},                                             \
        {"getInterval1", Particles<CParticleSystemLibImpl::getInterval1, 2>},                                           \
        {"setInterval1", Particles<CParticleSystemLibImpl::setInterval1, 3>},                                           \
        {"getInterval2", Particles<CParticleSystemLibImpl::getInterval2, 2>},                                           \
        {"setInterval2", Particles<CParticleSystemLibImpl::setInterval2, 3>},                                           \
        {"getRandom", Particles<CParticleSystemLibImpl::getRandom, 2>},                                                 \
        {"setRandom", Particles<CParticleSystemLibImpl::setRandom, 3>},                                                 \
        {"getLoopMode", Particles<CParticleSystemLibImpl::getLoopMode, 2>},                                             \
        {"setLoopMode", Particles<CParticleSystemLibImpl::setLoopMode, 3>},                                             \
        {"getColorMode", Particles<CParticleSystemLibImpl::getColorMode, 2>},                                           \
        {"setColorMode", Particles<CParticleSystemLibImpl::setColorMode, 3>},                                           \
        {"getTint", Particles<CParticleSystemLibImpl::getTint, 2>}, {"setTint", Particles<CParticleSystemLibImpl::setTint, 5>}, \
        {"getTintStrength", Particles<CParticleSystemLibImpl::getTintStrength, 2>},                                     \
        {"setTintStrength", Particles<CParticleSystemLibImpl::setTintStrength, 3>}

#define LAYOUT_WINDOW_ITEM_FUNCTIONS(Impl)                                                                              \
    {"getItemIndex", Impl::getItemIndex}, {"addItem", Impl::addItem}, {"deleteItem", Impl::deleteItem},                \
        {"addChildFromLocation", Impl::addChildFromLocation}, {"addChildFromGUI", Impl::addChildFromGUI},              \
        {"deleteChildLocation", Impl::deleteChildLocation}, {"deleteChildGUI", Impl::deleteChildGUI},                  \
        {"clearChilds", Impl::clearChilds}
