#include "scriptlib/ScriptLibraries.h"

// The `polygon` library.
const luaL_Reg PolygonLibFunctions[] = {
    {nullptr, nullptr},
};
