#pragma once
// The general operations on game objects that the object, gui and layout
// window libraries share. Each takes the calling library's name (for its
// failure text) and its target, found by the library; the registry form
// instead receives the library's registry and reads its IDs itself.
#include <memory>

#include "scriptlib/CScriptLib.h"

class CAnimation;
class CAnimationKey;

class CObjectLibImpl {
public:
    // ------------------------------------------------------ registry form
    static int getIDByPath(lua_State* L, const char* library, CRegistry* registry);
    static int isIDValid(lua_State* L, const char* library, CRegistry* registry);
    static int link(lua_State* L, const char* library, CRegistry* registry);
    static int bringToFront(lua_State* L, const char* library, CRegistry* registry);
    static int sendToBack(lua_State* L, const char* library, CRegistry* registry);
    static int setDepth(lua_State* L, const char* library, CRegistry* registry);
    static int getParentID(lua_State* L, const char* library, CRegistry* registry);
    static int getChildID(lua_State* L, const char* library, CRegistry* registry);
    static int getChilds(lua_State* L, const char* library, CRegistry* registry);
    static int getPath(lua_State* L, const char* library, CRegistry* registry);

    // -------------------------------------------------------- target form
    static int getType(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getClass(lua_State* L, const char* library, CGameObject* object, int handles);
    static int checkClass(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getName(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getPosition(lua_State* L, const char* library, CGameObject* object, int handles);
    static int setPosition(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getWorldPosition(lua_State* L, const char* library, CGameObject* object, int handles);
    static int setWorldPosition(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getAngle(lua_State* L, const char* library, CGameObject* object, int handles);
    static int setAngle(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getScale(lua_State* L, const char* library, CGameObject* object, int handles);
    static int setScale(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getSize(lua_State* L, const char* library, CGameObject* object, int handles);
    static int setSize(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getVisible(lua_State* L, const char* library, CGameObject* object, int handles);
    static int setVisible(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getNearThanParent(lua_State* L, const char* library, CGameObject* object, int handles);
    static int setNearThanParent(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getClickAlways(lua_State* L, const char* library, CGameObject* object, int handles);
    static int setClickAlways(lua_State* L, const char* library, CGameObject* object, int handles);
    static int isLuaHandlersEnabled(lua_State* L, const char* library, CGameObject* object, int handles);
    static int setLuaHandlersEnabled(lua_State* L, const char* library, CGameObject* object, int handles);
    static int containsPoint(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getOnClick(lua_State* L, const char* library, CGameObject* object, int handles);
    static int setOnClick(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getOnMouseDown(lua_State* L, const char* library, CGameObject* object, int handles);
    static int setOnMouseDown(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getOnMouseUp(lua_State* L, const char* library, CGameObject* object, int handles);
    static int setOnMouseUp(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getOnMouseEnter(lua_State* L, const char* library, CGameObject* object, int handles);
    static int setOnMouseEnter(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getOnMouseLeave(lua_State* L, const char* library, CGameObject* object, int handles);
    static int setOnMouseLeave(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getHintText(lua_State* L, const char* library, CGameObject* object, int handles);
    static int setHintText(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getHintTextID(lua_State* L, const char* library, CGameObject* object, int handles);
    static int setHintTextID(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getCursor(lua_State* L, const char* library, CGameObject* object, int handles);
    static int setCursor(lua_State* L, const char* library, CGameObject* object, int handles);
    static int worldToLocal(lua_State* L, const char* library, CGameObject* object, int handles);
    static int localToWorld(lua_State* L, const char* library, CGameObject* object, int handles);
    static int screenToLocal(lua_State* L, const char* library, CGameObject* object, int handles);
    static int localToScreen(lua_State* L, const char* library, CGameObject* object, int handles);

    // Two objects: the target and the other one, both found by the library.
    static int containsObject(lua_State* L, const char* library, CGameObject* object, CGameObject* other);
    static int intersectsObject(lua_State* L, const char* library, CGameObject* object, CGameObject* other);

    // ------------------------------------------------------- animations
    static int getAnimationByName(lua_State* L, const char* library, CGameObject* object, int handles);
    static int playGlobalAnimation(lua_State* L, const char* library, CGameObject* object, int handles);
    static int isAnimationPlaying(lua_State* L, const char* library, CGameObject* object, int handles);
    static int move(lua_State* L, const char* library, CGameObject* object, int handles);
    static int rotate(lua_State* L, const char* library, CGameObject* object, int handles);
    static int scale(lua_State* L, const char* library, CGameObject* object, int handles);
    static int size(lua_State* L, const char* library, CGameObject* object, int handles);

    // A new animation of the type aimed at the object, registered with the
    // animation manager; null when the type is unknown.
    static std::unique_ptr<CAnimation> NewAnimation(CGameObject* object, const std::string& type);
    // Enters the animation into its target's animation set, makes it the
    // active one of its kind, plays it from 0 and gives it to the animation
    // manager to release once it stops. Null when it could not be stored.
    static CAnimation* StartAnimation(std::unique_ptr<CAnimation> animation);
    // A two-key property animation of the type on the property path, from
    // time 0 to the duration, started as above. A null name keeps the name
    // every new animation gets.
    static void AnimateProperty(CGameObject* object, const std::string& type, const char* property, float duration,
        const char* name, std::unique_ptr<CAnimationKey> first, std::unique_ptr<CAnimationKey> second);

private:
    static int GetHandler(lua_State* L, const char* library, const char* function, CGameObject* object,
        const char* property);
    static int SetHandler(lua_State* L, const char* library, const char* function, CGameObject* object, int handles,
        const char* property);
    static int AnimateVector(lua_State* L, const char* library, const char* function, CGameObject* object,
        int handles, const char* property);
};

// Bindings of the registry form and of the two-object operations.
using CRegistryOperation = int (*)(lua_State* L, const char* library, CRegistry* registry);
using CPairOperation = int (*)(lua_State* L, const char* library, CGameObject* object, CGameObject* other);

template <const char* Library, CRegistry* (*Registry)(), CRegistryOperation Operation>
int BindRegistry(lua_State* L)
{
    return Operation(L, Library, Registry());
}

template <const char* Library, CLibFinder<CGameObject> Find, CPairOperation Operation>
int BindPair(lua_State* L)
{
    CScriptLib::CheckCount(L, 2);
    return Operation(L, Library, Find(L, 1), Find(L, 2));
}
