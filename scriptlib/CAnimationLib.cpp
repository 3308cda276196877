#include "scriptlib/ScriptLibraries.h"

// The `animation` library.
const luaL_Reg AnimationLibFunctions[] = {
    {nullptr, nullptr},
};
