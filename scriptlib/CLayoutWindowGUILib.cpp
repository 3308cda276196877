#include "scriptlib/ScriptLibraries.h"

// The `layoutWindow.gui` library.
const luaL_Reg LayoutWindowGUILibFunctions[] = {
    {nullptr, nullptr},
};
