#include "scriptlib/ScriptLibraries.h"

// The `level` library.
const luaL_Reg LevelLibFunctions[] = {
    {nullptr, nullptr},
};
