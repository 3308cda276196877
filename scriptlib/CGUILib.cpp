#include "scriptlib/ScriptLibraries.h"

// The `gui` library.
const luaL_Reg GUILibFunctions[] = {
    {nullptr, nullptr},
};
