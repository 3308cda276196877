#include "scriptlib/ScriptLibraries.h"

// The `textControl` library.
const luaL_Reg TextControlLibFunctions[] = {
    {nullptr, nullptr},
};
