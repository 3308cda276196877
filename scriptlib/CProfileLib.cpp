#include "scriptlib/ScriptLibraries.h"

// The `profile` library.
const luaL_Reg ProfileLibFunctions[] = {
    {nullptr, nullptr},
};
