#pragma once
// The general operations on game objects that the object, gui and layout
// window libraries share, and their rows. Each operation receives the
// calling library's name (for its failure texts) and its target, found by
// the binder; some receive the library's registry as well, to read or give
// further IDs.
#include <memory>

#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/CScriptLib.h"

class CAnimation;
class CAnimationKey;

class CObjectLibImpl {
public:
    // ------------------------------------------------------ registry form
    static int getIDByPath(lua_State* L, const char* library, CRegistry* registry);
    static int isIDValid(lua_State* L, const char* library, CRegistry* registry);
    static int link(lua_State* L, const char* library, CRegistry* registry, CGameObject* object);
    static int setDepth(lua_State* L, const char* library, CRegistry* registry, CGameObject* object);
    static int getParentID(lua_State* L, const char* library, CRegistry* registry, CGameObject* object);
    static int getChildID(lua_State* L, const char* library, CRegistry* registry, CGameObject* object);

    // -------------------------------------------------------- target form
    static int checkClass(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getChilds(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getPath(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getWorldPosition(lua_State* L, const char* library, CGameObject* object, int handles);
    static int setWorldPosition(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getAngle(lua_State* L, const char* library, CGameObject* object, int handles);
    static int setAngle(lua_State* L, const char* library, CGameObject* object, int handles);
    static int containsPoint(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getHintText(lua_State* L, const char* library, CGameObject* object, int handles);
    static int setHintText(lua_State* L, const char* library, CGameObject* object, int handles);
    static int getCursor(lua_State* L, const char* library, CGameObject* object, int handles);
    static int setCursor(lua_State* L, const char* library, CGameObject* object, int handles);
    static int worldToLocal(lua_State* L, const char* library, CGameObject* object, int handles);
    static int localToWorld(lua_State* L, const char* library, CGameObject* object, int handles);
    static int screenToLocal(lua_State* L, const char* library, CGameObject* object, int handles);
    static int localToScreen(lua_State* L, const char* library, CGameObject* object, int handles);

    // Two objects: the target and the other one (null when there is none).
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
    static int AnimateVector(lua_State* L, CGameObject* object, int handles, const char* property);
};

// The rows of the shared object operations, for a library whose object
// target is Target; the value counts follow its handles.
template <const CLibTarget<CGameObject>& Target>
struct CObjectRows {
    using I = CObjectLibImpl;

    // What an item of a layout window takes in as well.
    [[maybe_unused]] static constexpr std::array Placement{
        Bind<"getName", Target, GetValue<&CGameObject::GetObjectName>, 0>,
        Bind<"getPosition", Target, GetValue<&CGameObject::GetPosition>, 0>,
        Bind<"setPosition", Target, CallWithValue<&CGameObject::SetPosition>, 2>,
        Bind<"getAngle", Target, I::getAngle, 0>,
        Bind<"setAngle", Target, I::setAngle, 1>,
        Bind<"getScale", Target, GetValue<&CGameObject::GetScale>, 0>,
        Bind<"setScale", Target, CallWithValue<&CGameObject::SetScale>, 2>,
        Bind<"getSize", Target, GetValue<&CGameObject::GetSize>, 0>,
        Bind<"setSize", Target, CallWithValue<&CGameObject::SetSize>, 2>,
        Bind<"getVisible", Target, GetValue<&CGameObject::IsVisible>, 0>,
        Bind<"setVisible", Target, CallWithValue<&CGameObject::SetVisible>, 1>,
    };

    [[maybe_unused]] static constexpr std::array Hint{
        Bind<"isLuaHandlersEnabled", Target, GetValue<&CGameObject::AreLuaHandlersEnabled>, 0>,
        Bind<"setLuaHandlersEnabled", Target, CallWithValue<&CGameObject::SetLuaHandlersEnabled, true>, 1>,
        Bind<"getHintText", Target, I::getHintText, 0>,
        Bind<"setHintText", Target, I::setHintText, 1>,
        GetProperty<"getHintTextID", Target, &CGameObject::GetHintTextIdProperty>,
        SetProperty<"setHintTextID", Target, &CGameObject::GetHintTextIdProperty>,
    };

    [[maybe_unused]] static constexpr std::array Animation{
        Bind<"getAnimationByName", Target, I::getAnimationByName, 1>,
        Bind<"playGlobalAnimation", Target, I::playGlobalAnimation, 1>,
        Bind<"isAnimationPlaying", Target, I::isAnimationPlaying, 0>,
        Bind<"move", Target, I::move, 5>,
        Bind<"rotate", Target, I::rotate, 3>,
        Bind<"scale", Target, I::scale, 5>,
        Bind<"size", Target, I::size, 5>,
    };

    // The rest, for the libraries of whole scenes (object and gui): IDs in
    // the registry, the tree, hit tests, handlers, cursors and spaces.
    [[maybe_unused]] static constexpr std::array Scene{
        Bind<"getIDByPath", Target, I::getIDByPath, 0>,
        Bind<"isIDValid", Target, I::isIDValid, 0>,
        Bind<"getType", Target, GetValue<&CGameObject::GetTypeId>, 0>,
        Bind<"getClass", Target, GetValue<&CGameObject::GetClassMask>, 0>,
        Bind<"checkClass", Target, I::checkClass, 1>,
        Bind<"getWorldPosition", Target, I::getWorldPosition, 0>,
        Bind<"setWorldPosition", Target, I::setWorldPosition, 2>,
        Bind<"getNearThanParent", Target, GetValue<&CGameObject::IsNearThanParent>, 0>,
        Bind<"setNearThanParent", Target, CallWithValue<&CGameObject::SetNearThanParent>, 1>,
        Bind<"containsPoint", Target, I::containsPoint, 2>,
        Bind<"containsObject", Target, I::containsObject, 1>,
        Bind<"intersectsObject", Target, I::intersectsObject, 1>,
        Bind<"link", Target, I::link, 1>,
        Bind<"bringToFront", Target, CallMember<&CGameObject::BringToFront>, 0>,
        Bind<"sendToBack", Target, CallMember<&CGameObject::SendToBack>, 0>,
        Bind<"setDepth", Target, I::setDepth, 1>,
        Bind<"getParentID", Target, I::getParentID, 0>,
        Bind<"getChildID", Target, I::getChildID, 1>,
        Bind<"getChilds", Target, I::getChilds, 0>,
        Bind<"getPath", Target, I::getPath, 0>,
        Bind<"getClickAlways", Target, GetValue<&CGameObject::IsClickAlways>, 0>,
        Bind<"setClickAlways", Target, CallWithValue<&CGameObject::SetClickAlways>, 1>,
        GetProperty<"getOnClick", Target, &CGameObject::GetOnClickProperty>,
        SetProperty<"setOnClick", Target, &CGameObject::GetOnClickProperty>,
        GetProperty<"getOnMouseDown", Target, &CGameObject::GetOnMouseDownProperty>,
        SetProperty<"setOnMouseDown", Target, &CGameObject::GetOnMouseDownProperty>,
        GetProperty<"getOnMouseUp", Target, &CGameObject::GetOnMouseUpProperty>,
        SetProperty<"setOnMouseUp", Target, &CGameObject::GetOnMouseUpProperty>,
        GetProperty<"getOnMouseEnter", Target, &CGameObject::GetOnMouseEnterProperty>,
        SetProperty<"setOnMouseEnter", Target, &CGameObject::GetOnMouseEnterProperty>,
        GetProperty<"getOnMouseLeave", Target, &CGameObject::GetOnMouseLeaveProperty>,
        SetProperty<"setOnMouseLeave", Target, &CGameObject::GetOnMouseLeaveProperty>,
        Bind<"getCursor", Target, I::getCursor, 0>,
        Bind<"setCursor", Target, I::setCursor, 1>,
        Bind<"worldToLocal", Target, I::worldToLocal, 2>,
        Bind<"localToWorld", Target, I::localToWorld, 2>,
        Bind<"screenToLocal", Target, I::screenToLocal, 2>,
        Bind<"localToScreen", Target, I::localToScreen, 2>,
    };
};
