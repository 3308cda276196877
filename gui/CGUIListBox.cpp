/*
 * Implements a list box whose items are labels created in, and attached to, the internal content
 * window; m_items keeps them in display order and m_selection holds the selected ones. Every
 * change to the items ends in Relayout, which sizes the content to item height times count, fits
 * the turned scroll bar along the right edge and stacks the labels downwards, while scrolling only
 * moves the content through UpdateContentPosition. Selection changes restyle labels through
 * ApplyItemLook and run the on_selection_changed text, and since that script may edit the list,
 * callers check again afterwards that a label is still an item. Clicks reach OnChildEvent because
 * every label and the scroll bar name the list box as their event receiver.
 */
#include "gui/CGUIListBox.h"

#include <algorithm>

#include "core/CStream.h"
#include "core/Quad.h"
#include "core/Utils.h"
#include "gui/CGUILabel.h"
#include "gui/CGUIScrollBar.h"
#include "gui/CGUIWindow.h"
#include "gui/GUIObjectDisposal.h"
#include "gui/InternalParts.h"
#include "render/CMaterial.h"
#include "render/CRenderer.h"
#include "scene/GameObjectFactory.h"
#include "scene/GameObjectTypes.h"
#include "scene/ScriptHandler.h"

namespace {
// About -π/2: the scroll bar is sized with its length along x (size.y by scroll width), and this
// turn makes it run vertically.
constexpr float kQuarterTurnDown = -1.5707964f;

// Converts a list-box member setter into the property's setter type, so the constructor can hand
// it to a CFloatProperty.
CFloatProperty::Setter FloatSetter(void (CGUIListBox::*setter)(CProperty*, float))
{
    return static_cast<CFloatProperty::Setter>(setter);
}

// Font, text colour and material changes of the plain and selected looks restyle only the labels
// in that state.
constexpr auto kItemLookChanged = static_cast<CProperty::ChangedCallback>(&CGUIListBox::OnItemLookChanged);
constexpr auto kSelItemLookChanged = static_cast<CProperty::ChangedCallback>(&CGUIListBox::OnSelItemLookChanged);
} // namespace

CGUIListBox::CGUIListBox(const std::string& name)
    : CGUIComposite(name),
      m_content(std::make_unique<CGUIWindow>("content")),
      m_scrollBar(std::make_unique<CGUIScrollBar>("scroll")),
      m_itemHeight("item_height", 20.0f, 0.0f, this, nullptr, FloatSetter(&CGUIListBox::SetItemHeight)),
      m_scrollPosition("scroll_position", 0.0f, 0.0f, this, nullptr, FloatSetter(&CGUIListBox::SetScrollPosition)),
      m_scrollWidth("scroll_width", 10.0f, 0.0f, this, nullptr, FloatSetter(&CGUIListBox::SetScrollWidth)),
      m_scrollBtnSize("scroll_btn_size", 10.0f, 0.0f, this, nullptr, FloatSetter(&CGUIListBox::SetScrollBtnSize)),
      m_itemFont("item_font", "", "", this, kItemLookChanged),
      m_itemTextColor("item_text_color", Color(0, 0, 0, 255), Color(0, 0, 0, 255), this, kItemLookChanged),
      m_itemMaterial("item_material", new CMaterial(), this, kItemLookChanged),
      m_selItemFont("selitem_font", "", "", this, kSelItemLookChanged),
      m_selItemTextColor("selitem_text_color", Color(255, 255, 255, 255), Color(255, 255, 255, 255), this,
          kSelItemLookChanged),
      m_selItemMaterial("selitem_material", new CMaterial(), this, kSelItemLookChanged),
      m_multiselect("multiselect", false, false, this, nullptr,
          static_cast<CBoolProperty::Setter>(&CGUIListBox::SetMultiselect)),
      m_onSelectionChanged("on_selection_changed", "", "")
{
    // The content is registered as the content part and the scroll bar as a front part; Draw
    // renders both itself.
    SetInternalParts({{"content", m_content.get(), InternalPart::Kind::Content},
        {"scroll", m_scrollBar.get(), InternalPart::Kind::Front}});
    m_content->Refresh();
    m_scrollBar->Refresh();
    // Scroll bar movements arrive in OnChildEvent, which mirrors them into scroll_position.
    m_scrollBar->SetEventReceiver(this);
    SetType(TypeIdListBox, ClassMask::ListBox);
    CProperty* const properties[] = {&m_itemHeight, &m_scrollPosition, &m_scrollWidth, &m_scrollBtnSize, &m_itemFont,
        &m_itemTextColor, &m_itemMaterial, &m_selItemFont, &m_selItemTextColor, &m_selItemMaterial, &m_multiselect,
        &m_onSelectionChanged};
    for (CProperty* property : properties)
        m_properties.AddProperty(property);
    // The list box's own size and enabled setters take over, and the changed callbacks are cleared
    // so that only these setters react.
    m_size.SetSetter(static_cast<CVector2Property::Setter>(&CGUIListBox::SetSize));
    m_size.SetChangedCallback(nullptr);
    m_enabled.SetSetter(static_cast<CBoolProperty::Setter>(&CGUIListBox::SetEnabled));
    m_enabled.SetChangedCallback(nullptr);
}

// m_items and m_selection point at children of the content, so they are emptied before the content
// itself is destroyed.
CGUIListBox::~CGUIListBox()
{
    DoDeInit();
    ForgetInternalParts();
    m_scrollBar.reset();
    m_items.clear();
    m_selection.clear();
    m_content.reset();
    m_properties.Clear();
}

const std::string& CGUIListBox::GetTypeName() const
{
    return GameObjectTypeName::ListBox;
}

// ------------------------------------------------------------------- items

CGUILabel* CGUIListBox::GetItem(u32 index) const
{
    // Out of range gives nullptr, and that is the bounds check every index-taking method relies
    // on.
    return index < m_items.size() ? m_items[index] : nullptr;
}

i32 CGUIListBox::GetItemIndex(const CGameObject* item) const
{
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    return found != m_items.end() ? static_cast<i32>(found - m_items.begin()) : -1;
}

bool CGUIListBox::HasItem(const CGameObject* object) const
{
    return GetItemIndex(object) >= 0;
}

void CGUIListBox::AddItem(const WString& text)
{
    // When the factory gives nothing, or something that is not a label, no item is added and no
    // handler runs.
    std::unique_ptr<CGameObject> made = CreateGameObjectByTypeId(TypeIdLabel);
    if (made == nullptr || !made->IsKindOf(ClassMask::Label))
        return;
    CGUILabel* label = static_cast<CGUILabel*>(made.get());
    label->SetObjectName("item");
    // Makes the name "item" unique among the content's children, which is what lets Save and Load
    // find a selected label by name.
    label->SetUniqueName(m_content->GetChildren());
    label->GetTextProperty().Set(text);
    label->GetBoxBoundaryProperty().Set(true);
    // The unique_ptr lets go only after a successful attach; on failure it still deletes the
    // label.
    if (!m_content->AttachChild(label))
        return;
    made.release();
    ApplyItemLook(label, false);
    m_items.push_back(label);
    label->SetEventReceiver(this);
    Relayout();
}

bool CGUIListBox::DeleteItem(u32 index)
{
    CGUILabel* label = GetItem(index);
    if (label == nullptr)
        return false;
    // A selected item is deselected first, and the handler runs while the label is still in the
    // list.
    if (m_selection.erase(label) != 0)
        RunSelectionChanged();
    // The handler may have changed the list meanwhile.
    const i32 at = GetItemIndex(label);
    if (at < 0)
        return true;
    label->SetEventReceiver(nullptr);
    // Erased again because the handler may have selected the label once more.
    m_selection.erase(label);
    m_items.erase(m_items.begin() + at);
    DiscardGUIObject(label);
    Relayout();
    return true;
}

void CGUIListBox::ClearItems()
{
    // Receivers are cleared before the labels are discarded, so discarded labels send no more
    // events here.
    for (CGUILabel* label : m_items)
        label->SetEventReceiver(nullptr);
    m_items.clear();
    m_selection.clear();
    // Runs once, after items and selection are empty but while the labels still exist, even when
    // nothing was selected.
    RunSelectionChanged();
    DiscardGUIChildren(m_content.get());
    Relayout();
}

// Appends without clearing; every caller empties m_items first. Children that are not labels are
// skipped.
void CGUIListBox::CollectItems()
{
    for (CGameObject* child : m_content->GetChildren()) {
        if (child->IsKindOf(ClassMask::Label)) {
            m_items.push_back(static_cast<CGUILabel*>(child));
            child->SetEventReceiver(this);
        }
    }
}

// --------------------------------------------------------------- selection

void CGUIListBox::RunSelectionChanged()
{
    if (AreLuaHandlersEnabled())
        RunHandlerText(m_onSelectionChanged.Get());
}

void CGUIListBox::ApplyItemLook(CGUILabel* label, bool selected)
{
    // Each label gets its own clone of the look's material, or a fresh material when the look
    // holds none, so labels never share the list box's material object.
    CMaterial* material = (selected ? m_selItemMaterial : m_itemMaterial).GetMaterial();
    label->GetDefaultMaterialProperty().Set(material != nullptr ? material->Clone() : new CMaterial());
    label->GetTextColorProperty().Set((selected ? m_selItemTextColor : m_itemTextColor).Get());
    label->GetFontProperty().Set((selected ? m_selItemFont : m_itemFont).Get());
}

void CGUIListBox::OnItemLookChanged(CProperty* /*property*/)
{
    // Iterates a copy, so a change to m_items made during the property sets cannot invalidate the
    // loop.
    const std::vector<CGUILabel*> items = m_items;
    for (CGUILabel* label : items) {
        if (m_selection.count(label) == 0)
            ApplyItemLook(label, false);
    }
}

void CGUIListBox::OnSelItemLookChanged(CProperty* /*property*/)
{
    const std::vector<CGUILabel*> items = m_items;
    for (CGUILabel* label : items) {
        if (m_selection.count(label) != 0)
            ApplyItemLook(label, true);
    }
}

bool CGUIListBox::IsItemSelected(u32 index) const
{
    CGUILabel* label = GetItem(index);
    return label != nullptr && m_selection.count(label) != 0;
}

bool CGUIListBox::SelectItem(u32 index)
{
    CGUILabel* label = GetItem(index);
    if (label == nullptr)
        return false;
    // Single selection clears everything first. With item 2 selected, SelectItem(2) restyles it,
    // runs the handler, inserts it again, runs the handler once more and returns true.
    if (!m_multiselect.Get()) {
        ClearSelection();
        // The handler may have removed the item.
        if (!HasItem(label))
            return false;
    }
    // Already selected (only possible with multiselect) returns false without running the handler.
    if (m_selection.count(label) != 0)
        return false;
    ApplyItemLook(label, true);
    m_selection.insert(label);
    RunSelectionChanged();
    return true;
}

bool CGUIListBox::DeselectItem(u32 index)
{
    CGUILabel* label = GetItem(index);
    if (label == nullptr || m_selection.count(label) == 0)
        return false;
    ApplyItemLook(label, false);
    m_selection.erase(label);
    RunSelectionChanged();
    return true;
}

// Always returns true and runs the handler, even when the selection was already empty.
bool CGUIListBox::ClearSelection()
{
    for (CGUILabel* label : m_selection)
        ApplyItemLook(label, false);
    m_selection.clear();
    RunSelectionChanged();
    return true;
}

std::vector<u32> CGUIListBox::GetSelectedIndexes() const
{
    std::vector<u32> indexes;
    // Walks the items rather than the pointer-ordered set, so the indexes ascend: items A, B, C
    // with {C, A} selected give {0, 2}.
    for (u32 i = 0; i < m_items.size(); ++i) {
        if (m_selection.count(m_items[i]) != 0)
            indexes.push_back(i);
    }
    return indexes;
}

// ----------------------------------------------------------------- setters

void CGUIListBox::SetSize(CProperty* /*property*/, const Vector2& value)
{
    // Width is at least 20, and the scroll width is capped at half of it. Size (30, 100) with
    // scroll width 20 stores (30, 100) and sets scroll width 15, whose own setter lays out;
    // Relayout then runs again.
    const float width = value.x < 20.0f ? 20.0f : value.x;
    m_size.SetValue(Vector2(width, value.y));
    const float half = width / 2.0f;
    m_scrollWidth.Set(m_scrollWidth.Get() > half ? half : m_scrollWidth.Get());
    Relayout();
}

void CGUIListBox::SetEnabled(CProperty* /*property*/, bool value)
{
    m_enabled.SetValue(value);
    m_scrollBar->GetEnabledProperty().Set(value);
}

void CGUIListBox::SetItemHeight(CProperty* /*property*/, float value)
{
    m_itemHeight.SetValue(value);
    Relayout();
}

void CGUIListBox::SetScrollPosition(CProperty* /*property*/, float value)
{
    m_scrollPosition.SetValue(value);
    m_scrollBar->GetValueProperty().Set(value);
    UpdateContentPosition();
}

void CGUIListBox::SetScrollWidth(CProperty* /*property*/, float value)
{
    // Kept within [10, width / 2]: at width 100, a value of 80 stores 50.
    m_scrollWidth.SetValue(Clamp(value, 10.0f, GetSize().x / 2.0f));
    Relayout();
}

void CGUIListBox::SetScrollBtnSize(CProperty* /*property*/, float value)
{
    // The button is at least 10, and the property stores what the scroll bar actually kept.
    m_scrollBar->GetBtnSizeProperty().Set(value > 10.0f ? value : 10.0f);
    m_scrollBtnSize.SetValue(m_scrollBar->GetBtnSize());
}

void CGUIListBox::SetMultiselect(CProperty* /*property*/, bool value)
{
    m_multiselect.SetValue(value);
    // Turning multiselect off clears the selection only when two or more items are selected; a
    // single selection stays.
    if (!value && m_selection.size() > 1)
        ClearSelection();
}

// ------------------------------------------------------------------ layout

void CGUIListBox::Relayout()
{
    const u32 count = GetItemCount();
    const float ih = m_itemHeight.Get();
    const float sw = m_scrollWidth.Get();
    const Vector2 size = GetSize();
    // Item height 20 with 5 items gives a content 100 high, which is also the scroll bar's
    // maximum.
    const float listHeight = ih * static_cast<float>(count);
    const RectF& rect = GetLocalRect();

    m_content->SetSize(Vector2(size.x - sw, listHeight));
    m_content->SetPivot(Vector2(-(size.x - sw) / 2.0f, listHeight / 2.0f));
    m_scrollBar->GetMaxProperty().Set(listHeight);
    m_scrollBar->GetValueProperty().Set(m_scrollPosition.Get());
    m_scrollBar->GetLargeChangeProperty().Set(size.y);
    // Setting the value to itself runs SetScrollBtnSize again, applying the button size to the
    // freshly resized scroll bar.
    m_scrollBtnSize.Set(m_scrollBtnSize.Get());
    m_scrollBar->SetPivot(Vector2(-size.y / 2.0f, -sw / 2.0f));
    m_scrollBar->SetSize(Vector2(size.y, sw));
    m_scrollBar->SetAngle(kQuarterTurnDown);
    m_scrollBar->SetPosition(Vector2(rect.right - sw, rect.bottom));
    m_scrollBar->GetSmallChangeProperty().Set(ih);

    // Item i sits at y = -i * item height in the content: with height 20 the third item is at -40.
    float y = 0.0f;
    for (CGUILabel* label : m_items) {
        label->SetSize(Vector2(size.x, ih));
        label->SetPivot(Vector2(-size.x / 2.0f, ih / 2.0f));
        label->SetPosition(Vector2(0.0f, y));
        y -= ih;
    }
    UpdateContentPosition();
}

void CGUIListBox::UpdateContentPosition()
{
    const RectF& rect = GetLocalRect();
    // The content moves up by the scroll position from the local rectangle's bottom-left: a
    // position of 40 puts it at rect.bottom + 40.
    m_content->SetPosition(Vector2(rect.left, rect.bottom + m_scrollPosition.Get()));
}

// ------------------------------------------------------------------- input

void CGUIListBox::OnChildEvent(CGameObject* sender, int code)
{
    if (sender == nullptr)
        return;
    if (sender == m_scrollBar.get()) {
        // Only mouse move and mouse up copy the scroll bar's value; setting scroll_position then
        // moves the content.
        if (code == ChildEventMouseMove || code == ChildEventMouseUp)
            m_scrollPosition.Set(m_scrollBar->GetValue());
        return;
    }
    // Only a mouse-up on a label that is still an item selects; other events from labels are
    // ignored.
    if (!sender->IsKindOf(ClassMask::Label) || code != ChildEventMouseUp)
        return;
    const i32 index = GetItemIndex(sender);
    if (index < 0)
        return;
    const u32 at = static_cast<u32>(index);
    // With multiselect a click toggles the item; without it, a click on the selected item selects
    // it again through SelectItem.
    if (m_multiselect.Get() && IsItemSelected(at))
        DeselectItem(at);
    else
        SelectItem(at);
}

// ------------------------------------------------------ transforms and hits

void CGUIListBox::Refresh()
{
    CGUIComposite::Refresh();
    Relayout();
}

bool CGUIListBox::ReachesContentAt(const Vector2& point)
{
    return CGameObject::HitTest(point);
}

void CGUIListBox::Draw()
{
    CGUIComposite::Draw();
    if (g_pRenderer != nullptr) {
        g_pRenderer->SetWorldTransform(GetWorldMatrix());
        // The clip is the list box's local rectangle in its world transform, so labels scrolled
        // outside it are cut off.
        g_pRenderer->PushClip(Quad(GetLocalRect()));
    }
    m_content->Render();
    if (g_pRenderer != nullptr) {
        // The transform is set again so that the clip is popped under the list box's own
        // transform.
        g_pRenderer->SetWorldTransform(GetWorldMatrix());
        g_pRenderer->PopClip();
    }
    // Drawn after the clip is popped, so the scroll bar shows unclipped, above the items.
    m_scrollBar->Render();
}

// ------------------------------------------------------------ XML, records

bool CGUIListBox::LoadXml(TiXmlElement* element)
{
    // Clearing runs the selection handler; after loading, the items are whatever labels the
    // content now holds, none of them selected.
    ClearItems();
    const InternalLoadResult parts = LoadInternalParts(element, GetInternalParts());
    CollectItems();
    // Unlike the other composites, the list box reads its own element even
    // when a part failed.
    const bool loaded = CGUIControl::LoadXml(element);
    const std::vector<CGUILabel*> items = m_items;
    for (CGUILabel* label : items)
        ApplyItemLook(label, false);
    // True only when every part loaded and the element's own attributes loaded.
    return parts == InternalLoadResult::Loaded && loaded;
}

bool CGUIListBox::Save(CStream* stream)
{
    if (!CGUIComposite::Save(stream))
        return false;
    // Names follow the set's pointer order, not item order; Load finds each one by its path from
    // the content.
    const u32 count = static_cast<u32>(m_selection.size());
    if (!stream->WriteValue(count))
        return false;
    for (CGUILabel* label : m_selection) {
        if (!stream->WriteString(label->GetObjectName()))
            return false;
    }
    return true;
}

bool CGUIListBox::Load(CStream* stream)
{
    // Receivers are cleared and both lists emptied before the base load rebuilds the content.
    for (CGUILabel* label : m_items)
        label->SetEventReceiver(nullptr);
    m_items.clear();
    m_selection.clear();
    if (!CGUIComposite::Load(stream))
        return false;
    for (CGameObject* child : m_content->GetChildren()) {
        // Any child of the content that is not a label fails the whole load.
        if (!child->IsKindOf(ClassMask::Label))
            return false;
    }
    CollectItems();
    u32 count = 0;
    if (!stream->ReadValue(count))
        return false;
    for (u32 i = 0; i < count; ++i) {
        std::string name;
        if (!stream->ReadString(name))
            return false;
        // Only an item can be selected.
        CGameObject* found = m_content->FindObjectByPath(name);
        // An unknown name, or one that is not an item, fails the load; selections read before it
        // stay.
        if (found == nullptr || !HasItem(found))
            return false;
        m_selection.insert(static_cast<CGUILabel*>(found));
    }
    return true;
}
