#pragma once
#include "scriptlib/CScriptLib.h"

// The `checkBox` library: a check box's value.
class CCheckBoxLib {
public:
    // The check box under the ID at the argument, or null.
    static CGameObject* FindCheckBox(lua_State* L, int index);
};
