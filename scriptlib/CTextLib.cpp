#include "scriptlib/ScriptLibraries.h"

// The `text` library.
const luaL_Reg TextLibFunctions[] = {
    {nullptr, nullptr},
};
