#include "scriptlib/ScriptLibraries.h"

// The `listBox` library.
const luaL_Reg ListBoxLibFunctions[] = {
    {nullptr, nullptr},
};
