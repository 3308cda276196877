/*
 * Builds the `layoutWindow` script table. Target finds windows in the GUI control registry,
 * limited to the layout-window class. Property rows read and write the layout properties directly.
 * The item rows reuse the GUI and location item libraries' handlers. Local handlers set the row
 * size, count the items, and scroll to a grid cell computed from the item size, item offset and
 * content offset.
 */
#include "core/CIntProperty.h"
#include "gui/CGUILayoutWindow.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CLayoutWindowGUILib.h"
#include "scriptlib/CLayoutWindowItemLib.h"
#include "scriptlib/CLayoutWindowLocationLib.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/CScrollableWindowLib.h"
#include "scriptlib/ScriptLibraries.h"

// The `layoutWindow` library: a layout window's layout, items and scroll
// to a grid cell. Its fields `gui` and `location` are the libraries of the
// objects inside the window.
namespace {
constexpr CLibTarget<CGUILayoutWindow> Target{.library = "layoutWindow",
    .registry = CGUILib::Registry,
    .classBit = ClassMask::LayoutWindow,
    .notFound = "layoutWindow not found"};

using GUIItems = CLayoutWindowItemLib<CLayoutWindowGUILib>;
using LocationItems = CLayoutWindowItemLib<CLayoutWindowLocationLib>;

int setRowSize(lua_State* L, const char*, CGUILayoutWindow* window, int handles)
{
    // A missing argument reads as 0, and the number read is truncated to an integer.
    const i32 rowSize = CLuaMan::getIntTrunc(L, handles + 1, 0);
    window->GetRowSizeProperty().Set(rowSize);
    // The value read is returned, not one read back from the property after Set.
    lua_pushnumber(L, rowSize);
    return 1;
}

int getItemsCount(lua_State* L, const char*, CGUILayoutWindow* window, int)
{
    // The count includes the items of both sides together in one vector.
    lua_pushnumber(L, static_cast<double>(window->GetItems().size()));
    return 1;
}

int scrollToItem(lua_State* L, const char*, CGUILayoutWindow* window, int handles)
{
    // Both start at 0 before getUInt reads into them.
    u32 column = 0;
    u32 row = 0;
    CLuaMan::getUInt(L, handles + 1, column);
    CLuaMan::getUInt(L, handles + 2, row);
    const float duration = CLuaMan::getFloat(L, handles + 3, 0.0f);
    const Vector2 size = window->GetItemSizeProperty().Get();
    const Vector2 offset = window->GetItemOffsetProperty().Get();
    const Vector2 content = window->GetContentOffsetProperty().Get();
    // Each cell advances by its size plus the offset, and the content offset shifts the whole
    // grid. For column 2, row 1, size (100,50), offset (10,5) and content (20,0), the target is
    // (2·110+20, 1·55+0) = (240, 55).
    const Vector2 target(static_cast<float>(static_cast<i32>(column)) * (offset.x + size.x) + content.x,
        static_cast<float>(static_cast<i32>(row)) * (offset.y + size.y) + content.y);
    // The scroll starts at the window's current position; with the default duration of 0 it is
    // given no time span.
    CScrollableWindowLib::ScrollTo(window, window->GetScrollPosition(), target, duration);
    return 0;
}

constexpr auto Table = LibTable(std::array{
    GetProperty<"getVerticalLayout", Target, &CGUILayoutWindow::GetVerticalProperty>,
    SetProperty<"setVerticalLayout", Target, &CGUILayoutWindow::GetVerticalProperty>,
    GetProperty<"getRowSize", Target, &CGUILayoutWindow::GetRowSizeProperty>,
    Bind<"setRowSize", Target, setRowSize, 1>,
    GetProperty<"getItemSize", Target, &CGUILayoutWindow::GetItemSizeProperty>,
    SetProperty<"setItemSize", Target, &CGUILayoutWindow::GetItemSizeProperty>,
    GetProperty<"getItemOffset", Target, &CGUILayoutWindow::GetItemOffsetProperty>,
    SetProperty<"setItemOffset", Target, &CGUILayoutWindow::GetItemOffsetProperty>,
    GetProperty<"getContentOffset", Target, &CGUILayoutWindow::GetContentOffsetProperty>,
    SetProperty<"setContentOffset", Target, &CGUILayoutWindow::GetContentOffsetProperty>,
    CLibRow{"addItem", LibCall<GUIItems::AddItem>},
    CLibRow{"deleteItem", LibCall<GUIItems::DeleteItem>},
    CLibRow{"addItemLocation", LibCall<LocationItems::AddItem>},
    CLibRow{"deleteItemLocation", LibCall<LocationItems::DeleteItem>},
    Bind<"clearItems", Target, CallMember<&CGUILayoutWindow::ClearItems>, 0>,
    Bind<"getItemsCount", Target, getItemsCount, 0>,
    Bind<"scrollToItem", Target, scrollToItem, 3>,
});
} // namespace

// This exposes the first row of the table, which stays valid because Table has static storage.
const CLibRow* const LayoutWindowLibFunctions = Table.data();
