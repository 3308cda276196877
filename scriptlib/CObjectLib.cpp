#include "scriptlib/CObjectLib.h"

#include "game/CLevelMan.h"
#include "scene/CGameObject.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CObjectLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr char Library[] = "object";

template <CLibOperation<CGameObject> Operation, int Count>
constexpr lua_CFunction Target = BindTarget<Library, CGameObject, CObjectLib::FindObject, Operation, Count>;

template <CRegistryOperation Operation>
constexpr lua_CFunction InRegistry = BindRegistry<Library, CObjectLib::Registry, Operation>;

template <CPairOperation Operation>
constexpr lua_CFunction Pair = BindPair<Library, CObjectLib::FindObject, Operation>;
} // namespace

CRegistry* CObjectLib::Registry()
{
    return g_pLevelMan != nullptr ? &g_pLevelMan->GetObjectRegistry() : nullptr;
}

CGameObject* CObjectLib::FindObject(lua_State* L, int index)
{
    return CScriptLib::FindObject(L, Registry(), index, 0xFFFFFFFFu);
}

int CObjectLib::unlink(lua_State* L)
{
    CScriptLib::CheckCount(L, 1);
    CGameObject* object = FindObject(L, 1);
    if (object == nullptr)
        return CScriptLib::Fail(L, Library, __func__, "object not found");
    CGameObject* layer = object->GetParent();
    while (layer != nullptr && layer->GetTypeId() != TypeIdLayer)
        layer = layer->GetParent();
    if (layer != nullptr)
        layer->Link(object);
    return 0;
}

int CObjectLib::isUnderCursor(lua_State* L)
{
    CScriptLib::CheckCount(L, 1);
    CGameObject* object = FindObject(L, 1);
    if (object == nullptr)
        return CScriptLib::Fail(L, Library, __func__, "object not found");
    lua_pushboolean(L, g_pLevelMan != nullptr && g_pLevelMan->GetHovered() == object);
    return 1;
}

using I = CObjectLibImpl;

const luaL_Reg ObjectLibFunctions[] = {
    {"getIDByPath", InRegistry<I::getIDByPath>},
    {"isIDValid", InRegistry<I::isIDValid>},
    {"getType", Target<I::getType, 1>},
    {"getClass", Target<I::getClass, 1>},
    {"checkClass", Target<I::checkClass, 2>},
    {"getName", Target<I::getName, 1>},
    {"getPosition", Target<I::getPosition, 1>},
    {"setPosition", Target<I::setPosition, 3>},
    {"getWorldPosition", Target<I::getWorldPosition, 1>},
    {"setWorldPosition", Target<I::setWorldPosition, 3>},
    {"getAngle", Target<I::getAngle, 1>},
    {"setAngle", Target<I::setAngle, 2>},
    {"getScale", Target<I::getScale, 1>},
    {"setScale", Target<I::setScale, 3>},
    {"getSize", Target<I::getSize, 1>},
    {"setSize", Target<I::setSize, 3>},
    {"getVisible", Target<I::getVisible, 1>},
    {"setVisible", Target<I::setVisible, 2>},
    {"getNearThanParent", Target<I::getNearThanParent, 1>},
    {"setNearThanParent", Target<I::setNearThanParent, 2>},
    {"containsPoint", Target<I::containsPoint, 3>},
    {"containsObject", Pair<I::containsObject>},
    {"intersectsObject", Pair<I::intersectsObject>},
    {"link", InRegistry<I::link>},
    {"unlink", CObjectLib::unlink},
    {"bringToFront", InRegistry<I::bringToFront>},
    {"sendToBack", InRegistry<I::sendToBack>},
    {"setDepth", InRegistry<I::setDepth>},
    {"getParentID", InRegistry<I::getParentID>},
    {"getChildID", InRegistry<I::getChildID>},
    {"getChilds", InRegistry<I::getChilds>},
    {"getPath", InRegistry<I::getPath>},
    {"getClickAlways", Target<I::getClickAlways, 1>},
    {"setClickAlways", Target<I::setClickAlways, 2>},
    {"getOnClick", Target<I::getOnClick, 1>},
    {"setOnClick", Target<I::setOnClick, 2>},
    {"getOnMouseDown", Target<I::getOnMouseDown, 1>},
    {"setOnMouseDown", Target<I::setOnMouseDown, 2>},
    {"getOnMouseUp", Target<I::getOnMouseUp, 1>},
    {"setOnMouseUp", Target<I::setOnMouseUp, 2>},
    {"getOnMouseEnter", Target<I::getOnMouseEnter, 1>},
    {"setOnMouseEnter", Target<I::setOnMouseEnter, 2>},
    {"getOnMouseLeave", Target<I::getOnMouseLeave, 1>},
    {"setOnMouseLeave", Target<I::setOnMouseLeave, 2>},
    {"isLuaHandlersEnabled", Target<I::isLuaHandlersEnabled, 1>},
    {"setLuaHandlersEnabled", Target<I::setLuaHandlersEnabled, 2>},
    {"getHintText", Target<I::getHintText, 1>},
    {"setHintText", Target<I::setHintText, 2>},
    {"getHintTextID", Target<I::getHintTextID, 1>},
    {"setHintTextID", Target<I::setHintTextID, 2>},
    {"getCursor", Target<I::getCursor, 1>},
    {"setCursor", Target<I::setCursor, 2>},
    {"isUnderCursor", CObjectLib::isUnderCursor},
    {"getAnimationByName", Target<I::getAnimationByName, 2>},
    {"playGlobalAnimation", Target<I::playGlobalAnimation, 2>},
    {"isAnimationPlaying", Target<I::isAnimationPlaying, 1>},
    {"move", Target<I::move, 6>},
    {"rotate", Target<I::rotate, 4>},
    {"scale", Target<I::scale, 6>},
    {"size", Target<I::size, 6>},
    {"worldToLocal", Target<I::worldToLocal, 3>},
    {"localToWorld", Target<I::localToWorld, 3>},
    {"screenToLocal", Target<I::screenToLocal, 3>},
    {"localToScreen", Target<I::localToScreen, 3>},
    {nullptr, nullptr},
};
