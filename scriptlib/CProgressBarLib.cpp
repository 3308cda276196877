#include "scriptlib/ScriptLibraries.h"

// The `progressBar` library.
const luaL_Reg ProgressBarLibFunctions[] = {
    {nullptr, nullptr},
};
