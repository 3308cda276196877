#include "scriptlib/ScriptLibraries.h"

// The `cursor` library.
const luaL_Reg CursorLibFunctions[] = {
    {nullptr, nullptr},
};
