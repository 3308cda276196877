#include "scriptlib/ScriptLibraries.h"

// The `sound` library.
const luaL_Reg SoundLibFunctions[] = {
    {nullptr, nullptr},
};
