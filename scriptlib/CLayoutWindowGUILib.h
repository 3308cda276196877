#pragma once
#include "gui/CGUILayoutWindow.h"
#include "scriptlib/CGUILib.h"

// The `layoutWindow.gui` library: the GUI side of a layout window, its
// items copied from GUI controls and every object inside them. The class is
// the side's description for CLayoutWindowItemLib.
class CLayoutWindowGUILib {
public:
    static constexpr const char* Library = "layoutWindow.gui";
    static constexpr bool Side = CGUILayoutWindow::GUISide;
    // An item's source: the GUI object under the ID at the argument.
    static CGameObject* FindSource(lua_State* L, int index) { return CGUILib::FindObject(L, index); }
};
