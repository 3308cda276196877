#pragma once
#include "scriptlib/CScriptLib.h"

// The `object` library: every scene object of the loaded locations by ID,
// with no class test.
class CObjectLib {
public:
    // The scene object under the ID at the argument, or null.
    static CGameObject* FindObject(lua_State* L, int index);
    // The level manager's object registry, or null without a level manager.
    static CRegistry* Registry();
};
