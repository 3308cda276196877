#include "scriptlib/ScriptLibraries.h"

// The `sprite` library.
const luaL_Reg SpriteLibFunctions[] = {
    {nullptr, nullptr},
};
