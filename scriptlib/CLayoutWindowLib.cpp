#include "scriptlib/CLayoutWindowLib.h"

#include "core/CIntProperty.h"
#include "gui/CGUILayoutWindow.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CLayoutWindowGUILib.h"
#include "scriptlib/CLayoutWindowLocationLib.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/CScrollableWindowLib.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
struct LayoutWindowTraits {
    static constexpr const char* Library = "layoutWindow";
    static constexpr const char* NotFound = "layoutWindow not found";
    static CGameObject* Find(lua_State* L, int index) { return CLayoutWindowLib::FindLayoutWindow(L, index); }
};

// The target of the property rows.
constexpr CLibTarget<CGUILayoutWindow> Target{"layoutWindow", nullptr, 0, "layoutWindow not found", 1,
    [](lua_State* L, int index) {
        return static_cast<CGUILayoutWindow*>(CLayoutWindowLib::FindLayoutWindow(L, index));
    }};

using P = CPropertyLibImpl<LayoutWindowTraits>;

CGUILayoutWindow* Window(lua_State* L, int count, const char* function)
{
    return P::Find<CGUILayoutWindow>(L, count, function);
}

int getRowSize(lua_State* L)
{
    lua_pushnumber(L, Window(L, 1, __func__)->GetRowSizeProperty().Get());
    return 1;
}

int setRowSize(lua_State* L)
{
    CGUILayoutWindow* window = Window(L, 2, __func__);
    const i32 rowSize = CScriptLib::ReadIntTrunc(L, 2, 0);
    window->GetRowSizeProperty().Set(rowSize);
    lua_pushnumber(L, rowSize);
    return 1;
}

int clearItems(lua_State* L)
{
    Window(L, 1, __func__)->ClearItems();
    return 0;
}

int getItemsCount(lua_State* L)
{
    lua_pushnumber(L, static_cast<double>(Window(L, 1, __func__)->GetItems().size()));
    return 1;
}

int scrollToItem(lua_State* L)
{
    CGUILayoutWindow* window = Window(L, 4, __func__);
    u32 column = 0;
    u32 row = 0;
    CScriptLib::ReadUInt(L, 2, column);
    CScriptLib::ReadUInt(L, 3, row);
    const float duration = CScriptLib::ReadFloat(L, 4, 0.0f);
    const Vector2 size = window->GetItemSizeProperty().Get();
    const Vector2 offset = window->GetItemOffsetProperty().Get();
    const Vector2 content = window->GetContentOffsetProperty().Get();
    const Vector2 target(static_cast<float>(static_cast<i32>(column)) * (offset.x + size.x) + content.x,
        static_cast<float>(static_cast<i32>(row)) * (offset.y + size.y) + content.y);
    CScrollableWindowLib::ScrollTo(window, window->GetScrollPosition(), target, duration);
    return 0;
}
} // namespace

CGUILayoutWindow* CLayoutWindowLib::FindLayoutWindow(lua_State* L, int index)
{
    return static_cast<CGUILayoutWindow*>(
        CScriptLib::FindObject(L, CGUILib::Registry(), index, ClassMask::LayoutWindow));
}

const CLibRow LayoutWindowLibRows[] = {
    GetProperty<"getVerticalLayout", Target, &CGUILayoutWindow::GetVerticalProperty>,
    SetProperty<"setVerticalLayout", Target, &CGUILayoutWindow::GetVerticalProperty>,
    {"getRowSize", LibCall<getRowSize>},
    {"setRowSize", LibCall<setRowSize>},
    GetProperty<"getItemSize", Target, &CGUILayoutWindow::GetItemSizeProperty>,
    SetProperty<"setItemSize", Target, &CGUILayoutWindow::GetItemSizeProperty>,
    GetProperty<"getItemOffset", Target, &CGUILayoutWindow::GetItemOffsetProperty>,
    SetProperty<"setItemOffset", Target, &CGUILayoutWindow::GetItemOffsetProperty>,
    GetProperty<"getContentOffset", Target, &CGUILayoutWindow::GetContentOffsetProperty>,
    SetProperty<"setContentOffset", Target, &CGUILayoutWindow::GetContentOffsetProperty>,
    {"addItem", LibCall<CLayoutWindowGUILib::addItem>},
    {"deleteItem", LibCall<CLayoutWindowGUILib::deleteItem>},
    {"addItemLocation", LibCall<CLayoutWindowLocationLib::addItem>},
    {"deleteItemLocation", LibCall<CLayoutWindowLocationLib::deleteItem>},
    {"clearItems", LibCall<clearItems>},
    {"getItemsCount", LibCall<getItemsCount>},
    {"scrollToItem", LibCall<scrollToItem>},
    {},
};

const CLibRow* const LayoutWindowLibFunctions = LayoutWindowLibRows;
