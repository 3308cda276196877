#pragma once
#include "scriptlib/CScriptLib.h"

class CGUILayoutWindow;

// The `layoutWindow` library: a layout window's layout, items and scroll
// to a grid cell. Its fields `gui` and `location` are the libraries of the
// objects inside the window.
class CLayoutWindowLib {
public:
    // The layout window under the ID at the argument, or null.
    static CGUILayoutWindow* FindLayoutWindow(lua_State* L, int index);
};
