#pragma once
#include "scriptlib/CScriptLib.h"

class CParticleSystem;

// The particle-system operations that the particleSystem, gui and layout
// window libraries share. Each takes the calling library's name, its
// particle system (or null) and the number of handle arguments before the
// values; setSpace takes the space object its caller found instead.
class CParticleSystemLibImpl {
public:
    static int start(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int stop(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int isPlaying(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getRandomStartDelay(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setRandomStartDelay(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getInterrupt(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setInterrupt(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getSpacePath(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setSpacePath(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setSpace(lua_State* L, const char* library, CParticleSystem* system, CGameObject* space);
    static int getParticleSystem(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setParticleSystem(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getEmitter(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setEmitter(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getEmitterScale(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setEmitterScale(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getMoveParticlesTogether(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setMoveParticlesTogether(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getRotateParticlesTogether(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setRotateParticlesTogether(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getProgress(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setProgress(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getInterval1(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setInterval1(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getInterval2(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setInterval2(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getRandom(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setRandom(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getLoopMode(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setLoopMode(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getColorMode(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setColorMode(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getTint(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setTint(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getTintStrength(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setTintStrength(lua_State* L, const char* library, CParticleSystem* system, int handles);
};
