#pragma once
#include "scriptlib/CScriptLib.h"

// The `layoutWindow.gui` library: the GUI side of a layout window, its
// items copied from GUI controls and every object inside them.
class CLayoutWindowGUILib {
public:
    // The item functions that the `layoutWindow` library binds again.
    static int addItem(lua_State* L);
    static int deleteItem(lua_State* L);
};
