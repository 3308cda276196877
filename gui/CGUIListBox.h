#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CBoolProperty.h"
#include "core/CColorProperty.h"
#include "core/CFloatProperty.h"
#include "core/CMaterialProperty.h"
#include "core/CStringProperty.h"
#include "gui/CGUIComposite.h"
#include "gui/CGUIControl.h"

class CGUILabel;
class CGUIScrollBar;
class CGUIWindow;

// A vertical list of text items, one or (with `multiselect`) several of
// them selected by clicks. Each item is a label in the internal content
// window ("content"), stacked downwards from its upper edge; the internal
// vertical scroll bar ("scroll") along the right edge scrolls the list.
// Plain and selected items take font, text colour and a copy of the
// background material from the list box. Every change of the selection
// runs `on_selection_changed` as its text stands.
//
// Record: the game-object record, the content's record (its children are
// the item labels), the scroll bar's record, then u32 the number of
// selected items and each selected item's name as a counted string.
class CGUIListBox : public CGUIComposite<CGUIControl> {
public:
    explicit CGUIListBox(const std::string& name);
    ~CGUIListBox() override;

    const std::string& GetTypeName() const override;
    void Refresh() override;
    void OnChildEvent(CGameObject* sender, int code) override;
    void Draw() override;
    bool LoadXml(TiXmlElement* element) override;
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    // Setters of `size` (the width is at least 20) and `enabled` (passed on
    // to the scroll bar; items still select on click).
    using CGameObject::SetSize;
    virtual void SetSize(CProperty* property, const Vector2& value);
    virtual void SetEnabled(CProperty* property, bool value);

    // ------------------------------------------------------------- items
    CGUILabel* GetItem(u32 index) const;
    u32 GetItemCount() const { return static_cast<u32>(m_items.size()); }
    // The index of the item, or -1.
    i32 GetItemIndex(const CGameObject* item) const;
    void AddItem(const WString& text);
    bool DeleteItem(u32 index);
    void ClearItems();

    // --------------------------------------------------------- selection
    bool IsItemSelected(u32 index) const;
    bool SelectItem(u32 index);
    bool DeselectItem(u32 index);
    bool ClearSelection();
    u32 GetSelectionCount() const { return static_cast<u32>(m_selection.size()); }
    // The selected items' indexes, ascending.
    std::vector<u32> GetSelectedIndexes() const;

    // Setters and changed callbacks of the own properties.
    void SetItemHeight(CProperty* property, float value);
    void SetScrollPosition(CProperty* property, float value);
    void SetScrollWidth(CProperty* property, float value);
    void SetScrollBtnSize(CProperty* property, float value);
    void SetMultiselect(CProperty* property, bool value);
    void OnItemLookChanged(CProperty* property);
    void OnSelItemLookChanged(CProperty* property);

    void Relayout();
    void UpdateContentPosition();

    CGUIWindow* GetContent() const { return m_content.get(); }
    CGUIScrollBar* GetScrollBar() const { return m_scrollBar.get(); }
    const std::vector<CGUILabel*>& GetItems() const { return m_items; }

    CFloatProperty& GetItemHeightProperty() { return m_itemHeight; }
    CFloatProperty& GetScrollPositionProperty() { return m_scrollPosition; }
    CFloatProperty& GetScrollWidthProperty() { return m_scrollWidth; }
    CFloatProperty& GetScrollBtnSizeProperty() { return m_scrollBtnSize; }
    CStringProperty& GetItemFontProperty() { return m_itemFont; }
    CColorProperty& GetItemTextColorProperty() { return m_itemTextColor; }
    CMaterialProperty& GetItemMaterialProperty() { return m_itemMaterial; }
    CStringProperty& GetSelItemFontProperty() { return m_selItemFont; }
    CColorProperty& GetSelItemTextColorProperty() { return m_selItemTextColor; }
    CMaterialProperty& GetSelItemMaterialProperty() { return m_selItemMaterial; }
    CBoolProperty& GetMultiselectProperty() { return m_multiselect; }
    CStringProperty& GetOnSelectionChangedProperty() { return m_onSelectionChanged; }

protected:
    // The content is reached where the list box's plain rectangle is, its
    // material aside.
    bool ReachesContentAt(const Vector2& point) override;

private:
    void ApplyItemLook(CGUILabel* label, bool selected);
    void RunSelectionChanged();
    // Takes the content's label children as the items, receiving their events.
    void CollectItems();
    bool HasItem(const CGameObject* object) const;

    std::unique_ptr<CGUIWindow> m_content;
    std::unique_ptr<CGUIScrollBar> m_scrollBar;
    std::vector<CGUILabel*> m_items;
    std::set<CGUILabel*> m_selection;

    CFloatProperty m_itemHeight;
    CFloatProperty m_scrollPosition;
    CFloatProperty m_scrollWidth;
    CFloatProperty m_scrollBtnSize;
    CStringProperty m_itemFont;
    CColorProperty m_itemTextColor;
    CMaterialProperty m_itemMaterial;
    CStringProperty m_selItemFont;
    CColorProperty m_selItemTextColor;
    CMaterialProperty m_selItemMaterial;
    CBoolProperty m_multiselect;
    CStringProperty m_onSelectionChanged;
};
