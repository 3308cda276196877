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
struct ScrollableWindowTraits {
    static constexpr const char* Library = "scrollableWindow";
    static constexpr const char* NotFound = "Scrollable window not found";
    static CGameObject* Find(lua_State* L, int index) { return CScrollableWindowLib::FindScrollableWindow(L, index); }
};

// The target of the property rows.
constexpr CLibTarget<CGUIScrollableWindow> Target{"scrollableWindow", nullptr, 0, "Scrollable window not found", 1,
    [](lua_State* L, int index) {
        return static_cast<CGUIScrollableWindow*>(CScrollableWindowLib::FindScrollableWindow(L, index));
    }};

using P = CPropertyLibImpl<ScrollableWindowTraits>;

CGUIScrollableWindow* Window(lua_State* L, int count, const char* function)
{
    return P::Find<CGUIScrollableWindow>(L, count, function);
}

// The vertical bar when argument 2 is true, else the horizontal one.
CGUIScrollBar* Bar(CGUIScrollableWindow* window, lua_State* L)
{
    return CScriptLib::ReadBool(L, 2, false) ? window->GetVerticalBar() : window->GetHorizontalBar();
}

int getScrollSize(lua_State* L)
{
    return CScriptLib::PushVector(L, Window(L, 1, __func__)->GetScrollSize());
}

int getShowScroll(lua_State* L)
{
    lua_pushboolean(L, Bar(Window(L, 2, __func__), L)->IsVisible());
    return 1;
}

int setShowScroll(lua_State* L)
{
    Bar(Window(L, 3, __func__), L)->SetVisible(CScriptLib::ReadBool(L, 3, false));
    return 0;
}

int scroll(lua_State* L)
{
    CGUIScrollableWindow* window = Window(L, 6, __func__);
    CScrollableWindowLib::ScrollTo(window, CScriptLib::ReadVector(L, 2), CScriptLib::ReadVector(L, 4),
        CScriptLib::ReadFloat(L, 6, 0.0f));
    return 0;
}
} // namespace

CGameObject* CScrollableWindowLib::FindScrollableWindow(lua_State* L, int index)
{
    return CScriptLib::FindObject(L, CGUILib::Registry(), index, ClassMask::ScrollableWindow);
}

void CScrollableWindowLib::ScrollTo(CGUIScrollableWindow* window, const Vector2& from, const Vector2& to,
    float duration)
{
    const Vector2 range = window->GetScrollSize();
    const Vector2 end(Clamp(to.x, 0.0f, range.x), Clamp(to.y, 0.0f, range.y));
    CObjectLibImpl::AnimateProperty(window, AnimationTypeName::Vector2Property, "scroll_position", duration, "tmp",
        std::make_unique<CVector2PropertyKey>(0.0f, from), std::make_unique<CVector2PropertyKey>(duration, end));
}

const CLibRow ScrollableWindowLibRows[] = {
    GetProperty<"getContentSize", Target, &CGUIScrollableWindow::GetContentSizeProperty>,
    SetProperty<"setContentSize", Target, &CGUIScrollableWindow::GetContentSizeProperty>,
    GetProperty<"getScrollPosition", Target, &CGUIScrollableWindow::GetScrollPositionProperty>,
    SetProperty<"setScrollPosition", Target, &CGUIScrollableWindow::GetScrollPositionProperty>,
    {"getScrollSize", LibCall<getScrollSize>},
    {"getShowScroll", LibCall<getShowScroll>},
    {"setShowScroll", LibCall<setShowScroll>},
    GetProperty<"getScrollWidth", Target, &CGUIScrollableWindow::GetScrollWidthProperty>,
    SetProperty<"setScrollWidth", Target, &CGUIScrollableWindow::GetScrollWidthProperty>,
    GetProperty<"getScrollBtnSize", Target, &CGUIScrollableWindow::GetScrollBtnSizeProperty>,
    SetProperty<"setScrollBtnSize", Target, &CGUIScrollableWindow::GetScrollBtnSizeProperty>,
    {"scroll", LibCall<scroll>},
    {},
};

const CLibRow* const ScrollableWindowLibFunctions = ScrollableWindowLibRows;
