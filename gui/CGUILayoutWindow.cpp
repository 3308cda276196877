/*
 * Lays out a scrollable window's content children on a grid and keeps a list of items, each a
 * clone of a source object from the location side or the GUI side, keyed by the source's ID. Maps
 * on each side link source IDs to item indexes and object IDs to every object in the cloned
 * subtrees, and m_objectSides records each tracked object's side. The copy watch calls OnCopyEnded
 * for an ending watched object. Clicks from content children run `on_item_click` with the clicked
 * name spliced in. Save writes tracked objects by path and items by source ID, and Load finds and
 * checks them again.
 */
#include "gui/CGUILayoutWindow.h"

#include <algorithm>
#include <memory>

#include "core/CRegistry.h"
#include "core/CStream.h"
#include "core/Utils.h"
#include "gui/CGUIScrollBar.h"
#include "gui/GUIObjectDisposal.h"
#include "scene/CGameObjectCollectVisitor.h"
#include "scene/GameObjectTypes.h"
#include "scene/ScriptHandler.h"

namespace {
// One setter is shared by the three Vector2 grid properties; the property passed in tells which
// one is written.
CVector2Property::Setter GridSetter()
{
    return static_cast<CVector2Property::Setter>(&CGUILayoutWindow::SetGridVector);
}

// IDs are narrowed to u32, the key type of every dictionary here.
u32 IdOf(const CGameObject* object)
{
    return static_cast<u32>(object->GetId());
}

// A Lua string literal of the text: quoted, with backslashes, quotes, line
// breaks and other control bytes escaped, so that no text can end the
// string early.
std::string LuaStringLiteral(const std::string& text)
{
    std::string literal = "\"";
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            literal += "\\\"";
            break;
        case '\\':
            literal += "\\\\";
            break;
        case '\n':
            literal += "\\n";
            break;
        case '\r':
            literal += "\\r";
            break;
        default:
            // Other control bytes and DEL become three-digit decimal escapes, so a tab (9) becomes
            // \009; bytes from 128 up pass unchanged.
            if (byte < 32 || byte == 127)
                literal += Format("\\%03u", static_cast<unsigned>(byte));
            else
                literal += c;
            break;
        }
    }
    return literal + "\"";
}
} // namespace

CGUILayoutWindow::CGUILayoutWindow(const std::string& name)
    : CGUIScrollableWindow(name),
      m_vertical("vertical", false, false, this, nullptr,
          static_cast<CBoolProperty::Setter>(&CGUILayoutWindow::SetVertical)),
      m_rowSize("row_size", 5, 1, this, nullptr, static_cast<CIntProperty::Setter>(&CGUILayoutWindow::SetRowSize)),
      m_itemSize("item_size", Vector2(100.0f, 100.0f), Vector2(0.0f, 0.0f), this, nullptr, GridSetter()),
      m_itemOffset("item_offset", Vector2(10.0f, 10.0f), Vector2(0.0f, 0.0f), this, nullptr, GridSetter()),
      m_contentOffset("content_offset", Vector2(10.0f, 10.0f), Vector2(0.0f, 0.0f), this, nullptr, GridSetter()),
      m_onItemClick("on_item_click", "", ""),
      m_copyWatch([this](CGameObject* object) { OnCopyEnded(object); })
{
    CProperty* const properties[] = {&m_vertical, &m_rowSize, &m_itemSize, &m_itemOffset, &m_contentOffset,
        &m_onItemClick};
    for (CProperty* property : properties)
        m_properties.AddProperty(property);
    SetType(TypeIdLayoutWindow, ClassMask::LayoutWindow);
}

CGUILayoutWindow::~CGUILayoutWindow()
{
    DoDeInit();
    // The content deletes the copies with itself.
    ForgetEverything();
    m_properties.Clear();
}

const std::string& CGUILayoutWindow::GetTypeName() const
{
    return GameObjectTypeName::LayoutWindow;
}

// ----------------------------------------------------------------- setters

void CGUILayoutWindow::SetVertical(CProperty* /*property*/, bool value)
{
    m_vertical.SetValue(value);
    Relayout();
}

void CGUILayoutWindow::SetRowSize(CProperty* /*property*/, i32 value)
{
    // Values below 2 are stored as 1, so a zero or negative count does not reach the division and
    // modulo in Relayout.
    m_rowSize.SetValue(value > 1 ? value : 1);
    Relayout();
}

void CGUILayoutWindow::SetGridVector(CProperty* property, const Vector2& value)
{
    // The cast relies on the setter being used only by Vector2 properties, as GridSetter arranges.
    static_cast<CVector2Property*>(property)->SetValue(value);
    Relayout();
}

// ------------------------------------------------------------------ layout

void CGUILayoutWindow::Relayout()
{
    // Places the content children in order and sets the content size. Horizontally, rows of r run
    // rightward and rows stack downward; vertically, columns of r run downward and columns stack
    // rightward. Downward steps are negative y.
    if (m_rowSize.Get() == 0)
        m_rowSize.Set(1);
    const i32 r = m_rowSize.Get() == 0 ? 1 : m_rowSize.Get();
    const Vector2 s = m_itemSize.Get();
    const Vector2 o = m_itemOffset.Get();
    const Vector2 c = m_contentOffset.Get();
    const float rf = static_cast<float>(r);

    const std::vector<CGameObject*> children = GetContent()->GetChildren();
    const i32 n = static_cast<i32>(children.size());
    // The line count is n / r rounded up, with at least one line so an empty grid keeps a size:
    // n=7, r=5 gives 2, and n=0 gives 1.
    i32 lines = n / r + (n % r > 0 ? 1 : 0);
    lines = std::max(lines, 1);
    const float lf = static_cast<float>(lines);

    Vector2 step;
    Vector2 lineReturn;
    Vector2 contentSize;
    if (!m_vertical.Get()) {
        step = Vector2(o.x + s.x, 0.0f);
        lineReturn = Vector2(-rf * (o.x + s.x), -(o.y + s.y));
        // With the defaults s=(100,100), o=(10,10), c=(10,10), r=5 and 7 children, the content
        // size is (560,230): five cells of 110 plus 10 across, and two lines of 110 plus 10 down.
        contentSize = Vector2((s.x + o.x) * rf + c.x, (s.y + o.y) * lf + c.y);
    } else {
        step = Vector2(0.0f, -(o.y + s.y));
        lineReturn = Vector2(o.x + s.x, rf * (o.y + s.y));
        contentSize = Vector2((s.x + o.x) * lf + c.x, (s.y + o.y) * rf + c.y);
    }
    GetContentSizeProperty().Set(contentSize);

    // The first item starts at the content offset, with y negated because lines grow downward:
    // (10,-10) with the defaults.
    Vector2 p(c.x, -c.y);
    const Vector2 pivot(-s.x * 0.5f, s.y * 0.5f);
    i32 k = 0;
    for (CGameObject* child : children) {
        child->SetPivot(pivot);
        child->SetSize(s);
        child->SetPosition(p);
        p = p + step;
        // After r items the position jumps back to the start of the next line. With the defaults
        // the sixth child goes from (560,-10) to (10,-120).
        if (++k == r) {
            p = p + lineReturn;
            k = 0;
        }
    }
    // Item indexes are renumbered to their positions in m_items, not to their places on the grid.
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i].index = static_cast<i32>(i);
}

// ------------------------------------------------------------------- items

const LayoutItem* CGUILayoutWindow::FindItem(u32 id, bool side) const
{
    // A true side selects the location maps and false the GUI maps. An index past the end of
    // m_items yields null.
    const std::map<u32, size_t>& items = side ? m_locationItems : m_guiItems;
    const auto found = items.find(id);
    return found != items.end() && found->second < m_items.size() ? &m_items[found->second] : nullptr;
}

CGameObject* CGUILayoutWindow::FindObject(u32 id, bool side) const
{
    const std::map<u32, CGameObject*>& objects = side ? m_locationObjects : m_guiObjects;
    const auto found = objects.find(id);
    return found != objects.end() ? found->second : nullptr;
}

void CGUILayoutWindow::EnterSubtree(CGameObject* object, bool side)
{
    // Every object of the subtree, including its root, is recorded under its own ID on the given
    // side and overwrites any earlier entry with that ID. The watch list is then rebuilt to
    // include them.
    for (CGameObject* member : CGameObjectCollectVisitor::Collect(object)) {
        ObjectDictionary(side)[IdOf(member)] = member;
        m_objectSides[member] = side;
    }
    WatchCopies();
}

void CGUILayoutWindow::ForgetObjects(const std::vector<CGameObject*>& objects)
{
    for (CGameObject* object : objects) {
        // Objects that are not tracked are skipped, so a whole subtree can be passed in.
        const auto side = m_objectSides.find(object);
        if (side == m_objectSides.end())
            continue;
        std::map<u32, CGameObject*>& dictionary = ObjectDictionary(side->second);
        const auto entry = dictionary.find(IdOf(object));
        // Another object may hold the same ID; only this one's entry goes.
        if (entry != dictionary.end() && entry->second == object)
            dictionary.erase(entry);
        m_objectSides.erase(side);
    }
    WatchCopies();
}

void CGUILayoutWindow::WatchCopies()
{
    // The watch list is rebuilt from every object in m_objectSides on each change.
    std::vector<CGameObject*> copies;
    copies.reserve(m_objectSides.size());
    for (const auto& entry : m_objectSides)
        copies.push_back(entry.first);
    m_copyWatch.Watch(std::move(copies));
}

// The ending copy is still in the content's child list, so the grid is left
// as it is until the next layout; the items are renumbered at once.
void CGUILayoutWindow::OnCopyEnded(CGameObject* object)
{
    // If the ended object was an item's root, the item is removed, the item maps are rebuilt and
    // the rest are renumbered: ending item 1 of 3 turns item 2 into item 1.
    ForgetObjects({object});
    const auto ended = std::remove_if(m_items.begin(), m_items.end(),
        [object](const LayoutItem& item) { return item.object == object; });
    if (ended == m_items.end())
        return;
    m_items.erase(ended, m_items.end());
    RebuildItemDictionaries();
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i].index = static_cast<i32>(i);
}

void CGUILayoutWindow::RebuildItemDictionaries()
{
    // Each item is keyed by its location source ID when it has one, and otherwise by its GUI
    // source ID.
    m_guiItems.clear();
    m_locationItems.clear();
    for (size_t i = 0; i < m_items.size(); ++i) {
        const LayoutItem& item = m_items[i];
        if (item.locationSourceId != CRegistry::NoId)
            m_locationItems[item.locationSourceId] = i;
        else
            m_guiItems[item.guiSourceId] = i;
    }
}

// Drops all bookkeeping and empties the watch list but deletes no object; the clones stay in the
// content.
void CGUILayoutWindow::ForgetEverything()
{
    m_items.clear();
    m_guiItems.clear();
    m_locationItems.clear();
    m_guiObjects.clear();
    m_locationObjects.clear();
    m_objectSides.clear();
    WatchCopies();
}

bool CGUILayoutWindow::AddItem(CGameObject* source, bool side)
{
    // A source without an ID cannot be keyed, so it is refused.
    if (source == nullptr || IdOf(source) == CRegistry::NoId)
        return false;
    const u32 sourceId = IdOf(source);
    // Any existing item from the same source on the same side is deleted first, so a source has at
    // most one item per side.
    DeleteItem(sourceId, side);
    std::unique_ptr<CGameObject> copy = source->Clone();
    // A failed clone or link records nothing, and the unique_ptr deletes the clone.
    if (copy == nullptr || !Link(copy.get()))
        return false;
    CGameObject* object = copy.release();
    // The clone reports its events to this window, as ReceiveContentEvents arranges for loaded
    // content.
    object->SetEventReceiver(this);
    LayoutItem item;
    item.object = object;
    item.index = static_cast<i32>(m_items.size());
    (side ? item.locationSourceId : item.guiSourceId) = sourceId;
    m_items.push_back(item);
    ItemDictionary(side)[sourceId] = m_items.size() - 1;
    EnterSubtree(object, side);
    // Link already laid the grid out; this second pass runs with the new item in m_items.
    Relayout();
    return true;
}

bool CGUILayoutWindow::DeleteItem(u32 sourceId, bool side)
{
    const LayoutItem* item = FindItem(sourceId, side);
    if (sourceId == CRegistry::NoId || item == nullptr)
        return false;
    CGameObject* object = item->object;
    // The item's position is taken from its address in m_items before the erase.
    const size_t at = static_cast<size_t>(item - m_items.data());
    // The whole cloned subtree leaves the maps before the object is discarded, so no map keeps a
    // pointer to it.
    ForgetObjects(CGameObjectCollectVisitor::Collect(object));
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(at));
    // Items after the erased one shift down by one, so both item maps are rebuilt.
    RebuildItemDictionaries();
    object->SetEventReceiver(nullptr);
    DiscardGUIObject(object);
    Relayout();
    return true;
}

void CGUILayoutWindow::ClearItems()
{
    // The list is copied first because ForgetEverything empties m_items before the objects are
    // discarded.
    const std::vector<LayoutItem> items = m_items;
    ForgetEverything();
    for (const LayoutItem& item : items) {
        item.object->SetEventReceiver(nullptr);
        DiscardGUIObject(item.object);
    }
    Relayout();
}

bool CGUILayoutWindow::AddItemChild(u32 parentId, CGameObject* source, bool parentSide, bool childSide)
{
    // The parent must be an object tracked on parentSide. The clone's subtree is tracked on
    // childSide, and the grid is not laid out again.
    CGameObject* parent = FindObject(parentId, parentSide);
    if (source == nullptr || parent == nullptr)
        return false;
    std::unique_ptr<CGameObject> copy = source->Clone();
    // If the link fails, the unique_ptr deletes the clone.
    if (copy == nullptr || !parent->Link(copy.get()))
        return false;
    EnterSubtree(copy.release(), childSide);
    return true;
}

bool CGUILayoutWindow::DeleteItemChild(u32 parentId, u32 childId, bool parentSide, bool childSide)
{
    CGameObject* parent = FindObject(parentId, parentSide);
    CGameObject* child = FindObject(childId, childSide);
    // Only a direct child of that parent goes; an object listed under
    // another parent stays where it is.
    if (parent == nullptr || child == nullptr || child->GetParent() != parent)
        return false;
    // The child's subtree leaves the maps before disposal; because its parent is a tracked object
    // and not the content, m_items is not touched.
    ForgetObjects(CGameObjectCollectVisitor::Collect(child));
    DiscardGUIObject(child);
    return true;
}

bool CGUILayoutWindow::ClearItemChilds(u32 parentId, bool parentSide)
{
    CGameObject* parent = FindObject(parentId, parentSide);
    if (parent == nullptr)
        return false;
    // Collect lists the parent first, so erasing that entry keeps the parent tracked while
    // everything below it is forgotten.
    std::vector<CGameObject*> below = CGameObjectCollectVisitor::Collect(parent);
    below.erase(below.begin());
    ForgetObjects(below);
    DiscardGUIChildren(parent);
    return true;
}

// ------------------------------------------------------------------- input

std::string CGUILayoutWindow::FormatItemClickHandler(const std::string& handler, const std::string& name)
{
    std::string text = handler;
    // Only the first "{0}" is replaced, with the name as a quoted Lua string: handler select({0})
    // with name a"b gives select("a\"b").
    const size_t at = text.find("{0}");
    if (at != std::string::npos)
        text.replace(at, 3, LuaStringLiteral(name));
    return text;
}

void CGUILayoutWindow::OnChildEvent(CGameObject* sender, int code)
{
    CGUIScrollableWindow::OnChildEvent(sender, code);
    // The base handler sees every event. The item handler runs only for clicks from senders other
    // than the two scroll bars, and only when the handler text is not empty.
    if (sender == nullptr || sender == GetHorizontalBar() || sender == GetVerticalBar() || code != ChildEventClick
        || m_onItemClick.Get().empty())
        return;
    RunHandlerText(FormatItemClickHandler(m_onItemClick.Get(), sender->GetObjectName()));
}

// --------------------------------------------------------------- overrides

void CGUILayoutWindow::Refresh()
{
    CGUIScrollableWindow::Refresh();
    Relayout();
}

bool CGUILayoutWindow::Link(CGameObject* child)
{
    // Each successful link, including the clones added by AddItem, lays the grid out again.
    const bool linked = CGUIScrollableWindow::Link(child);
    if (linked)
        Relayout();
    return linked;
}

void CGUILayoutWindow::ReceiveContentEvents()
{
    // Children loaded from XML or from a stream are set to report their events to this window, as
    // AddItem does for its clones.
    for (CGameObject* child : GetContent()->GetChildren())
        child->SetEventReceiver(this);
}

bool CGUILayoutWindow::LoadXml(TiXmlElement* element)
{
    const bool loaded = CGUIScrollableWindow::LoadXml(element);
    if (loaded)
        ReceiveContentEvents();
    return loaded;
}

bool CGUILayoutWindow::SaveObjects(CStream* stream, const std::map<u32, CGameObject*>& objects)
{
    // The count is written first, then each tracked object as its ID and object path.
    if (!stream->WriteValue(static_cast<u32>(objects.size())))
        return false;
    for (const auto& [id, object] : objects) {
        if (!stream->WriteValue(id) || !stream->WriteString(object->GetObjectPath()))
            return false;
    }
    return true;
}

bool CGUILayoutWindow::Save(CStream* stream)
{
    // The order is the base window, the location objects, the GUI objects, then the item count and
    // each item's two source IDs. Load reads in this same order.
    if (!CGUIScrollableWindow::Save(stream) || !SaveObjects(stream, m_locationObjects)
        || !SaveObjects(stream, m_guiObjects) || !stream->WriteValue(static_cast<u32>(m_items.size())))
        return false;
    for (const LayoutItem& item : m_items) {
        if (!stream->WriteValue(item.locationSourceId) || !stream->WriteValue(item.guiSourceId))
            return false;
    }
    return true;
}

bool CGUILayoutWindow::LoadObjects(CStream* stream, bool side)
{
    u32 count = 0;
    if (!stream->ReadValue(count))
        return false;
    for (u32 i = 0; i < count; ++i) {
        u32 id = 0;
        std::string path;
        if (!stream->ReadValue(id) || !stream->ReadString(path))
            return false;
        // The path's first segment is dropped and the rest is looked up below the content, so
        // "a/b/c" is found as "b/c". A path without a slash fails the load.
        const size_t slash = path.find('/');
        if (slash == std::string::npos)
            return false;
        CGameObject* object = GetContent()->FindObjectByPath(path.substr(slash + 1));
        // The object found must not be the content itself, must still carry the saved ID and must
        // not be tracked already. Any mismatch fails the whole load.
        if (object == nullptr || object == GetContent() || IdOf(object) != id || m_objectSides.count(object) != 0)
            return false;
        ObjectDictionary(side)[id] = object;
        m_objectSides[object] = side;
        WatchCopies();
    }
    return true;
}

bool CGUILayoutWindow::Load(CStream* stream)
{
    // Loading starts from empty bookkeeping; a failed read returns with whatever was restored up
    // to that point.
    ForgetEverything();
    if (!CGUIScrollableWindow::Load(stream) || !LoadObjects(stream, LocationSide) || !LoadObjects(stream, GUISide))
        return false;
    u32 count = 0;
    if (!stream->ReadValue(count))
        return false;
    for (u32 i = 0; i < count; ++i) {
        u32 locationId = CRegistry::NoId;
        u32 guiId = CRegistry::NoId;
        if (!stream->ReadValue(locationId) || !stream->ReadValue(guiId))
            return false;
        // Exactly one of the two IDs must be set; a record with both or neither is rejected.
        if ((locationId != CRegistry::NoId) == (guiId != CRegistry::NoId))
            return false;
        const bool side = locationId != CRegistry::NoId;
        const u32 sourceId = side ? locationId : guiId;
        // The item's object is looked up in that side's object map under the source ID.
        CGameObject* object = FindObject(sourceId, side);
        // Each item is its own direct child of the content.
        if (object == nullptr || object->GetParent() != GetContent() || ItemDictionary(side).count(sourceId) != 0
            || std::any_of(m_items.begin(), m_items.end(),
                [object](const LayoutItem& item) { return item.object == object; }))
            return false;
        LayoutItem item;
        item.object = object;
        // Indexes follow the saved order of the items.
        item.index = static_cast<i32>(i);
        item.guiSourceId = guiId;
        item.locationSourceId = locationId;
        m_items.push_back(item);
        ItemDictionary(side)[sourceId] = m_items.size() - 1;
    }
    return true;
}

void CGUILayoutWindow::OnLoaded()
{
    // Content children restored from the stream get this window as their event receiver before the
    // base's loaded step runs.
    ReceiveContentEvents();
    CGUIScrollableWindow::OnLoaded();
}
