#pragma once
#include "scriptlib/CScriptLib.h"

// The `progressBar` library: a progress bar's range, value, orientation,
// stretching and progress material.
class CProgressBarLib {
public:
    // The progress bar under the ID at the argument, or null.
    static CGameObject* FindProgressBar(lua_State* L, int index);
};
