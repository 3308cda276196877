#include "scriptlib/ScriptLibraries.h"

// The `particleSystem` library.
const luaL_Reg ParticleSystemLibFunctions[] = {
    {nullptr, nullptr},
};
