#pragma once
#include "scriptlib/CScriptLib.h"

// The `gui` library: every object of the open GUI packs by ID.
class CGUILib {
public:
    // The GUI manager's object registry, or null without a GUI manager.
    static CRegistry* Registry();
    // The GUI object under the ID at the argument, of any class, or null.
    static CGameObject* FindObject(lua_State* L, int index);
};
