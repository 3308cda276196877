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

const CLibRow ObjectLibFunctions[] = {
    {"getIDByPath", LibCall<InRegistry<I::getIDByPath>>},
    {"isIDValid", LibCall<InRegistry<I::isIDValid>>},
    {"getType", LibCall<Target<I::getType, 1>>},
    {"getClass", LibCall<Target<I::getClass, 1>>},
    {"checkClass", LibCall<Target<I::checkClass, 2>>},
    {"getName", LibCall<Target<I::getName, 1>>},
    {"getPosition", LibCall<Target<I::getPosition, 1>>},
    {"setPosition", LibCall<Target<I::setPosition, 3>>},
    {"getWorldPosition", LibCall<Target<I::getWorldPosition, 1>>},
    {"setWorldPosition", LibCall<Target<I::setWorldPosition, 3>>},
    {"getAngle", LibCall<Target<I::getAngle, 1>>},
    {"setAngle", LibCall<Target<I::setAngle, 2>>},
    {"getScale", LibCall<Target<I::getScale, 1>>},
    {"setScale", LibCall<Target<I::setScale, 3>>},
    {"getSize", LibCall<Target<I::getSize, 1>>},
    {"setSize", LibCall<Target<I::setSize, 3>>},
    {"getVisible", LibCall<Target<I::getVisible, 1>>},
    {"setVisible", LibCall<Target<I::setVisible, 2>>},
    {"getNearThanParent", LibCall<Target<I::getNearThanParent, 1>>},
    {"setNearThanParent", LibCall<Target<I::setNearThanParent, 2>>},
    {"containsPoint", LibCall<Target<I::containsPoint, 3>>},
    {"containsObject", LibCall<Pair<I::containsObject>>},
    {"intersectsObject", LibCall<Pair<I::intersectsObject>>},
    {"link", LibCall<InRegistry<I::link>>},
    {"unlink", LibCall<CObjectLib::unlink>},
    {"bringToFront", LibCall<InRegistry<I::bringToFront>>},
    {"sendToBack", LibCall<InRegistry<I::sendToBack>>},
    {"setDepth", LibCall<InRegistry<I::setDepth>>},
    {"getParentID", LibCall<InRegistry<I::getParentID>>},
    {"getChildID", LibCall<InRegistry<I::getChildID>>},
    {"getChilds", LibCall<InRegistry<I::getChilds>>},
    {"getPath", LibCall<InRegistry<I::getPath>>},
    {"getClickAlways", LibCall<Target<I::getClickAlways, 1>>},
    {"setClickAlways", LibCall<Target<I::setClickAlways, 2>>},
    {"getOnClick", LibCall<Target<I::getOnClick, 1>>},
    {"setOnClick", LibCall<Target<I::setOnClick, 2>>},
    {"getOnMouseDown", LibCall<Target<I::getOnMouseDown, 1>>},
    {"setOnMouseDown", LibCall<Target<I::setOnMouseDown, 2>>},
    {"getOnMouseUp", LibCall<Target<I::getOnMouseUp, 1>>},
    {"setOnMouseUp", LibCall<Target<I::setOnMouseUp, 2>>},
    {"getOnMouseEnter", LibCall<Target<I::getOnMouseEnter, 1>>},
    {"setOnMouseEnter", LibCall<Target<I::setOnMouseEnter, 2>>},
    {"getOnMouseLeave", LibCall<Target<I::getOnMouseLeave, 1>>},
    {"setOnMouseLeave", LibCall<Target<I::setOnMouseLeave, 2>>},
    {"isLuaHandlersEnabled", LibCall<Target<I::isLuaHandlersEnabled, 1>>},
    {"setLuaHandlersEnabled", LibCall<Target<I::setLuaHandlersEnabled, 2>>},
    {"getHintText", LibCall<Target<I::getHintText, 1>>},
    {"setHintText", LibCall<Target<I::setHintText, 2>>},
    {"getHintTextID", LibCall<Target<I::getHintTextID, 1>>},
    {"setHintTextID", LibCall<Target<I::setHintTextID, 2>>},
    {"getCursor", LibCall<Target<I::getCursor, 1>>},
    {"setCursor", LibCall<Target<I::setCursor, 2>>},
    {"isUnderCursor", LibCall<CObjectLib::isUnderCursor>},
    {"getAnimationByName", LibCall<Target<I::getAnimationByName, 2>>},
    {"playGlobalAnimation", LibCall<Target<I::playGlobalAnimation, 2>>},
    {"isAnimationPlaying", LibCall<Target<I::isAnimationPlaying, 1>>},
    {"move", LibCall<Target<I::move, 6>>},
    {"rotate", LibCall<Target<I::rotate, 4>>},
    {"scale", LibCall<Target<I::scale, 6>>},
    {"size", LibCall<Target<I::size, 6>>},
    {"worldToLocal", LibCall<Target<I::worldToLocal, 3>>},
    {"localToWorld", LibCall<Target<I::localToWorld, 3>>},
    {"screenToLocal", LibCall<Target<I::screenToLocal, 3>>},
    {"localToScreen", LibCall<Target<I::localToScreen, 3>>},
    {},
};
