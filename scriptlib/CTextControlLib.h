#pragma once
#include "scriptlib/CScriptLib.h"

// The `textControl` library: the text-control operations on GUI controls.
class CTextControlLib {
public:
    // The GUI text control under the ID at the argument, or null.
    static CGameObject* FindTextControl(lua_State* L, int index);
};
