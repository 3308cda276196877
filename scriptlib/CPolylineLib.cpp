#include "scriptlib/ScriptLibraries.h"

// The `polyline` library.
const luaL_Reg PolylineLibFunctions[] = {
    {nullptr, nullptr},
};
