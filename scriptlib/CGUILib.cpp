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

const luaL_Reg GUILibFunctions[] = {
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
    {"unlink", unlink},
    {"bringToFront", InRegistry<I::bringToFront>},
    {"sendToBack", InRegistry<I::sendToBack>},
    {"setDepth", InRegistry<I::setDepth>},
    {"getParentID", InRegistry<I::getParentID>},
    {"getChildID", InRegistry<I::getChildID>},
    {"getChilds", InRegistry<I::getChilds>},
    {"getPath", InRegistry<I::getPath>},
    {"getClickAlways", Target<I::getClickAlways, 1>},
    {"setClickAlways", Target<I::setClickAlways, 2>},
    {"clearClickQueue", clearClickQueue},
    {"deleteFromClickQueue", deleteFromClickQueue},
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
    {"isUnderCursor", isUnderCursor},
    {"getTexture", Sprite<S::getTexture, 1, 2>},
    {"setTexture", Sprite<S::setTexture, 2, 3>},
    {"getTextureRect", Sprite<S::getTextureRect, 1, 2>},
    {"setTextureRect", Sprite<S::setTextureRect, 5, 6>},
    {"getColor", Sprite<S::getColor, 1, 2>},
    {"setColor", Sprite<S::setColor, 4, 5>},
    {"getAlpha", Sprite<S::getAlpha, 1, 2>},
    {"setAlpha", Sprite<S::setAlpha, 2, 3>},
    {"getAnimationByName", Target<I::getAnimationByName, 2>},
    {"playGlobalAnimation", Target<I::playGlobalAnimation, 2>},
    {"isAnimationPlaying", Target<I::isAnimationPlaying, 1>},
    {"move", Target<I::move, 6>},
    {"rotate", Target<I::rotate, 4>},
    {"scale", Target<I::scale, 6>},
    {"size", Target<I::size, 6>},
    {"animateColor", Sprite<S::animateColor, 10>},
    {"animateTexture", Sprite<S::animateTexture, 4>},
    {"animateTexRect", Sprite<S::animateTexRect, 10>},
    {"worldToLocal", Target<I::worldToLocal, 3>},
    {"localToWorld", Target<I::localToWorld, 3>},
    {"screenToLocal", Target<I::screenToLocal, 3>},
    {"localToScreen", Target<I::localToScreen, 3>},
    {"getPolylineColor", getPolylineColor},
    {"setPolylineColor", setPolylineColor},
    {"getPolylineAlpha", getPolylineAlpha},
    {"setPolylineAlpha", setPolylineAlpha},
    {"clearVertices", Lines::clearVertices},
    {"addVertex", Lines::addVertex},
    {"insertVertex", Lines::insertVertex},
    {"deleteVertex", Lines::deleteVertex},
    {"getVertex", Lines::getVertex},
    {"setVertex", Lines::setVertex},
    {"getVertexCount", Lines::getVertexCount},
    {"start", Particles<PS::start, 1>},
    {"stop", Particles<PS::stop, 1>},
    {"isPlaying", Particles<PS::isPlaying, 1>},
    {"getRandomStartDelay", Particles<PS::getRandomStartDelay, 1>},
    {"setRandomStartDelay", Particles<PS::setRandomStartDelay, 2>},
    {"getInterrupt", Particles<PS::getInterrupt, 1>},
    {"setInterrupt", Particles<PS::setInterrupt, 2>},
    {"getSpacePath", Particles<PS::getSpacePath, 1>},
    {"setSpacePath", Particles<PS::setSpacePath, 2>},
    {"setSpace", setSpace},
    {"getParticleSystem", Particles<PS::getParticleSystem, 1>},
    {"setParticleSystem", Particles<PS::setParticleSystem, 2>},
    {"getEmitter", Particles<PS::getEmitter, 1>},
    {"setEmitter", Particles<PS::setEmitter, 2>},
    {"getEmitterScale", Particles<PS::getEmitterScale, 1>},
    {"setEmitterScale", Particles<PS::setEmitterScale, 2>},
    {"getMoveParticlesTogether", Particles<PS::getMoveParticlesTogether, 1>},
    {"setMoveParticlesTogether", Particles<PS::setMoveParticlesTogether, 2>},
    {"getRotateParticlesTogether", Particles<PS::getRotateParticlesTogether, 1>},
    {"setRotateParticlesTogether", Particles<PS::setRotateParticlesTogether, 2>},
    {"getProgress", Particles<PS::getProgress, 1>},
    {"setProgress", Particles<PS::setProgress, 2>},
    {"getInterval1", Particles<PS::getInterval1, 1>},
    {"setInterval1", Particles<PS::setInterval1, 2>},
    {"getInterval2", Particles<PS::getInterval2, 1>},
    {"setInterval2", Particles<PS::setInterval2, 2>},
    {"getRandom", Particles<PS::getRandom, 1>},
    {"setRandom", Particles<PS::setRandom, 2>},
    {"getLoopMode", Particles<PS::getLoopMode, 1>},
    {"setLoopMode", Particles<PS::setLoopMode, 2>},
    {"getColorMode", Particles<PS::getColorMode, 1>},
    {"setColorMode", Particles<PS::setColorMode, 2>},
    {"getTint", Particles<PS::getTint, 1>},
    {"setTint", Particles<PS::setTint, 4>},
    {"getTintStrength", Particles<PS::getTintStrength, 1>},
    {"setTintStrength", Particles<PS::setTintStrength, 2>},
    {"resetFocus", resetFocus},
    {"setFocus", setFocus},
    {nullptr, nullptr},
};
