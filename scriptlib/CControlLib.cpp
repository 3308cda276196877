#include "scriptlib/ScriptLibraries.h"

// The `control` library.
const luaL_Reg ControlLibFunctions[] = {
    {nullptr, nullptr},
};
