#include "scriptlib/ScriptLibraries.h"

// The `layoutWindow.location` library.
const luaL_Reg LayoutWindowLocationLibFunctions[] = {
    {nullptr, nullptr},
};
