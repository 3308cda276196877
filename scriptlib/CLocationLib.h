#pragma once
#include "scriptlib/CScriptLib.h"

class CLocationPack;

// The `location` library: the level's loaded locations by their IDs.
class CLocationLib {
public:
    // The location pack under the ID at the argument, or null.
    static CLocationPack* FindLocation(lua_State* L, int index);
};
