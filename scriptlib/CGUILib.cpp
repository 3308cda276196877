#include "scriptlib/CGUILib.h"

#include "gui/CGUIMan.h"
#include "scene/CParticleSystem.h"
#include "scene/CPolyline.h"
#include "scene/CSprite.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CObjectLibImpl.h"
#include "scriptlib/CParticleSystemLibImpl.h"
#include "scriptlib/CPolylineLibImpl.h"
#include "scriptlib/CSpriteLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr char Library[] = "gui";
constexpr const char* ObjectNotFound = "object not found";

template <CLibOperation<CGameObject> Operation, int Count>
constexpr lua_CFunction Target = BindTarget<Library, CGameObject, CGUILib::FindObject, Operation, Count>;

template <CLibOperation<CSprite> Operation, int Min, int Max = Min>
constexpr lua_CFunction Sprite = BindTarget<Library, CSprite, CGUILib::FindSprite, Operation, Min, Max>;

template <CLibOperation<CParticleSystem> Operation, int Count>
constexpr lua_CFunction Particles = BindTarget<Library, CParticleSystem, CGUILib::FindParticleSystem, Operation, Count>;

template <CRegistryOperation Operation>
constexpr lua_CFunction InRegistry = BindRegistry<Library, CGUILib::Registry, Operation>;

template <CPairOperation Operation>
constexpr lua_CFunction Pair = BindPair<Library, CGUILib::FindObject, Operation>;

using Lines = CPolylineLibImpl<Library, CGUILib::FindPolyline, false>;

// Count test and lookup of the object at argument 1; raises on either
// failure.
CGameObject* Object(lua_State* L, const char* function)
{
    CScriptLib::CheckCount(L, 1);
    CGameObject* object = CGUILib::FindObject(L, 1);
    if (object == nullptr)
        CScriptLib::Fail(L, Library, function, ObjectNotFound);
    return object;
}

int getPolylineColor(lua_State* L)
{
    return CScriptLib::PushColor(L, Lines::LineColor(L, 1, __func__)->Get());
}

int setPolylineColor(lua_State* L)
{
    Lines::LineColor(L, 4, __func__)->Set(CScriptLib::ReadColor(L, 2, 255));
    return 0;
}

int getPolylineAlpha(lua_State* L)
{
    lua_pushnumber(L, Lines::LineColor(L, 1, __func__)->Get().a);
    return 1;
}

int setPolylineAlpha(lua_State* L)
{
    CColorProperty* property = Lines::LineColor(L, 2, __func__);
    Color color = property->Get();
    color.a = CScriptLib::ReadColorComponent(L, 2);
    property->Set(color);
    return 0;
}

int unlink(lua_State* L)
{
    CGameObject* object = Object(L, __func__);
    CGameObject* root = object->GetParent();
    while (root != nullptr && root->GetParent() != nullptr)
        root = root->GetParent();
    if (root != nullptr)
        root->Link(object);
    return 0;
}

int clearClickQueue(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    g_pGUIMan->ClearClickQueue();
    return 0;
}

int deleteFromClickQueue(lua_State* L)
{
    g_pGUIMan->RemoveFromClickQueue(Object(L, __func__));
    return 0;
}

int isUnderCursor(lua_State* L)
{
    CGameObject* object = Object(L, __func__);
    lua_pushboolean(L, g_pGUIMan->GetHovered() == object);
    return 1;
}

int resetFocus(lua_State* L)
{
    CScriptLib::CheckCount(L, 0);
    g_pGUIMan->SetFocus(nullptr);
    return 0;
}

int setFocus(lua_State* L)
{
    CScriptLib::CheckCount(L, 1);
    CGameObject* input = CScriptLib::FindObject(L, CGUILib::Registry(), 1, ClassMask::Input);
    if (input == nullptr)
        return CScriptLib::Fail(L, Library, __func__, "Input not found");
    g_pGUIMan->SetFocus(input);
    return 0;
}

int setSpace(lua_State* L)
{
    CScriptLib::CheckCount(L, 2);
    return CParticleSystemLibImpl::setSpace(L, Library, CGUILib::FindParticleSystem(L, 1), CGUILib::FindObject(L, 2));
}
} // namespace

CRegistry* CGUILib::Registry()
{
    return g_pGUIMan != nullptr ? &g_pGUIMan->GetControlRegistry() : nullptr;
}

CGameObject* CGUILib::FindObject(lua_State* L, int index)
{
    return CScriptLib::FindObject(L, Registry(), index, 0xFFFFFFFFu);
}

CSprite* CGUILib::FindSprite(lua_State* L, int index)
{
    return static_cast<CSprite*>(CScriptLib::FindObject(L, Registry(), index, ClassMask::Sprite));
}

CPolyline* CGUILib::FindPolyline(lua_State* L, int index)
{
    return static_cast<CPolyline*>(CScriptLib::FindObject(L, Registry(), index, ClassMask::Polyline));
}

CParticleSystem* CGUILib::FindParticleSystem(lua_State* L, int index)
{
    return static_cast<CParticleSystem*>(CScriptLib::FindObject(L, Registry(), index, ClassMask::ParticleSystem));
}

using I = CObjectLibImpl;
using S = CSpriteLibImpl;
using PS = CParticleSystemLibImpl;

const CLibRow GUILibFunctions[] = {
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
    {"unlink", LibCall<unlink>},
    {"bringToFront", LibCall<InRegistry<I::bringToFront>>},
    {"sendToBack", LibCall<InRegistry<I::sendToBack>>},
    {"setDepth", LibCall<InRegistry<I::setDepth>>},
    {"getParentID", LibCall<InRegistry<I::getParentID>>},
    {"getChildID", LibCall<InRegistry<I::getChildID>>},
    {"getChilds", LibCall<InRegistry<I::getChilds>>},
    {"getPath", LibCall<InRegistry<I::getPath>>},
    {"getClickAlways", LibCall<Target<I::getClickAlways, 1>>},
    {"setClickAlways", LibCall<Target<I::setClickAlways, 2>>},
    {"clearClickQueue", LibCall<clearClickQueue>},
    {"deleteFromClickQueue", LibCall<deleteFromClickQueue>},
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
    {"isUnderCursor", LibCall<isUnderCursor>},
    {"getTexture", LibCall<Sprite<S::getTexture, 1, 2>>},
    {"setTexture", LibCall<Sprite<S::setTexture, 2, 3>>},
    {"getTextureRect", LibCall<Sprite<S::getTextureRect, 1, 2>>},
    {"setTextureRect", LibCall<Sprite<S::setTextureRect, 5, 6>>},
    {"getColor", LibCall<Sprite<S::getColor, 1, 2>>},
    {"setColor", LibCall<Sprite<S::setColor, 4, 5>>},
    {"getAlpha", LibCall<Sprite<S::getAlpha, 1, 2>>},
    {"setAlpha", LibCall<Sprite<S::setAlpha, 2, 3>>},
    {"getAnimationByName", LibCall<Target<I::getAnimationByName, 2>>},
    {"playGlobalAnimation", LibCall<Target<I::playGlobalAnimation, 2>>},
    {"isAnimationPlaying", LibCall<Target<I::isAnimationPlaying, 1>>},
    {"move", LibCall<Target<I::move, 6>>},
    {"rotate", LibCall<Target<I::rotate, 4>>},
    {"scale", LibCall<Target<I::scale, 6>>},
    {"size", LibCall<Target<I::size, 6>>},
    {"animateColor", LibCall<Sprite<S::animateColor, 10>>},
    {"animateTexture", LibCall<Sprite<S::animateTexture, 4>>},
    {"animateTexRect", LibCall<Sprite<S::animateTexRect, 10>>},
    {"worldToLocal", LibCall<Target<I::worldToLocal, 3>>},
    {"localToWorld", LibCall<Target<I::localToWorld, 3>>},
    {"screenToLocal", LibCall<Target<I::screenToLocal, 3>>},
    {"localToScreen", LibCall<Target<I::localToScreen, 3>>},
    {"getPolylineColor", LibCall<getPolylineColor>},
    {"setPolylineColor", LibCall<setPolylineColor>},
    {"getPolylineAlpha", LibCall<getPolylineAlpha>},
    {"setPolylineAlpha", LibCall<setPolylineAlpha>},
    {"clearVertices", LibCall<Lines::clearVertices>},
    {"addVertex", LibCall<Lines::addVertex>},
    {"insertVertex", LibCall<Lines::insertVertex>},
    {"deleteVertex", LibCall<Lines::deleteVertex>},
    {"getVertex", LibCall<Lines::getVertex>},
    {"setVertex", LibCall<Lines::setVertex>},
    {"getVertexCount", LibCall<Lines::getVertexCount>},
    {"start", LibCall<Particles<PS::start, 1>>},
    {"stop", LibCall<Particles<PS::stop, 1>>},
    {"isPlaying", LibCall<Particles<PS::isPlaying, 1>>},
    {"getRandomStartDelay", LibCall<Particles<PS::getRandomStartDelay, 1>>},
    {"setRandomStartDelay", LibCall<Particles<PS::setRandomStartDelay, 2>>},
    {"getInterrupt", LibCall<Particles<PS::getInterrupt, 1>>},
    {"setInterrupt", LibCall<Particles<PS::setInterrupt, 2>>},
    {"getSpacePath", LibCall<Particles<PS::getSpacePath, 1>>},
    {"setSpacePath", LibCall<Particles<PS::setSpacePath, 2>>},
    {"setSpace", LibCall<setSpace>},
    {"getParticleSystem", LibCall<Particles<PS::getParticleSystem, 1>>},
    {"setParticleSystem", LibCall<Particles<PS::setParticleSystem, 2>>},
    {"getEmitter", LibCall<Particles<PS::getEmitter, 1>>},
    {"setEmitter", LibCall<Particles<PS::setEmitter, 2>>},
    {"getEmitterScale", LibCall<Particles<PS::getEmitterScale, 1>>},
    {"setEmitterScale", LibCall<Particles<PS::setEmitterScale, 2>>},
    {"getMoveParticlesTogether", LibCall<Particles<PS::getMoveParticlesTogether, 1>>},
    {"setMoveParticlesTogether", LibCall<Particles<PS::setMoveParticlesTogether, 2>>},
    {"getRotateParticlesTogether", LibCall<Particles<PS::getRotateParticlesTogether, 1>>},
    {"setRotateParticlesTogether", LibCall<Particles<PS::setRotateParticlesTogether, 2>>},
    {"getProgress", LibCall<Particles<PS::getProgress, 1>>},
    {"setProgress", LibCall<Particles<PS::setProgress, 2>>},
    {"getInterval1", LibCall<Particles<PS::getInterval1, 1>>},
    {"setInterval1", LibCall<Particles<PS::setInterval1, 2>>},
    {"getInterval2", LibCall<Particles<PS::getInterval2, 1>>},
    {"setInterval2", LibCall<Particles<PS::setInterval2, 2>>},
    {"getRandom", LibCall<Particles<PS::getRandom, 1>>},
    {"setRandom", LibCall<Particles<PS::setRandom, 2>>},
    {"getLoopMode", LibCall<Particles<PS::getLoopMode, 1>>},
    {"setLoopMode", LibCall<Particles<PS::setLoopMode, 2>>},
    {"getColorMode", LibCall<Particles<PS::getColorMode, 1>>},
    {"setColorMode", LibCall<Particles<PS::setColorMode, 2>>},
    {"getTint", LibCall<Particles<PS::getTint, 1>>},
    {"setTint", LibCall<Particles<PS::setTint, 4>>},
    {"getTintStrength", LibCall<Particles<PS::getTintStrength, 1>>},
    {"setTintStrength", LibCall<Particles<PS::setTintStrength, 2>>},
    {"resetFocus", LibCall<resetFocus>},
    {"setFocus", LibCall<setFocus>},
    {},
};
