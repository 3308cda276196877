#include "scriptlib/ScriptLibraries.h"

// The `layoutWindow` library.
const luaL_Reg LayoutWindowLibFunctions[] = {
    {nullptr, nullptr},
};
