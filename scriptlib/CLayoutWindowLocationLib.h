#pragma once
#include "gui/CGUILayoutWindow.h"
#include "scriptlib/CObjectLib.h"

// The `layoutWindow.location` library: the location side of a layout
// window, its items copied from scene objects and every object inside them.
// The class is the side's description for CLayoutWindowItemLib.
class CLayoutWindowLocationLib {
public:
    static constexpr const char* Library = "layoutWindow.location";
    static constexpr bool Side = CGUILayoutWindow::LocationSide;
    // An item's source: the scene object under the ID at the argument.
    static CGameObject* FindSource(lua_State* L, int index) { return CObjectLib::FindObject(L, index); }
};
