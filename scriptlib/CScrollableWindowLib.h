#pragma once
#include "core/Vector2.h"
#include "scriptlib/CScriptLib.h"

class CGUIScrollableWindow;

// The `scrollableWindow` library: the scrolling state of scrollable
// windows (layout windows too) and smooth scrolls.
class CScrollableWindowLib {
public:
    // Animates `scroll_position` from the start to the end, clamped to the
    // window's scroll range, over the duration in game time.
    static void ScrollTo(CGUIScrollableWindow* window, const Vector2& from, const Vector2& to, float duration);
};
