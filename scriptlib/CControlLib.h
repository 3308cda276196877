#pragma once
#include "scriptlib/CScriptLib.h"

// The `control` library: whether any GUI control is enabled.
class CControlLib {
public:
    // The GUI control under the ID at the argument, or null.
    static CGameObject* FindControl(lua_State* L, int index);
};
