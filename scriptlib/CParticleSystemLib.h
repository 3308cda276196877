#pragma once
#include "scriptlib/CScriptLib.h"

class CParticleSystem;

// The `particleSystem` library: particle systems of the scene by ID.
class CParticleSystemLib {
public:
    // The scene object under the ID at the argument when it is a particle
    // system, or null.
    static CParticleSystem* FindParticleSystem(lua_State* L, int index);
};
