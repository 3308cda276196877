#include "scriptlib/ScriptLibraries.h"

// The `location` library.
const luaL_Reg LocationLibFunctions[] = {
    {nullptr, nullptr},
};
