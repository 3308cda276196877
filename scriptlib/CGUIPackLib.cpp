#include "scriptlib/ScriptLibraries.h"

// The `guiPack` library.
const luaL_Reg GUIPackLibFunctions[] = {
    {nullptr, nullptr},
};
