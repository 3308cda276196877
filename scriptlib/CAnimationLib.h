#pragma once
#include "scriptlib/CScriptLib.h"

class CAnimation;

// The `animation` library: registered animations by their IDs.
class CAnimationLib {
public:
    // The animation under the ID at the argument, or null.
    static CAnimation* FindAnimation(lua_State* L, int index);
};
