#include "scriptlib/ScriptLibraries.h"

// The `object` library.
const luaL_Reg ObjectLibFunctions[] = {
    {nullptr, nullptr},
};
