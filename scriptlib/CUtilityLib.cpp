#include "scriptlib/ScriptLibraries.h"

// The `utility` library.
const luaL_Reg UtilityLibFunctions[] = {
    {nullptr, nullptr},
};
