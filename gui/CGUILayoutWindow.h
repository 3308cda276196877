#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/CBoolProperty.h"
#include "core/CIntProperty.h"
#include "core/CStringProperty.h"
#include "core/CVector2Property.h"
#include "gui/CGUIScrollableWindow.h"
#include "scene/CObjectWatch.h"

// One item of a layout window: a private copy of a GUI control (GUI side)
// or of a location's scene object (location side), a direct child of the
// content. Exactly one of the two source IDs is set; the other is NoId.
struct LayoutItem {
    CGameObject* object = nullptr;
    i32 index = -1;
    u32 guiSourceId = 0xFFFFFFFFu;
    u32 locationSourceId = 0xFFFFFFFFu;
};

// A scrollable window that lays the children of its content out on a grid
// of equal cells, `row_size` cells to a row (or, when `vertical`, to a
// column), and keeps the content size in step with the grid.
//
// Scripts fill it with items: unregistered copies of GUI controls or scene
// objects. Each copied object keeps the registry ID of the object it was
// copied from, and the window keeps dictionaries from those IDs to the
// copies, one per side, so scripts reach every object inside the window by
// (window, source ID). A click on an item runs the item's own handlers,
// then the window's `on_item_click` with the item's name as a Lua string.
// A copy that ends by any other way than the window's own operations
// leaves the dictionaries, and the items when it is one.
//
// Record: the scrollable window's record, then the location objects and
// the GUI objects (u32 count; per object in ascending ID order its u32 ID
// and its path from the content), then the items (u32 count; per item its
// u32 location source ID and u32 GUI source ID).
class CGUILayoutWindow : public CGUIScrollableWindow {
public:
    static constexpr bool GUISide = false;
    static constexpr bool LocationSide = true;

    explicit CGUILayoutWindow(const std::string& name);
    ~CGUILayoutWindow() override;

    const std::string& GetTypeName() const override;
    void Refresh() override;
    bool Link(CGameObject* child) override;
    void OnChildEvent(CGameObject* sender, int code) override;
    bool LoadXml(TiXmlElement* element) override;
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;
    void OnLoaded() override;

    // ------------------------------------------------------------- items
    // Adds a copy of the source as the last item, replacing an earlier item
    // of the same source on that side.
    bool AddItem(CGameObject* source, bool side);
    bool DeleteItem(u32 sourceId, bool side);
    void ClearItems();
    // Adds a copy of the source below an object already in the window,
    // without making it an item.
    bool AddItemChild(u32 parentId, CGameObject* source, bool parentSide, bool childSide);
    // Removes a direct child of the object held under parentId.
    bool DeleteItemChild(u32 parentId, u32 childId, bool parentSide, bool childSide);
    // Removes every child of the object held under parentId; it stays.
    bool ClearItemChilds(u32 parentId, bool parentSide);

    const LayoutItem* FindGUIItem(u32 id) const { return FindItem(id, GUISide); }
    const LayoutItem* FindLocationItem(u32 id) const { return FindItem(id, LocationSide); }
    const LayoutItem* FindItem(u32 id, bool side) const;
    CGameObject* FindGUIObject(u32 id) const { return FindObject(id, GUISide); }
    CGameObject* FindLocationObject(u32 id) const { return FindObject(id, LocationSide); }
    CGameObject* FindObject(u32 id, bool side) const;
    const std::vector<LayoutItem>& GetItems() const { return m_items; }
    u32 GetItemCount() const { return static_cast<u32>(m_items.size()); }

    // Places every child of the content on the grid and sets the content size.
    void Relayout();

    // Setters: store, then lay out again; row_size stores at least 1.
    void SetVertical(CProperty* property, bool value);
    void SetRowSize(CProperty* property, i32 value);
    void SetGridVector(CProperty* property, const Vector2& value);

    // The text of the item-click handler for an item: its first "{0}"
    // replaced by the name as a quoted, escaped Lua string literal.
    static std::string FormatItemClickHandler(const std::string& handler, const std::string& name);

    CBoolProperty& GetVerticalProperty() { return m_vertical; }
    CIntProperty& GetRowSizeProperty() { return m_rowSize; }
    CVector2Property& GetItemSizeProperty() { return m_itemSize; }
    CVector2Property& GetItemOffsetProperty() { return m_itemOffset; }
    CVector2Property& GetContentOffsetProperty() { return m_contentOffset; }
    CStringProperty& GetOnItemClickProperty() { return m_onItemClick; }

private:
    std::map<u32, size_t>& ItemDictionary(bool side) { return side ? m_locationItems : m_guiItems; }
    std::map<u32, CGameObject*>& ObjectDictionary(bool side) { return side ? m_locationObjects : m_guiObjects; }
    // Enters the object and its subtree in the side's object dictionary.
    void EnterSubtree(CGameObject* object, bool side);
    // Takes the objects out of the dictionaries of their recorded sides.
    void ForgetObjects(const std::vector<CGameObject*>& objects);
    void RebuildItemDictionaries();
    void ForgetEverything();
    // Listens to exactly the copies in the object dictionaries; run after
    // every change of them.
    void WatchCopies();
    void OnCopyEnded(CGameObject* object);
    void ReceiveContentEvents();
    bool SaveObjects(CStream* stream, const std::map<u32, CGameObject*>& objects);
    bool LoadObjects(CStream* stream, bool side);

    CBoolProperty m_vertical;
    CIntProperty m_rowSize;
    CVector2Property m_itemSize;
    CVector2Property m_itemOffset;
    CVector2Property m_contentOffset;
    CStringProperty m_onItemClick;

    std::vector<LayoutItem> m_items;
    std::map<u32, size_t> m_guiItems;
    std::map<u32, size_t> m_locationItems;
    std::map<u32, CGameObject*> m_guiObjects;
    std::map<u32, CGameObject*> m_locationObjects;
    std::map<CGameObject*, bool> m_objectSides;
    CObjectWatch m_copyWatch;
};
