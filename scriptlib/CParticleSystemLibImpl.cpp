#include "scriptlib/CParticleSystemLibImpl.h"

#include "game/CLuaMan.h"
#include "scene/CParticleSystem.h"

namespace {

template <typename Property>
using Accessor = Property& (CParticleSystem::*)();

int GetFloat(lua_State* L, CParticleSystem* system, Accessor<CFloatProperty> property)
{
    lua_pushnumber(L, (system->*property)().Get());
    return 1;
}

int SetFloat(lua_State* L, CParticleSystem* system, int handles, Accessor<CFloatProperty> property)
{
    (system->*property)().Set(CScriptLib::ReadFloat(L, handles + 1, 0.0f));
    return 0;
}

int GetBool(lua_State* L, CParticleSystem* system, Accessor<CBoolProperty> property)
{
    lua_pushboolean(L, (system->*property)().Get());
    return 1;
}

int SetBool(lua_State* L, CParticleSystem* system, int handles, Accessor<CBoolProperty> property)
{
    (system->*property)().Set(CScriptLib::ReadBool(L, handles + 1, false));
    return 0;
}

int GetString(lua_State* L, CParticleSystem* system, Accessor<CStringProperty> property)
{
    return CScriptLib::PushString(L, (system->*property)().Get());
}

int SetString(lua_State* L, CParticleSystem* system, int handles, Accessor<CStringProperty> property)
{
    (system->*property)().Set(CScriptLib::ReadString(L, handles + 1));
    return 0;
}

int GetInt(lua_State* L, CParticleSystem* system, Accessor<CIntProperty> property)
{
    lua_pushnumber(L, (system->*property)().Get());
    return 1;
}

int SetInt(lua_State* L, CParticleSystem* system, int handles, Accessor<CIntProperty> property)
{
    (system->*property)().Set(CScriptLib::ReadIntTrunc(L, handles + 1, 0));
    return 0;
}
} // namespace

int CParticleSystemLibImpl::start(lua_State*, const char*, CParticleSystem* system, int)
{
    system->Start();
    return 0;
}

int CParticleSystemLibImpl::stop(lua_State*, const char*, CParticleSystem* system, int)
{
    system->Stop();
    return 0;
}

int CParticleSystemLibImpl::isPlaying(lua_State* L, const char*, CParticleSystem* system, int)
{
    lua_pushboolean(L, system->IsPlaying());
    return 1;
}

int CParticleSystemLibImpl::getRandomStartDelay(lua_State* L, const char*, CParticleSystem* system, int)
{
    return GetFloat(L, system, &CParticleSystem::GetRandomStartDelayProperty);
}

int CParticleSystemLibImpl::setRandomStartDelay(lua_State* L, const char*, CParticleSystem* system, int handles)
{
    return SetFloat(L, system, handles, &CParticleSystem::GetRandomStartDelayProperty);
}

int CParticleSystemLibImpl::getInterrupt(lua_State* L, const char*, CParticleSystem* system, int)
{
    lua_pushboolean(L, system->GetInterrupt());
    return 1;
}

int CParticleSystemLibImpl::setInterrupt(lua_State* L, const char*, CParticleSystem* system, int handles)
{
    system->SetInterrupt(CScriptLib::ReadBool(L, handles + 1, false));
    return 0;
}

int CParticleSystemLibImpl::getSpacePath(lua_State* L, const char*, CParticleSystem* system, int)
{
    return GetString(L, system, &CParticleSystem::GetSpacePathProperty);
}

int CParticleSystemLibImpl::setSpacePath(lua_State* L, const char*, CParticleSystem* system, int handles)
{
    return SetString(L, system, handles, &CParticleSystem::GetSpacePathProperty);
}

int CParticleSystemLibImpl::setSpace(lua_State*, const char*, CParticleSystem* system, CGameObject* space)
{
    system->SetSpace(space);
    return 0;
}

int CParticleSystemLibImpl::getParticleSystem(lua_State* L, const char*, CParticleSystem* system, int)
{
    return GetString(L, system, &CParticleSystem::GetParticleSystemProperty);
}

int CParticleSystemLibImpl::setParticleSystem(lua_State* L, const char*, CParticleSystem* system, int handles)
{
    return SetString(L, system, handles, &CParticleSystem::GetParticleSystemProperty);
}

int CParticleSystemLibImpl::getEmitter(lua_State* L, const char*, CParticleSystem* system, int)
{
    return GetString(L, system, &CParticleSystem::GetEmitterProperty);
}

int CParticleSystemLibImpl::setEmitter(lua_State* L, const char*, CParticleSystem* system, int handles)
{
    return SetString(L, system, handles, &CParticleSystem::GetEmitterProperty);
}

int CParticleSystemLibImpl::getEmitterScale(lua_State* L, const char*, CParticleSystem* system, int)
{
    return GetFloat(L, system, &CParticleSystem::GetEmitterScaleProperty);
}

int CParticleSystemLibImpl::setEmitterScale(lua_State* L, const char*, CParticleSystem* system, int handles)
{
    return SetFloat(L, system, handles, &CParticleSystem::GetEmitterScaleProperty);
}

int CParticleSystemLibImpl::getMoveParticlesTogether(lua_State* L, const char*, CParticleSystem* system, int)
{
    return GetBool(L, system, &CParticleSystem::GetMoveParticlesTogetherProperty);
}

int CParticleSystemLibImpl::setMoveParticlesTogether(lua_State* L, const char*, CParticleSystem* system, int handles)
{
    return SetBool(L, system, handles, &CParticleSystem::GetMoveParticlesTogetherProperty);
}

int CParticleSystemLibImpl::getRotateParticlesTogether(lua_State* L, const char*, CParticleSystem* system, int)
{
    return GetBool(L, system, &CParticleSystem::GetRotateParticlesTogetherProperty);
}

int CParticleSystemLibImpl::setRotateParticlesTogether(lua_State* L, const char*, CParticleSystem* system, int handles)
{
    return SetBool(L, system, handles, &CParticleSystem::GetRotateParticlesTogetherProperty);
}

int CParticleSystemLibImpl::getProgress(lua_State* L, const char*, CParticleSystem* system, int)
{
    return GetFloat(L, system, &CParticleSystem::GetProgressProperty);
}

int CParticleSystemLibImpl::setProgress(lua_State* L, const char*, CParticleSystem* system, int handles)
{
    return SetFloat(L, system, handles, &CParticleSystem::GetProgressProperty);
}

int CParticleSystemLibImpl::getInterval1(lua_State* L, const char*, CParticleSystem* system, int)
{
    return GetFloat(L, system, &CParticleSystem::GetInterval1Property);
}

int CParticleSystemLibImpl::setInterval1(lua_State* L, const char*, CParticleSystem* system, int handles)
{
    return SetFloat(L, system, handles, &CParticleSystem::GetInterval1Property);
}

int CParticleSystemLibImpl::getInterval2(lua_State* L, const char*, CParticleSystem* system, int)
{
    return GetFloat(L, system, &CParticleSystem::GetInterval2Property);
}

int CParticleSystemLibImpl::setInterval2(lua_State* L, const char*, CParticleSystem* system, int handles)
{
    return SetFloat(L, system, handles, &CParticleSystem::GetInterval2Property);
}

int CParticleSystemLibImpl::getRandom(lua_State* L, const char*, CParticleSystem* system, int)
{
    return GetBool(L, system, &CParticleSystem::GetRandomProperty);
}

int CParticleSystemLibImpl::setRandom(lua_State* L, const char*, CParticleSystem* system, int handles)
{
    return SetBool(L, system, handles, &CParticleSystem::GetRandomProperty);
}

int CParticleSystemLibImpl::getLoopMode(lua_State* L, const char*, CParticleSystem* system, int)
{
    return GetInt(L, system, &CParticleSystem::GetLoopProperty);
}

int CParticleSystemLibImpl::setLoopMode(lua_State* L, const char*, CParticleSystem* system, int handles)
{
    return SetInt(L, system, handles, &CParticleSystem::GetLoopProperty);
}

int CParticleSystemLibImpl::getColorMode(lua_State* L, const char*, CParticleSystem* system, int)
{
    return GetInt(L, system, &CParticleSystem::GetColorModeProperty);
}

int CParticleSystemLibImpl::setColorMode(lua_State* L, const char*, CParticleSystem* system, int handles)
{
    return SetInt(L, system, handles, &CParticleSystem::GetColorModeProperty);
}

int CParticleSystemLibImpl::getTint(lua_State* L, const char*, CParticleSystem* system, int)
{
    return CScriptLib::PushColor(L, system->GetTintProperty().Get());
}

int CParticleSystemLibImpl::setTint(lua_State* L, const char*, CParticleSystem* system, int handles)
{
    system->GetTintProperty().Set(CScriptLib::ReadColor(L, handles + 1, 255));
    return 0;
}

int CParticleSystemLibImpl::getTintStrength(lua_State* L, const char*, CParticleSystem* system, int)
{
    return GetFloat(L, system, &CParticleSystem::GetTintStrengthProperty);
}

int CParticleSystemLibImpl::setTintStrength(lua_State* L, const char*, CParticleSystem* system, int handles)
{
    return SetFloat(L, system, handles, &CParticleSystem::GetTintStrengthProperty);
}
