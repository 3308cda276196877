/*
 * Loads the cursor objects described in Cursors/Cursors.xml, keeps them by the hash of their
 * names, and draws one of them in place of the system pointer. Two slots decide which cursor is
 * shown: an object cursor set through SetCursor wins over the standard one named by
 * default_cursor. SelectActiveCursor moves the winner to the mouse and puts the previous cursor
 * back where it was. A watch on the objects in the slots calls LetGo when one of them goes away,
 * which empties every slot that holds it. The system pointer is shown only while no cursor object
 * is active, the cursor is visible and the mouse is inside.
 */
#include "scene/CCursorMan.h"

#include <algorithm>
#include <map>

#include <tinyxml.h>

#include "core/CInput.h"
#include "core/CMemoryStream.h"
#include "core/CStore.h"
#include "core/CStream.h"
#include "core/CXmlAttributeWatch.h"
#include "core/Panic.h"
#include "core/ParseXmlDocument.h"
#include "core/ReportMistake.h"
#include "core/Utils.h"
#include "core/XmlAttributes.h"
#include "platform/win32/windows.h"
#include "render/CMaterial.h"
#include "render/CRenderer.h"
#include "scene/CAnimationSet.h"
#include "scene/CCamera.h"
#include "scene/CGameObject.h"
#include "scene/CSprite.h"
#include "scene/GameObjectFactory.h"
#include "scene/GameObjectTypes.h"

// The first callback passes ended = true, which also forgets the active cursor; the second
// callback keeps it.
CCursorMan::CCursorMan()
    : m_watch([this](CGameObject* object) { LetGo(object, true); },
        [this](CGameObject* object) { LetGo(object, false); })
{
}

CCursorMan::~CCursorMan()
{
    ClearCursors();
}

bool CCursorMan::Init()
{
    return LoadCursors();
}

bool CCursorMan::LoadCursors()
{
    std::unique_ptr<CMemoryStream> stream(g_pStore != nullptr ? g_pStore->OpenStream("Cursors/Cursors.xml") : nullptr);
    if (stream == nullptr) {
        Panic("Cursor.xml not found");
        return false;
    }
    // The buffer is copied into a string of exactly GetSize bytes, so it needs no terminating
    // zero.
    return LoadCursorsFromText(std::string(reinterpret_cast<const char*>(stream->GetBuffer()), stream->GetSize()));
}

bool CCursorMan::LoadCursorsFromText(const std::string& text)
{
    TiXmlDocument document;
    const bool parsed = ParseXmlDocument(document, text.data(), static_cast<u32>(text.size()), "Cursors/Cursors.xml");
    TiXmlElement* root = document.RootElement();
    // A document without any element is as unusable as one that fails to
    // parse. Start-up ends when this fails, so the author is told which file
    // to mend.
    if (!parsed || root == nullptr) {
        Panic("Error parsing Cursors/Cursors.xml");
        return false;
    }
    // The old cursors are dropped only after the document has parsed with a root; a missing LAYER
    // found below then leaves no cursors at all.
    ClearCursors();
    // An attribute that nothing reads (default_cursr) is told, on the root
    // and on its LAYER, which takes none.
    std::string defaultCursor;
    CXmlAttributeWatch::ReadAndReportUnread(root,
        [&] { defaultCursor = ReadStringAttribute(root, "default_cursor", ""); });
    TiXmlElement* layer = root->FirstChildElement("LAYER");
    if (layer == nullptr) {
        Panic("No LAYER in Cursors/Cursors.xml");
        return false;
    }
    // The LAYER reads no attributes, so every attribute it carries is reported.
    CXmlAttributeWatch::ReadAndReportUnread(layer, [] {});
    // The line of each cursor's first entry, for a later one of its name,
    // which replaces it.
    std::map<u32, int> firstAt;
    // The entry of the default cursor, the last of its name.
    const TiXmlElement* defaultEntry = nullptr;
    for (TiXmlElement* element = layer->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        // An unknown tag is reported and skipped; an object whose LoadXml fails is dropped without
        // a report here.
        std::unique_ptr<CGameObject> object = CreateGameObjectByTag(element->ValueStr());
        if (object == nullptr) {
            ReportMistake(XmlPlace(element), "unknown element <" + element->ValueStr() + ">", "skipped");
            continue;
        }
        if (!object->LoadXml(element))
            continue;
        object->ResolveReferences();
        // emplace keeps the line of the first entry of a name, so every later duplicate reports
        // that first line, while KeepCursor lets the latest entry win.
        const auto first = firstAt.emplace(NameHash(object->GetObjectName()), element->Row());
        if (!first.second) {
            ReportMistake(XmlPlace(element),
                "second cursor named \"" + object->GetObjectName() + "\", first at line "
                    + std::to_string(first.first->second),
                "this one used");
        }
        // The last entry with the default name is remembered, which matches the cursor that
        // KeepCursor ends up keeping.
        if (!defaultCursor.empty() && object->GetObjectName() == defaultCursor)
            defaultEntry = element;
        KeepCursor(std::move(object));
    }
    // Only the first layer is read: a cursor of a later one is not there
    // when an object names it.
    for (TiXmlElement* later = layer->NextSiblingElement("LAYER"); later != nullptr;
         later = later->NextSiblingElement("LAYER")) {
        std::string cursors;
        for (TiXmlElement* element = later->FirstChildElement(); element != nullptr;
             element = element->NextSiblingElement())
            cursors += (cursors.empty() ? "" : ", ") + XmlElementWithName(element);
        ReportMistake(XmlPlace(later), "second <LAYER> in <" + root->ValueStr() + ">: only the first is read",
            cursors.empty() ? std::string("ignored") : "ignored, and with it " + cursors);
    }
    CGameObject* standard = FindCursor(defaultCursor);
    // A default that names no kept cursor is reported only when one was given at all.
    if (standard == nullptr && !defaultCursor.empty())
        ReportMistake(XmlPlace(root), "default_cursor \"" + defaultCursor + "\" names no cursor of the <LAYER>",
            "the system pointer shown");
    ReportPlainStandardCursor(standard, defaultEntry);
    SetStandardCursor(standard);
    return true;
}

void CCursorMan::ReportPlainStandardCursor(CGameObject* standard, const TiXmlElement* entry)
{
    // A sprite that names no texture, in the plain white, is a white
    // rectangle; one with animations may take its textures from them.
    if (standard == nullptr || entry == nullptr || standard->GetTypeId() != TypeIdSprite
        || standard->GetAnimationSet().GetCount() != 0)
        return;
    CMaterial* material = static_cast<CSprite*>(standard)->GetDefaultMaterial();
    if (material == nullptr || !material->GetTextureProperty().Get().empty()
        || material->GetColor() != Color(255, 255, 255, 255))
        return;
    ReportMistake(XmlPlace(entry), "default cursor " + XmlElementWithName(entry) + " without default_texture",
        "drawn as a white rectangle");
}

void CCursorMan::KeepCursor(std::unique_ptr<CGameObject> object)
{
    const u32 key = NameHash(object->GetObjectName());
    auto found = m_cursors.find(key);
    // A later cursor with the same name replaces the one already kept.
    if (found != m_cursors.end()) {
        // The object being replaced leaves both slots through its
        // de-initialisation while it is deleted.
        std::unique_ptr<CGameObject> old = std::move(found->second);
        m_cursors.erase(found);
        old.reset();
    }
    m_cursors[key] = std::move(object);
}

CGameObject* CCursorMan::FindCursor(const std::string& name) const
{
    const auto found = m_cursors.find(NameHash(name));
    return found != m_cursors.end() ? found->second.get() : nullptr;
}

bool CCursorMan::IsCursorObject(const CGameObject* object) const
{
    // True only when the object is the very one kept under its own name, not just any object that
    // bears a kept name.
    return object != nullptr && FindCursor(object->GetObjectName()) == object;
}

void CCursorMan::SetCursor(CGameObject* object)
{
    // The old object is unwatched while it still sits in its slot, so the watch can tell whether
    // the other slot still holds it.
    UnwatchObject(m_objectCursor);
    m_objectCursor = object;
    WatchObject(object);
    SelectActiveCursor();
}

void CCursorMan::SetStandardCursor(CGameObject* object)
{
    UnwatchObject(m_standardCursor);
    m_standardCursor = object;
    WatchObject(object);
    SelectActiveCursor();
}

void CCursorMan::SetVisible(bool visible)
{
    m_visible = visible;
    UpdateSystemCursor();
}

void CCursorMan::WatchObject(CGameObject* object)
{
    // The slots, which now hold the object, are what the watch listens to.
    if (object != nullptr)
        m_watch.Watch({m_objectCursor, m_standardCursor});
}

void CCursorMan::UnwatchObject(CGameObject* object)
{
    if (object == nullptr)
        return;
    // The slots as they are once one slot holding the object lets go of it:
    // an object in both slots is still listened to.
    std::vector<CGameObject*> held{m_objectCursor, m_standardCursor};
    const auto slot = std::find(held.begin(), held.end(), object);
    if (slot != held.end())
        *slot = nullptr;
    m_watch.Watch(held);
}

void CCursorMan::LetGo(CGameObject* object, bool ended)
{
    // With ended false the active cursor stays set, so SelectActiveCursor still puts it back at
    // its saved position before choosing another.
    if (ended && object == m_activeCursor)
        m_activeCursor = nullptr;
    if (object == m_objectCursor) {
        UnwatchObject(object);
        m_objectCursor = nullptr;
    }
    if (object == m_standardCursor) {
        UnwatchObject(object);
        m_standardCursor = nullptr;
    }
    SelectActiveCursor();
}

Vector2 CCursorMan::MouseViewportPoint()
{
    if (g_pInput == nullptr || g_pRenderer == nullptr)
        return Vector2();
    const GameViewport& viewport = g_pRenderer->GetViewport();
    // Worked out wide, so that no cursor position overflows.
    const i64 x = static_cast<i64>(g_pInput->GetCursorX()) - static_cast<i64>(viewport.x);
    const i64 y = static_cast<i64>(g_pInput->GetCursorY()) - static_cast<i64>(viewport.y);
    // The point is relative to the viewport's top-left corner, which is the form that
    // CCamera::ScreenToWorld takes.
    return Vector2(static_cast<float>(x), static_cast<float>(y));
}

Vector2 CCursorMan::MouseWorldPoint()
{
    // Without input, renderer or camera the point is (0, 0).
    if (g_pInput == nullptr || g_pRenderer == nullptr || g_pRenderer->GetCamera() == nullptr)
        return Vector2();
    return g_pRenderer->GetCamera()->ScreenToWorld(MouseViewportPoint());
}

void CCursorMan::SelectActiveCursor()
{
    // The cursor being replaced gets back the position it had before it became active, and the new
    // cursor's own position is saved for the same purpose.
    if (m_activeCursor != nullptr)
        m_activeCursor->SetPosition(m_savedPosition);
    m_activeCursor = m_objectCursor != nullptr ? m_objectCursor : m_standardCursor;
    if (m_activeCursor != nullptr) {
        m_savedPosition = m_activeCursor->GetPosition();
        m_activeCursor->SetPosition(MouseWorldPoint());
    }
    UpdateSystemCursor();
}

void CCursorMan::UpdateSystemCursor()
{
    // Outside the window the system pointer stays as OnMouseLeave left it.
    if (g_pInput == nullptr || !g_pInput->IsInside())
        return;
    ShowSystemCursor(m_activeCursor == nullptr && m_visible);
}

void CCursorMan::ShowSystemCursor(bool show)
{
    // ShowCursor keeps a display counter in Windows, so it is called only on a real change, which
    // keeps each show paired with one hide.
    if (show == m_systemCursorShown)
        return;
    m_systemCursorShown = show;
    ShowCursor(show ? TRUE : FALSE);
}

void CCursorMan::OnMouseMove()
{
    if (m_activeCursor != nullptr)
        m_activeCursor->SetPosition(MouseWorldPoint());
}

void CCursorMan::OnMouseEnter()
{
    UpdateSystemCursor();
}

void CCursorMan::OnMouseLeave()
{
    // Outside the game area the system pointer is always shown, whatever cursor is active.
    ShowSystemCursor(true);
}

bool CCursorMan::ShowsCursorObject() const
{
    // A cursor object that is hidden, outside the window or without input is neither updated nor
    // drawn.
    return m_activeCursor != nullptr && m_visible && g_pInput != nullptr && g_pInput->IsInside();
}

void CCursorMan::Update()
{
    if (ShowsCursorObject())
        m_activeCursor->UpdateAll();
}

void CCursorMan::Draw()
{
    if (ShowsCursorObject())
        m_activeCursor->Render();
}

void CCursorMan::ClearCursors()
{
    // The slots are emptied first, which puts the active cursor back at its saved position and
    // updates the watch before any object is deleted.
    SetStandardCursor(nullptr);
    SetCursor(nullptr);
    // Taken out of the dictionary first: deleting a cursor object must not
    // find itself still kept.
    std::map<u32, std::unique_ptr<CGameObject>> cursors;
    cursors.swap(m_cursors);
    cursors.clear();
}

bool CCursorMan::Save(CStream* stream)
{
    // Record: u32 count, then for each cursor its type id and record, then the visible and locked
    // bytes and the names of the standard and object cursors.
    if (stream == nullptr || !stream->WriteValue(static_cast<u32>(m_cursors.size())))
        return false;
    for (auto& entry : m_cursors) {
        const u32 typeId = static_cast<u32>(entry.second->GetTypeId());
        if (!stream->WriteValue(typeId) || !entry.second->Serialize(stream))
            return false;
    }
    const u8 visible = m_visible ? 1 : 0;
    const u8 locked = m_locked ? 1 : 0;
    // A slot that holds an object which is not a kept cursor is saved as an empty name.
    const std::string standardName = IsCursorObject(m_standardCursor) ? m_standardCursor->GetObjectName() : "";
    const std::string objectName = IsCursorObject(m_objectCursor) ? m_objectCursor->GetObjectName() : "";
    return stream->WriteValue(visible) && stream->WriteValue(locked) && stream->WriteString(standardName)
        && stream->WriteString(objectName);
}

bool CCursorMan::Load(CStream* stream)
{
    // Everything is cleared first; a failure part way leaves the cursors read so far, with both
    // slots empty.
    ClearCursors();
    u32 count = 0;
    if (stream == nullptr || !stream->ReadValue(count))
        return false;
    for (u32 i = 0; i < count; ++i) {
        u32 typeId = 0;
        if (!stream->ReadValue(typeId))
            return false;
        std::unique_ptr<CGameObject> object = CreateGameObjectByTypeId(static_cast<i32>(typeId));
        if (object == nullptr || !object->Deserialize(stream))
            return false;
        KeepCursor(std::move(object));
    }
    u8 visible = 0;
    u8 locked = 0;
    std::string standardName;
    std::string objectName;
    if (!stream->ReadValue(visible) || !stream->ReadValue(locked) || !stream->ReadString(standardName)
        || !stream->ReadString(objectName))
        return false;
    m_visible = visible != 0;
    m_locked = locked != 0;
    // The slots are restored by name only after every cursor exists; a name that finds no cursor
    // leaves its slot empty.
    SetStandardCursor(FindCursor(standardName));
    SetCursor(FindCursor(objectName));
    return true;
}
