#include "scriptlib/CListBoxLib.h"

#include "core/Utils.h"
#include "gui/CGUILabel.h"
#include "gui/CGUIListBox.h"
#include "gui/CGUIScrollBar.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CGUILib.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
struct ListBoxTraits {
    static constexpr const char* Library = "listBox";
    static constexpr const char* NotFound = "Listbox not found";
    static CGameObject* Find(lua_State* L, int index) { return CListBoxLib::FindListBox(L, index); }
};

// The target of the property rows.
constexpr CLibTarget<CGUIListBox> Target{"listBox", nullptr, 0, "Listbox not found", 1,
    [](lua_State* L, int index) { return static_cast<CGUIListBox*>(CListBoxLib::FindListBox(L, index)); }};

using P = CPropertyLibImpl<ListBoxTraits>;

// Count test and lookup; raises on either failure.
CGUIListBox* ListBox(lua_State* L, int count, const char* function)
{
    return P::Find<CGUIListBox>(L, count, function);
}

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

int getScrollVisible(lua_State* L)
{
    lua_pushboolean(L, ListBox(L, 1, __func__)->GetScrollBar()->IsVisible());
    return 1;
}

int setScrollVisible(lua_State* L)
{
    ListBox(L, 2, __func__)->GetScrollBar()->SetVisible(CScriptLib::ReadBool(L, 2, false));
    return 0;
}

int getItemCount(lua_State* L)
{
    lua_pushnumber(L, ListBox(L, 1, __func__)->GetItemCount());
    return 1;
}

int getItemIndex(lua_State* L)
{
    const CGUIListBox* listBox = ListBox(L, 2, __func__);
    i32 found = -1;
    {
        const WString text = ReadText(L, 2);
        const std::vector<CGUILabel*>& items = listBox->GetItems();
        for (size_t i = 0; i < items.size() && found < 0; ++i) {
            if (items[i]->GetTextProperty().Get() == text)
                found = static_cast<i32>(i);
        }
    }
    lua_pushnumber(L, found);
    return 1;
}

int getItem(lua_State* L)
{
    CGUILabel* item = ListBox(L, 2, __func__)->GetItem(ReadIndex(L, 2));
    if (item == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    return CScriptLib::PushString(L, WStringToString(item->GetTextProperty().Get(), AnsiCodePage()));
}

int setItem(lua_State* L)
{
    if (CGUILabel* item = ListBox(L, 3, __func__)->GetItem(ReadIndex(L, 2)))
        item->GetTextProperty().Set(ReadText(L, 3));
    return 0;
}

int addItem(lua_State* L)
{
    ListBox(L, 2, __func__)->AddItem(ReadText(L, 2));
    return 0;
}

int deleteItem(lua_State* L)
{
    ListBox(L, 2, __func__)->DeleteItem(ReadIndex(L, 2));
    return 0;
}

int clearItems(lua_State* L)
{
    ListBox(L, 1, __func__)->ClearItems();
    return 0;
}

int getSelectedItemCount(lua_State* L)
{
    lua_pushnumber(L, ListBox(L, 1, __func__)->GetSelectionCount());
    return 1;
}

int isItemSelected(lua_State* L)
{
    lua_pushboolean(L, ListBox(L, 2, __func__)->IsItemSelected(ReadIndex(L, 2)));
    return 1;
}

int selectItem(lua_State* L)
{
    ListBox(L, 2, __func__)->SelectItem(ReadIndex(L, 2));
    return 0;
}

int deselectItem(lua_State* L)
{
    ListBox(L, 2, __func__)->DeselectItem(ReadIndex(L, 2));
    return 0;
}

int clearSelection(lua_State* L)
{
    ListBox(L, 1, __func__)->ClearSelection();
    return 0;
}
} // namespace

CGameObject* CListBoxLib::FindListBox(lua_State* L, int index)
{
    return CScriptLib::FindObject(L, CGUILib::Registry(), index, ClassMask::ListBox);
}

const CLibRow ListBoxLibRows[] = {
    GetProperty<"getItemHeight", Target, &CGUIListBox::GetItemHeightProperty>,
    SetProperty<"setItemHeight", Target, &CGUIListBox::GetItemHeightProperty>,
    GetProperty<"getScrollPosition", Target, &CGUIListBox::GetScrollPositionProperty>,
    SetProperty<"setScrollPosition", Target, &CGUIListBox::GetScrollPositionProperty>,
    {"getScrollVisible", LibCall<getScrollVisible>},
    {"setScrollVisible", LibCall<setScrollVisible>},
    GetProperty<"getMultiselect", Target, &CGUIListBox::GetMultiselectProperty>,
    SetProperty<"setMultiselect", Target, &CGUIListBox::GetMultiselectProperty>,
    {"getItemCount", LibCall<getItemCount>},
    {"getItemIndex", LibCall<getItemIndex>},
    {"getItem", LibCall<getItem>},
    {"setItem", LibCall<setItem>},
    {"addItem", LibCall<addItem>},
    {"deleteItem", LibCall<deleteItem>},
    {"clearItems", LibCall<clearItems>},
    {"getSelectedItemCount", LibCall<getSelectedItemCount>},
    {"isItemSelected", LibCall<isItemSelected>},
    {"selectItem", LibCall<selectItem>},
    {"deselectItem", LibCall<deselectItem>},
    {"clearSelection", LibCall<clearSelection>},
    {},
};

const CLibRow* const ListBoxLibFunctions = ListBoxLibRows;
