#pragma once
#include "scriptlib/CScriptLib.h"

class CGUIScrollBar;

// The `scrollBar` library: the six numbers of a GUI scroll bar.
class CScrollBarLib {
public:
    // The scroll bar under the ID at the argument in the GUI manager's
    // registry, or null.
    static CGameObject* FindScrollBar(lua_State* L, int index);
};
