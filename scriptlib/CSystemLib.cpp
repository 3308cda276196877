#include "scriptlib/ScriptLibraries.h"

// The `system` library.
const luaL_Reg SystemLibFunctions[] = {
    {nullptr, nullptr},
};
