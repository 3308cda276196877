#include "scriptlib/ScriptLibraries.h"

// The `camera` library.
const luaL_Reg CameraLibFunctions[] = {
    {nullptr, nullptr},
};
