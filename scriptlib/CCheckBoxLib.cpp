#include "scriptlib/ScriptLibraries.h"

// The `checkBox` library.
const luaL_Reg CheckBoxLibFunctions[] = {
    {nullptr, nullptr},
};
