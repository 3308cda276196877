#include "scriptlib/ScriptLibraries.h"

// The `scrollableWindow` library.
const luaL_Reg ScrollableWindowLibFunctions[] = {
    {nullptr, nullptr},
};
