#include "core/Utils.h"
#include "gui/CGUILabel.h"
#include "gui/CGUIListBox.h"
#include "gui/CGUIScrollBar.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

// The `listBox` library: a list box's items, selection and scrolling.
namespace {
constexpr CLibTarget<CGUIListBox> Target{"listBox", CGUILib::Registry, ClassMask::ListBox, "Listbox not found"};

// An item index: the integer reader's value taken as unsigned, so that
// negative values name no item.
u32 ReadIndex(lua_State* L, int index)
{
    return static_cast<u32>(CScriptLib::ReadInt(L, index, -1));
}

WString ReadText(lua_State* L, int index)
{
    return StringToWString(CScriptLib::ReadString(L, index), AnsiCodePage());
}

int getScrollVisible(lua_State* L, const char*, CGUIListBox* listBox, int)
{
    lua_pushboolean(L, listBox->GetScrollBar()->IsVisible());
    return 1;
}

int setScrollVisible(lua_State* L, const char*, CGUIListBox* listBox, int handles)
{
    listBox->GetScrollBar()->SetVisible(CScriptLib::ReadBool(L, handles + 1, false));
    return 0;
}

int getItemCount(lua_State* L, const char*, CGUIListBox* listBox, int)
{
    lua_pushnumber(L, listBox->GetItemCount());
    return 1;
}

int getItemIndex(lua_State* L, const char*, CGUIListBox* listBox, int handles)
{
    const WString text = ReadText(L, handles + 1);
    const std::vector<CGUILabel*>& items = listBox->GetItems();
    i32 found = -1;
    for (size_t i = 0; i < items.size() && found < 0; ++i) {
        if (items[i]->GetTextProperty().Get() == text)
            found = static_cast<i32>(i);
    }
    lua_pushnumber(L, found);
    return 1;
}

int getItem(lua_State* L, const char*, CGUIListBox* listBox, int handles)
{
    CGUILabel* item = listBox->GetItem(ReadIndex(L, handles + 1));
    if (item == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    return CScriptLib::PushString(L, WStringToString(item->GetTextProperty().Get(), AnsiCodePage()));
}

int setItem(lua_State* L, const char*, CGUIListBox* listBox, int handles)
{
    if (CGUILabel* item = listBox->GetItem(ReadIndex(L, handles + 1)))
        item->GetTextProperty().Set(ReadText(L, handles + 2));
    return 0;
}

int addItem(lua_State* L, const char*, CGUIListBox* listBox, int handles)
{
    listBox->AddItem(ReadText(L, handles + 1));
    return 0;
}

int deleteItem(lua_State* L, const char*, CGUIListBox* listBox, int handles)
{
    listBox->DeleteItem(ReadIndex(L, handles + 1));
    return 0;
}

int clearItems(lua_State*, const char*, CGUIListBox* listBox, int)
{
    listBox->ClearItems();
    return 0;
}

int getSelectedItemCount(lua_State* L, const char*, CGUIListBox* listBox, int)
{
    lua_pushnumber(L, listBox->GetSelectionCount());
    return 1;
}

int isItemSelected(lua_State* L, const char*, CGUIListBox* listBox, int handles)
{
    lua_pushboolean(L, listBox->IsItemSelected(ReadIndex(L, handles + 1)));
    return 1;
}

int selectItem(lua_State* L, const char*, CGUIListBox* listBox, int handles)
{
    listBox->SelectItem(ReadIndex(L, handles + 1));
    return 0;
}

int deselectItem(lua_State* L, const char*, CGUIListBox* listBox, int handles)
{
    listBox->DeselectItem(ReadIndex(L, handles + 1));
    return 0;
}

int clearSelection(lua_State*, const char*, CGUIListBox* listBox, int)
{
    listBox->ClearSelection();
    return 0;
}

constexpr auto Table = LibTable(std::array{
    GetProperty<"getItemHeight", Target, &CGUIListBox::GetItemHeightProperty>,
    SetProperty<"setItemHeight", Target, &CGUIListBox::GetItemHeightProperty>,
    GetProperty<"getScrollPosition", Target, &CGUIListBox::GetScrollPositionProperty>,
    SetProperty<"setScrollPosition", Target, &CGUIListBox::GetScrollPositionProperty>,
    Bind<"getScrollVisible", Target, getScrollVisible, 0>,
    Bind<"setScrollVisible", Target, setScrollVisible, 1>,
    GetProperty<"getMultiselect", Target, &CGUIListBox::GetMultiselectProperty>,
    SetProperty<"setMultiselect", Target, &CGUIListBox::GetMultiselectProperty>,
    Bind<"getItemCount", Target, getItemCount, 0>,
    Bind<"getItemIndex", Target, getItemIndex, 1>,
    Bind<"getItem", Target, getItem, 1>,
    Bind<"setItem", Target, setItem, 2>,
    Bind<"addItem", Target, addItem, 1>,
    Bind<"deleteItem", Target, deleteItem, 1>,
    Bind<"clearItems", Target, clearItems, 0>,
    Bind<"getSelectedItemCount", Target, getSelectedItemCount, 0>,
    Bind<"isItemSelected", Target, isItemSelected, 1>,
    Bind<"selectItem", Target, selectItem, 1>,
    Bind<"deselectItem", Target, deselectItem, 1>,
    Bind<"clearSelection", Target, clearSelection, 0>,
});
} // namespace

const CLibRow* const ListBoxLibFunctions = Table.data();
