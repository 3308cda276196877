#pragma once
#include "scriptlib/CScriptLib.h"

// The `listBox` library: a list box's items, selection and scrolling.
class CListBoxLib {
public:
    // The list box under the ID at the argument, or null.
    static CGameObject* FindListBox(lua_State* L, int index);
};
