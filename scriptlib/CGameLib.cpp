#include "scriptlib/ScriptLibraries.h"

// The `game` library.
const luaL_Reg GameLibFunctions[] = {
    {nullptr, nullptr},
};
