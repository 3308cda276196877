#pragma once
#include "scriptlib/CScriptLib.h"

class CGUIPack;

// The `guiPack` library: the open GUI packs by their IDs.
class CGUIPackLib {
public:
    // The GUI pack under the ID at the argument, or null.
    static CGUIPack* FindGUIPack(lua_State* L, int index);
};
