#pragma once
#include "scriptlib/CScriptLib.h"

// The `text` library: the text-control operations on text controls placed
// in a location's scene.
class CTextLib {
public:
    // The scene object under the ID at the argument when it is a text
    // control, or null.
    static CGameObject* FindTextControl(lua_State* L, int index);
};
