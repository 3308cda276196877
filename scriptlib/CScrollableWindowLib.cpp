/*
 * Builds the `scrollableWindow` script table from property rows (content size, scroll position,
 * scroll width, button size) and Bind rows over local operations that read the scroll size, show
 * or hide one bar, or start a smooth scroll. The binder has already found the window by ID in the
 * GUI registry with the ScrollableWindow class bit, so these operations never receive null.
 * ScrollTo turns a scroll into a two-key Vector2 animation of `scroll_position`.
 */
#include "scriptlib/CScrollableWindowLib.h"

#include <memory>

#include "core/Utils.h"
#include "gui/CGUIScrollableWindow.h"
#include "gui/CGUIScrollBar.h"
#include "scene/CAnimation.h"
#include "scene/CVector2PropertyKey.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CObjectLibImpl.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
// Not optional: BoundOperation raises this reason before any operation runs when the lookup gives
// null.
constexpr CLibTarget<CGUIScrollableWindow> Target{.library = "scrollableWindow",
    .registry = CGUILib::Registry,
    .classBit = ClassMask::ScrollableWindow,
    .notFound = "Scrollable window not found"};

// The vertical bar when the value after the handle is true, else the
// horizontal one.
CGUIScrollBar* Bar(lua_State* L, CGUIScrollableWindow* window, int handles)
{
    // A missing or false flag gives the horizontal bar; with one handle, getShowScroll(id, true)
    // reads true at index 2 and takes the vertical bar.
    return CLuaMan::getBool(L, handles + 1, false) ? window->GetVerticalBar() : window->GetHorizontalBar();
}

int getScrollSize(lua_State* L, const char*, CGUIScrollableWindow* window, int)
{
    return CScriptLib::PushVector(L, window->GetScrollSize());
}

int getShowScroll(lua_State* L, const char*, CGUIScrollableWindow* window, int handles)
{
    // The row admits exactly one value, the bar flag, so the count test has already ensured it is
    // present.
    lua_pushboolean(L, Bar(L, window, handles)->IsVisible());
    return 1;
}

int setShowScroll(lua_State* L, const char*, CGUIScrollableWindow* window, int handles)
{
    // Values come as bar flag, then visibility: setShowScroll(id, true, false) hides the vertical
    // bar.
    Bar(L, window, handles)->SetVisible(CLuaMan::getBool(L, handles + 2, false));
    return 0;
}

int scroll(lua_State* L, const char*, CGUIScrollableWindow* window, int handles)
{
    // After the handle: the start x and y at handles+1 and +2, the end at +3 and +4, the duration
    // at +5; the row takes exactly five values, e.g. scroll(id, 0, 0, 0, 300, 0.5).
    CScrollableWindowLib::ScrollTo(window, CScriptLib::ReadVector(L, handles + 1),
        CScriptLib::ReadVector(L, handles + 3), CLuaMan::getFloat(L, handles + 5, 0.0f));
    return 0;
}

constexpr auto Table = LibTable(std::array{
    GetProperty<"getContentSize", Target, &CGUIScrollableWindow::GetContentSizeProperty>,
    SetProperty<"setContentSize", Target, &CGUIScrollableWindow::GetContentSizeProperty>,
    GetProperty<"getScrollPosition", Target, &CGUIScrollableWindow::GetScrollPositionProperty>,
    SetProperty<"setScrollPosition", Target, &CGUIScrollableWindow::GetScrollPositionProperty>,
    Bind<"getScrollSize", Target, getScrollSize, 0>,
    Bind<"getShowScroll", Target, getShowScroll, 1>,
    Bind<"setShowScroll", Target, setShowScroll, 2>,
    GetProperty<"getScrollWidth", Target, &CGUIScrollableWindow::GetScrollWidthProperty>,
    SetProperty<"setScrollWidth", Target, &CGUIScrollableWindow::GetScrollWidthProperty>,
    GetProperty<"getScrollBtnSize", Target, &CGUIScrollableWindow::GetScrollBtnSizeProperty>,
    SetProperty<"setScrollBtnSize", Target, &CGUIScrollableWindow::GetScrollBtnSizeProperty>,
    Bind<"scroll", Target, scroll, 5>,
});
} // namespace

void CScrollableWindowLib::ScrollTo(CGUIScrollableWindow* window, const Vector2& from, const Vector2& to,
    float duration)
{
    const Vector2 range = window->GetScrollSize();
    // Only the end is clamped, each axis to 0..range: with range (0, 200), an end of (0, 300)
    // becomes (0, 200), while the start is used as given.
    const Vector2 end(Clamp(to.x, 0.0f, range.x), Clamp(to.y, 0.0f, range.y));
    // The first key at time 0 holds the start, the second at the duration holds the clamped end.
    CObjectLibImpl::AnimateProperty(window, AnimationTypeName::Vector2Property, "scroll_position", duration, "tmp",
        std::make_unique<CVector2PropertyKey>(0.0f, from), std::make_unique<CVector2PropertyKey>(duration, end));
}

// Exported pointer to the first row of the static table, which ends with LibTable's empty row.
const CLibRow* const ScrollableWindowLibFunctions = Table.data();
