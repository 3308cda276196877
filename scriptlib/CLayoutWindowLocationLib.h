#pragma once
#include "scriptlib/CScriptLib.h"

// The `layoutWindow.location` library: the location side of a layout
// window, its items copied from scene objects and every object inside them.
class CLayoutWindowLocationLib {
public:
    // The item functions that the `layoutWindow` library binds again.
    static int addItem(lua_State* L);
    static int deleteItem(lua_State* L);
};
