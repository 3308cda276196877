#include "scriptlib/ScriptLibraries.h"

// The `scrollBar` library.
const luaL_Reg ScrollBarLibFunctions[] = {
    {nullptr, nullptr},
};
