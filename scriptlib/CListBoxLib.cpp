/*
 * Builds the `listBox` script library, which works on a GUI list box looked up by ID. Each row of
 * the table joins a script function name, the Target lookup that turns the ID into a CGUIListBox,
 * and a handler that reads its own arguments from the slots after `handles`. Item reads and writes
 * go through the list box's label items, compared and set as wide text. Only the pointer to the
 * first row leaves this file, as ListBoxLibFunctions.
 */
#include "gui/CGUILabel.h"
#include "gui/CGUIListBox.h"
#include "gui/CGUIScrollBar.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

// The `listBox` library: a list box's items, selection and scrolling.
namespace {
// The lookup shared by every row: IDs resolve through the GUI registry and are restricted by the
// ListBox class bit, and a failed lookup reports the notFound text.
constexpr CLibTarget<CGUIListBox> Target{.library = "listBox",
    .registry = CGUILib::Registry,
    .classBit = ClassMask::ListBox,
    .notFound = "Listbox not found"};

// An item index: the integer reader's value taken as unsigned, so that
// negative values name no item.
u32 ReadIndex(lua_State* L, int index)
{
    // The fallback -1 becomes 4294967295, and -2 becomes 4294967294, so out-of-range input cannot
    // wrap to a small index.
    return static_cast<u32>(CLuaMan::getInt(L, index, -1));
}

int getScrollVisible(lua_State* L, const char*, CGUIListBox* listBox, int)
{
    lua_pushboolean(L, listBox->GetScrollBar()->IsVisible());
    return 1;
}

int setScrollVisible(lua_State* L, const char*, CGUIListBox* listBox, int handles)
{
    // A missing argument reads as false, so calling it with no value hides the scroll bar.
    listBox->GetScrollBar()->SetVisible(CLuaMan::getBool(L, handles + 1, false));
    return 0;
}

// Compares each label's text exactly against the argument and pushes its zero-based index, or -1
// when no label matches.
int getItemIndex(lua_State* L, const char*, CGUIListBox* listBox, int handles)
{
    const WString text = CScriptLib::ReadWideText(L, handles + 1);
    const std::vector<CGUILabel*>& items = listBox->GetItems();
    i32 found = -1;
    // `found < 0` ends the scan at the first match, so duplicates report the lowest index; items
    // "a", "b", "a" searched for "a" give 0.
    for (size_t i = 0; i < items.size() && found < 0; ++i) {
        if (items[i]->GetTextProperty().Get() == text)
            found = static_cast<i32>(i);
    }
    lua_pushnumber(L, found);
    return 1;
}

int getItem(lua_State* L, const char*, CGUIListBox* listBox, int handles)
{
    // An index that names no item pushes nil instead of raising a failure, so scripts can probe
    // past the end.
    CGUILabel* item = listBox->GetItem(ReadIndex(L, handles + 1));
    if (item == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    return CScriptLib::PushWideText(L, item->GetTextProperty().Get());
}

int setItem(lua_State* L, const char*, CGUIListBox* listBox, int handles)
{
    // The new text is read only when the item exists; otherwise the call does nothing and returns
    // no value.
    if (CGUILabel* item = listBox->GetItem(ReadIndex(L, handles + 1)))
        item->GetTextProperty().Set(CScriptLib::ReadWideText(L, handles + 2));
    return 0;
}

int addItem(lua_State* L, const char*, CGUIListBox* listBox, int handles)
{
    listBox->AddItem(CScriptLib::ReadWideText(L, handles + 1));
    return 0;
}

int isItemSelected(lua_State* L, const char*, CGUIListBox* listBox, int handles)
{
    lua_pushboolean(L, listBox->IsItemSelected(ReadIndex(L, handles + 1)));
    return 1;
}

// An item change by its index (deleteItem, selectItem, deselectItem).
template <bool (CGUIListBox::*Change)(u32)>
int ChangeItem(lua_State* L, const char*, CGUIListBox* listBox, int handles)
{
    (listBox->*Change)(ReadIndex(L, handles + 1));
    // The member's bool result is discarded, so the script gets no value back.
    return 0;
}

// The last number of each Bind is how many script values the handler reads past its handles;
// setItem reads an index and a text, so it has 2.
constexpr auto Table = LibTable(std::array{
    GetProperty<"getItemHeight", Target, &CGUIListBox::GetItemHeightProperty>,
    SetProperty<"setItemHeight", Target, &CGUIListBox::GetItemHeightProperty>,
    GetProperty<"getScrollPosition", Target, &CGUIListBox::GetScrollPositionProperty>,
    SetProperty<"setScrollPosition", Target, &CGUIListBox::GetScrollPositionProperty>,
    Bind<"getScrollVisible", Target, getScrollVisible, 0>,
    Bind<"setScrollVisible", Target, setScrollVisible, 1>,
    GetProperty<"getMultiselect", Target, &CGUIListBox::GetMultiselectProperty>,
    SetProperty<"setMultiselect", Target, &CGUIListBox::GetMultiselectProperty>,
    Bind<"getItemCount", Target, GetValue<&CGUIListBox::GetItemCount>, 0>,
    Bind<"getItemIndex", Target, getItemIndex, 1>,
    Bind<"getItem", Target, getItem, 1>,
    Bind<"setItem", Target, setItem, 2>,
    Bind<"addItem", Target, addItem, 1>,
    Bind<"deleteItem", Target, ChangeItem<&CGUIListBox::DeleteItem>, 1>,
    Bind<"clearItems", Target, CallMember<&CGUIListBox::ClearItems>, 0>,
    Bind<"getSelectedItemCount", Target, GetValue<&CGUIListBox::GetSelectionCount>, 0>,
    Bind<"isItemSelected", Target, isItemSelected, 1>,
    Bind<"selectItem", Target, ChangeItem<&CGUIListBox::SelectItem>, 1>,
    Bind<"deselectItem", Target, ChangeItem<&CGUIListBox::DeselectItem>, 1>,
    Bind<"clearSelection", Target, CallMember<&CGUIListBox::ClearSelection>, 0>,
});
} // namespace

// The table has static storage in this file, so the exported row pointer stays valid for the whole
// program.
const CLibRow* const ListBoxLibFunctions = Table.data();
