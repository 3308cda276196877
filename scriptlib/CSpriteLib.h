#pragma once
#include "scriptlib/CScriptLib.h"

class CSprite;

// The `sprite` library: the material operations on scene sprites.
class CSpriteLib {
public:
    // The scene object under the ID at the argument when it is a sprite, or null.
    static CSprite* FindSprite(lua_State* L, int index);
};
