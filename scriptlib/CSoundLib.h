#pragma once
#include "scriptlib/CScriptLib.h"

class CSound;

// The `sound` library: sound data played by ID, sounds loaded by scripts,
// the sounds of sound objects, and the three volume categories.
class CSoundLib {
public:
    // The sound under the ID at the argument, or null.
    static CSound* FindSound(lua_State* L, int index);
};
