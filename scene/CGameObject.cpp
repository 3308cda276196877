#include "scene/CGameObject.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <tinyxml.h>

#include "core/CMistakePlace.h"
#include "core/CRegistry.h"
#include "core/CStream.h"
#include "core/CXmlAttributeWatch.h"
#include "core/CXmlPlaceScope.h"
#include "core/Panic.h"
#include "core/ReportMistake.h"
#include "core/Utils.h"
// Included from a higher floor: objects find the cursor manager through the GUI
// manager that owns it, and their hint texts in the text manager. Each is
// reached from one function below; no owner on this floor or lower holds
// either without a new global.
#include "gui/CGUIMan.h"
#include "render/CRenderer.h"
#include "render/CTextMan.h"
#include "scene/AnimationFactory.h"
#include "scene/CAnimation.h"
#include "scene/CAnimationMan.h"
#include "scene/CAnimationSet.h"
#include "scene/CAttachedAnimations.h"
#include "scene/CGameObjectVisitor.h"
#include "scene/CMaterialChangedAnimationVisitor.h"
#include "scene/CPolyObject.h"
#include "scene/GameObjectFactory.h"
#include "scene/GameObjectTypes.h"
#include "scene/IGameObjectListener.h"
#include "scene/RecordDepthGuard.h"
#include "scene/ScriptHandler.h"

namespace {
// ---------------------------------------------------------------------------
// The services a game object asks of its neighbours. Each is reached from
// here alone, so wiring one up touches a single place.

// The cursor manager, a member of the GUI manager; none before the GUI
// manager exists (no cursor then resolves and hovering changes nothing).
CCursorMan* CursorMan()
{
    return g_pGUIMan != nullptr ? &g_pGUIMan->GetCursorMan() : nullptr;
}
CGameObject* FindCursorObject(const std::string& name)
{
    return CursorMan() != nullptr ? CursorMan()->FindCursor(name) : nullptr;
}
bool IsCursorLocked()
{
    return CursorMan() != nullptr && CursorMan()->IsLocked();
}
CGameObject* GetObjectCursor()
{
    return CursorMan() != nullptr ? CursorMan()->GetCursor() : nullptr;
}
void SetObjectCursor(CGameObject* cursorObject)
{
    if (CursorMan() != nullptr)
        CursorMan()->SetCursor(cursorObject);
}

// The localised text of an ID; none when the text manager lacks it.
WString FindLocaleText(const std::string& id)
{
    return g_pTextMan != nullptr ? g_pTextMan->FindText(id) : WString();
}

// Registers an animation with the animation manager, when there is one.
void RegisterAnimation(CAnimation* animation)
{
    if (g_pAnimationMan != nullptr && animation != nullptr)
        g_pAnimationMan->GetRegistry().Add(animation);
}

// The path of the object an element describes, from the names of the
// element and every element around it that carries one ("hall/layer/door"):
// the path scripts will know it by, before the objects are joined into their
// tree. An element without a name adds nothing, and the names above it
// still count: the file's own <PACK> or <GUI>, and an object left unnamed,
// so that a line about the children of a layer without a name still names
// the location ("hall"). No script's path reaches below an unnamed object
// (a path's empty parts are skipped); the names are the ones to look for in
// the file.
std::string XmlObjectPath(const TiXmlElement* element)
{
    std::string path;
    for (const TiXmlNode* node = element; node != nullptr; node = node->Parent()) {
        const TiXmlElement* named = node->ToElement();
        const char* name = named != nullptr ? named->Attribute("name") : nullptr;
        if (name == nullptr)
            continue;
        path = path.empty() ? std::string(name) : std::string(name) + "/" + path;
    }
    return path;
}

// Whether the element name is that of a kind of object (the file's <PACK>
// or <GUI> is none).
bool IsObjectTag(const std::string& tag)
{
    for (i32 id = 0; const GameObjectTypeInfo* info = FindGameObjectType(id); ++id) {
        if (*info->typeName == tag)
            return true;
    }
    return false;
}

// Whether the element or one above it is an object without a name: a path
// goes from name to name, so none reaches the objects below it.
bool UnderUnnamedObject(const TiXmlElement* element)
{
    for (const TiXmlNode* node = element; node != nullptr; node = node->Parent()) {
        const TiXmlElement* above = node->ToElement();
        if (above == nullptr || !IsObjectTag(above->ValueStr()))
            continue;
        const char* name = above->Attribute("name");
        if (name == nullptr || *name == '\0')
            return true;
    }
    return false;
}

// The objects whose records are being read on this thread, outermost first:
// a child's parent is not yet linked to its own parent while it loads, so
// its path is taken from here.
std::vector<const CGameObject*>& LoadingObjects()
{
    thread_local std::vector<const CGameObject*> loading;
    return loading;
}

// The path of the object: through the records being read when it is the
// innermost of them, else through its parents.
std::string PathOf(const CGameObject* object)
{
    const std::vector<const CGameObject*>& loading = LoadingObjects();
    if (loading.empty() || loading.back() != object)
        return object->GetObjectPath();
    std::string path;
    for (const CGameObject* outer : loading)
        path += (path.empty() ? "" : "/") + outer->GetObjectName();
    return path;
}
} // namespace

CGameObject::CGameObject(const std::string& name)
    : m_animations(std::make_unique<CAnimationSet>(this, nullptr)),
      m_attached(std::make_unique<CAttachedAnimations>(this)),
      m_name("name", name, ""),
      m_position("position", Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), this,
          static_cast<CProperty::ChangedCallback>(&CGameObject::OnTransformChanged)),
      m_angle("angle", 0.0f, 0.0f, this, static_cast<CProperty::ChangedCallback>(&CGameObject::OnTransformChanged)),
      m_scale("scale", Vector2(1.0f, 1.0f), Vector2(1.0f, 1.0f), this,
          static_cast<CProperty::ChangedCallback>(&CGameObject::OnTransformChanged)),
      m_size("size", Vector2(100.0f, 100.0f), Vector2(1.0f, 1.0f), this,
          static_cast<CProperty::ChangedCallback>(&CGameObject::OnRectChanged)),
      m_pivot("pivot", Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), this,
          static_cast<CProperty::ChangedCallback>(&CGameObject::OnRectChanged)),
      m_visible("visible", true, true),
      m_nearThanParent("near_than_parent", true, true),
      m_clickAlways("click_always", false, false),
      m_onClick("on_click", "", ""),
      m_onRightClick("on_right_click", "", ""),
      m_onMouseDown("on_mouse_down", "", ""),
      m_onMouseUp("on_mouse_up", "", ""),
      m_onMouseEnter("on_mouse_enter", "", ""),
      m_onMouseLeave("on_mouse_leave", "", ""),
      m_onUpdate("on_update", "", ""),
      m_onSaveState("on_savestate", "", ""),
      m_onLoadState("on_loadstate", "", ""),
      m_luaHandlersEnabled("lua_handlers_enabled", true, true),
      m_cursor("cursor", "", "", this, static_cast<CProperty::ChangedCallback>(&CGameObject::OnCursorChanged)),
      m_hintText("hint_text", WString(), WString(), this, nullptr,
          static_cast<CWStringProperty::Setter>(&CGameObject::OnHintTextSet)),
      m_hintTextId("hint_text_id", "", "", this, nullptr,
          static_cast<CStringProperty::Setter>(&CGameObject::OnHintTextIdSet))
{
    CProperty* const properties[] = {&m_name, &m_position, &m_angle, &m_scale, &m_size, &m_pivot, &m_visible,
        &m_nearThanParent, &m_clickAlways, &m_onClick, &m_onRightClick, &m_onMouseDown, &m_onMouseUp, &m_onMouseEnter,
        &m_onMouseLeave, &m_onUpdate, &m_onSaveState, &m_onLoadState, &m_luaHandlersEnabled, &m_cursor, &m_hintText,
        &m_hintTextId};
    for (CProperty* property : properties)
        m_properties.AddProperty(property);
}

CGameObject::~CGameObject()
{
    DoDeInit();
    // No pointer to the object may outlive it: whoever still listens hears
    // of its end. A listener may unsubscribe itself or others as it is told;
    // one that has left is not told. One that subscribes while the others
    // are told (a holder taking the object up again) is told in turn.
    std::vector<IGameObjectListener*> told;
    for (;;) {
        const auto next = std::find_if(m_listeners.begin(), m_listeners.end(),
            [&told](const IGameObjectListener* listener) {
                return std::find(told.begin(), told.end(), listener) == told.end();
            });
        if (next == m_listeners.end())
            break;
        IGameObjectListener* listener = *next;
        listener->OnGameObjectEnd(this);
        // One that stays subscribed has heard all it will hear.
        if (IsListening(listener))
            told.push_back(listener);
    }
    // The property set touches its properties when it goes; it lets go of
    // them here, while they still exist.
    m_properties.Clear();
    if (m_parent != nullptr)
        m_parent->RemoveChild(this);
    const std::vector<CGameObject*> children = m_children;
    for (CGameObject* child : children)
        delete child;
    m_children.clear();
    m_childDictionary.clear();
    // The animations go while the attached list they may be on still exists.
    m_animations.reset();
    m_attached.reset();
}

// --------------------------------------------------------------- lifecycle

void CGameObject::DoDeInit()
{
    if (m_deInitialised)
        return;
    DeInit();
    m_deInitialised = true;
    // The active animations let go of the object while all of it still
    // exists (a move animation puts its property back as it goes).
    const std::list<CAnimation*> active = m_attached->GetActive();
    for (CAnimation* animation : active)
        animation->MakeInactive();
}

void CGameObject::DeInit()
{
    if (m_deInitialised)
        Panic("Invalid DoDeInit() call");
    // A listener may unsubscribe itself or others as it is told, or go
    // altogether; one that has left is not told.
    const std::vector<IGameObjectListener*> listeners = m_listeners;
    for (IGameObjectListener* listener : listeners) {
        if (IsListening(listener))
            listener->OnGameObjectDeInit(this);
    }
}

void CGameObject::OnPropertyChanged(CProperty* /*property*/) {}

void CGameObject::Refresh()
{
    UpdateLocalRect();
    UpdateLocalTransform();
    const std::string id = m_hintTextId.Get();
    OnHintTextIdSet(&m_hintTextId, id);
}

const std::string& CGameObject::GetTypeName() const
{
    return GameObjectTypeName::Object;
}

// -------------------------------------------------------------- transforms

void CGameObject::UpdateLocalTransform()
{
    m_localMatrix = MakeScaleMatrix(m_scale.Get()) * MakeRotationMatrix(m_angle.Get())
        * MakeTranslationMatrix(m_position.Get());
    UpdateWorldTransform();
}

void CGameObject::UpdateWorldTransform()
{
    m_worldMatrix = m_localMatrix * m_parentWorldMatrix;
    UpdateWorldBounds();
    for (CGameObject* child : m_children)
        child->SetParentTransform(m_worldMatrix);
}

void CGameObject::UpdateLocalRect()
{
    const Vector2 half = m_size.Get() * 0.5f;
    const Vector2 pivot = m_pivot.Get();
    m_localRect = RectF(-half.x - pivot.x, -half.y - pivot.y, half.x - pivot.x, half.y - pivot.y);
    UpdateWorldBounds();
}

void CGameObject::UpdateWorldBounds()
{
    m_worldBounds = m_localRect;
    if (!(m_localRect.right < m_localRect.left) && !(m_localRect.bottom < m_localRect.top))
        m_worldBounds.Transform(m_worldMatrix);
}

void CGameObject::SetParentTransform(const Matrix3& parentWorld)
{
    m_parentWorldMatrix = parentWorld;
    UpdateWorldTransform();
}

void CGameObject::OnTransformChanged(CProperty* property)
{
    UpdateLocalTransform();
    OnPropertyChanged(property);
}

void CGameObject::OnRectChanged(CProperty* property)
{
    UpdateLocalRect();
    OnPropertyChanged(property);
}

// ------------------------------------------------------- cursor and hint

void CGameObject::OnCursorChanged(CProperty* /*property*/)
{
    m_cursorObject.Set(FindCursorObject(m_cursor.Get()));
    if (m_cursorObject.Get() == nullptr) {
        ReportMissingCursor();
        m_cursor.SetValue("");
    }
}

void CGameObject::ReportMissingCursor() const
{
    if (!m_cursor.Get().empty() && CursorMan() != nullptr)
        ReportMistake(CXmlPlaceScope::Current(),
            "cursor \"" + m_cursor.Get() + "\" of \"" + GetObjectName() + "\" is not in Cursors/Cursors.xml",
            "the standard cursor shown");
}

void CGameObject::OnHintTextSet(CProperty* /*property*/, const WString& text)
{
    m_hintText.SetValue(text);
    m_hintTextId.SetValue("");
    m_shownHintText = text;
}

void CGameObject::OnHintTextIdSet(CProperty* /*property*/, const std::string& id)
{
    const WString found = FindLocaleText(id);
    if (!found.empty()) {
        m_hintTextId.SetValue(id);
        m_hintText.SetValue(WString());
        m_shownHintText = found;
    } else {
        // Named like a text control's text_id: by the element being read,
        // else by the script line that set it (object.setHintTextID).
        if (!id.empty() && !(g_pTextMan != nullptr && g_pTextMan->TellIfLocaleTableMissing("\"" + id + "\"")))
            ReportMistake(CMistakePlace::OfValue(),
                "hint_text_id \"" + id + "\" of \"" + GetObjectName() + "\" names no string",
                m_hintText.Get().empty() ? "no hint" : "its hint_text shown");
        m_shownHintText = m_hintText.Get();
        m_hintTextId.SetValue("");
    }
}

void CGameObject::SetCursor(CGameObject* cursorObject)
{
    m_cursorObject.Set(cursorObject);
    if (m_hovered && cursorObject != nullptr && !IsCursorLocked()) {
        if (!m_cursorShown)
            m_savedObjectCursor.Set(GetObjectCursor());
        SetObjectCursor(cursorObject);
        m_shownCursor.Set(cursorObject);
        m_cursorShown = true;
    }
    m_cursor.SetValue(cursorObject != nullptr ? cursorObject->GetObjectName() : std::string());
}

void CGameObject::OnMaterialChanged(CMaterial* oldMaterial, CMaterial* newMaterial)
{
    CMaterialChangedAnimationVisitor visitor(oldMaterial, newMaterial);
    m_animations->AcceptAll(visitor);
}

// -------------------------------------------------------------------- tree

bool CGameObject::HasChild(const CGameObject* child) const
{
    return std::find(m_children.begin(), m_children.end(), child) != m_children.end();
}

bool CGameObject::AddChild(CGameObject* child, CGameObject* before)
{
    // A child listed twice would be destroyed twice.
    if (child == nullptr || child == this || HasChild(child))
        return false;
    child->SetParentTransform(m_worldMatrix);
    const u32 key = NameHash(child->GetObjectName());
    if (m_childDictionary.count(key) != 0) {
        // The box names neither object: the XML reader has told the author
        // which, where it reads a file; a script or a saved game is told here.
        if (CXmlPlaceScope::CurrentElement() == nullptr) {
            const std::string name = child->GetObjectName();
            const std::string parent = PathOf(this);
            ReportMistake(CMistakePlace::OfAddedObject(), "second object named \"" + name + "\" in \"" + parent + "\"",
                "both kept; \"" + parent + "/" + name + "\" finds this one");
        }
        Panic("Dict error");
    }
    m_childDictionary[key] = child;
    auto at = before != nullptr ? std::find(m_children.begin(), m_children.end(), before) : m_children.end();
    m_children.insert(at, child);
    ++m_childListVersion;
    return true;
}

bool CGameObject::RemoveChild(CGameObject* child)
{
    if (child == nullptr)
        return false;
    const auto at = std::find(m_children.begin(), m_children.end(), child);
    if (at == m_children.end())
        return false;
    m_children.erase(at);
    const auto entry = m_childDictionary.find(NameHash(child->GetObjectName()));
    const bool listedUnderName = entry != m_childDictionary.end() && entry->second == child;
    if (entry != m_childDictionary.end())
        m_childDictionary.erase(entry);
    // A child renamed since it was added is still listed under its old
    // name; that entry must not outlive it.
    if (!listedUnderName)
        std::erase_if(m_childDictionary, [child](const auto& item) { return item.second == child; });
    ++m_childListVersion;
    return true;
}

bool CGameObject::AttachChild(CGameObject* child)
{
    // An object owned by another parent must be detached from it first.
    if (child != nullptr && child->m_parent != nullptr && child->m_parent != this)
        return false;
    if (!AddChild(child, nullptr))
        return false;
    child->m_parent = this;
    return true;
}

bool CGameObject::DetachChild(CGameObject* child)
{
    if (!RemoveChild(child))
        return false;
    child->m_parent = nullptr;
    return true;
}

void CGameObject::DeleteAllChildren()
{
    const std::vector<CGameObject*> children = m_children;
    for (CGameObject* child : children)
        delete child;
    m_children.clear();
    m_childDictionary.clear();
    ++m_childListVersion;
}

void CGameObject::BringToFront()
{
    if (m_parent != nullptr && m_parent->RemoveChild(this))
        m_parent->AddChild(this, nullptr);
}

void CGameObject::SendToBack()
{
    if (m_parent != nullptr && m_parent->RemoveChild(this)) {
        m_parent->m_children.insert(m_parent->m_children.begin(), this);
        m_parent->m_childDictionary[NameHash(GetObjectName())] = this;
        ++m_parent->m_childListVersion;
    }
}

void CGameObject::SetDepth(CGameObject* before)
{
    if (m_parent != nullptr && m_parent->RemoveChild(this))
        m_parent->AddChild(this, before);
}

bool CGameObject::SetParent(CGameObject* newParent)
{
    if (newParent == m_parent || newParent == this || (newParent != nullptr && newParent->IsDescendantOf(this)))
        return false;
    if (m_parent != nullptr)
        m_parent->DetachChild(this);
    if (newParent != nullptr)
        newParent->AttachChild(this);
    return true;
}

bool CGameObject::IsDescendantOf(const CGameObject* object) const
{
    for (const CGameObject* ancestor = m_parent; ancestor != nullptr; ancestor = ancestor->m_parent) {
        if (ancestor == object)
            return true;
    }
    return false;
}

bool CGameObject::Link(CGameObject* child)
{
    if (child == nullptr)
        return false;
    const Matrix3 oldParentWorld = child->m_parentWorldMatrix;
    if (!child->SetParent(this))
        return false;

    const Vector2 worldPosition = child->GetPosition() * oldParentWorld;
    Matrix3 oldLinear = oldParentWorld;
    oldLinear.m[2][0] = 0.0f;
    oldLinear.m[2][1] = 0.0f;
    const float angle = child->GetAngle();
    const Vector2 worldDirection = Vector2(std::cos(angle), std::sin(angle)) * oldLinear;

    Matrix3 inverse = child->m_parentWorldMatrix;
    // A parent squashed to nothing has no inverse: the child keeps its values.
    if (!inverse.Invert())
        return true;
    const Vector2 position = worldPosition * inverse;
    Matrix3 inverseLinear = inverse;
    inverseLinear.m[2][0] = 0.0f;
    inverseLinear.m[2][1] = 0.0f;
    Vector2 direction = worldDirection * inverseLinear;
    direction.Normalize();
    child->SetPosition(position);
    child->SetAngle(std::atan2(direction.y, direction.x));
    return true;
}

void CGameObject::SetUniqueName(const std::vector<CGameObject*>& siblings)
{
    const auto taken = [&](const std::string& name) {
        for (const CGameObject* sibling : siblings) {
            if (sibling != this && sibling != nullptr && sibling->GetObjectName() == name)
                return true;
        }
        return false;
    };
    const std::string name = GetObjectName();
    if (!taken(name))
        return;
    for (int i = 0; i < 10000; ++i) {
        std::string candidate = Format("%s_%i", name.c_str(), i);
        if (!taken(candidate)) {
            SetObjectName(candidate);
            return;
        }
    }
    Panic("Could not set the unique name");
}

std::string CGameObject::GetObjectPath() const
{
    std::string path = GetObjectName();
    for (const CGameObject* ancestor = m_parent; ancestor != nullptr; ancestor = ancestor->m_parent)
        path = ancestor->GetObjectName() + "/" + path;
    return path;
}

CGameObject* CGameObject::FindChild(const std::string& name) const
{
    const auto found = m_childDictionary.find(NameHash(name));
    return found != m_childDictionary.end() ? found->second : nullptr;
}

CGameObject* CGameObject::FindObjectByPath(const std::string& path) const
{
    std::vector<std::string> pieces;
    SplitString(path, '/', pieces);
    const CGameObject* current = this;
    for (const std::string& piece : pieces) {
        current = current->FindChild(piece);
        if (current == nullptr)
            return nullptr;
    }
    return const_cast<CGameObject*>(current);
}

void CGameObject::Accept(CGameObjectVisitor& visitor)
{
    visitor.Visit(this);
    for (CGameObject* child : m_children)
        child->Accept(visitor);
}

void CGameObject::AddListener(IGameObjectListener* listener)
{
    m_listeners.push_back(listener);
}

void CGameObject::RemoveListener(IGameObjectListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

bool CGameObject::IsListening(const IGameObjectListener* listener) const
{
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

// ------------------------------------------------------------- hit tests

Quad CGameObject::GetWorldQuad() const
{
    Quad quad(m_localRect);
    quad.Transform(m_worldMatrix);
    return quad;
}

bool CGameObject::HitTest(const Vector2& point)
{
    if (!m_worldBounds.Contains(point))
        return false;
    Matrix3 inverse = m_worldMatrix;
    if (!inverse.Invert())
        return false;
    return m_localRect.Contains(point * inverse);
}

bool CGameObject::Contains(CGameObject* other)
{
    return other != nullptr && other->IsInsideRectObject(this);
}

bool CGameObject::Intersects(CGameObject* other)
{
    return other != nullptr && other->IntersectsRectObject(this);
}

bool CGameObject::IsInsideRectObject(CGameObject* object)
{
    return object != nullptr && GetWorldQuad().ContainsQuad(object->GetWorldQuad());
}

bool CGameObject::IsInsidePolygon(CPolyObject* polygon)
{
    return polygon != nullptr && polygon->AreVerticesInsideRectOf(this);
}

bool CGameObject::IntersectsRectObject(CGameObject* object)
{
    return object != nullptr && GetWorldQuad().Intersects(object->GetWorldQuad());
}

bool CGameObject::IntersectsPolygon(CPolyObject* polygon)
{
    if (polygon == nullptr)
        return false;
    return IsInsidePolygon(polygon) || polygon->IsInsideRectObject(this) || polygon->CrossesRectOf(this);
}

CGameObject* CGameObject::FindObjectAt(const Vector2& point)
{
    if (!m_visible.Get())
        return nullptr;
    CGameObject* result = nullptr;
    for (CGameObject* child : m_children) {
        if (!child->IsNearThanParent()) {
            if (CGameObject* hit = child->FindObjectAt(point))
                result = hit;
        }
    }
    if (HitTest(point))
        result = this;
    for (CGameObject* child : m_children) {
        if (child->IsNearThanParent()) {
            if (CGameObject* hit = child->FindObjectAt(point))
                result = hit;
        }
    }
    return result;
}

void CGameObject::CollectObjectsAt(const Vector2& point, std::vector<CGameObject*>& list)
{
    if (!m_visible.Get())
        return;
    for (CGameObject* child : m_children) {
        if (!child->IsNearThanParent())
            child->CollectObjectsAt(point, list);
    }
    if (HitTest(point))
        list.push_back(this);
    for (CGameObject* child : m_children) {
        if (child->IsNearThanParent())
            child->CollectObjectsAt(point, list);
    }
}

// ------------------------------------------------------------------ input

void CGameObject::RunHandler(const std::string& handler)
{
    if (!handler.empty())
        RunHandlerText(FormatHandlerText(handler, GetId()));
}

bool CGameObject::OnClick(u32 button)
{
    std::string handler;
    if (button == 1)
        handler = m_onClick.Get();
    else if (button == 2)
        handler = m_onRightClick.Get();
    if (m_luaHandlersEnabled.Get())
        RunHandler(handler);
    TellEventReceiver(ChildEventClick);
    return !handler.empty();
}

bool CGameObject::OnMouseDown(u32 button)
{
    std::string handler;
    if (m_luaHandlersEnabled.Get() && button == 1) {
        handler = m_onMouseDown.Get();
        RunHandler(handler);
    }
    TellEventReceiver(ChildEventMouseDown);
    return !handler.empty();
}

bool CGameObject::OnMouseUp(u32 button)
{
    std::string handler;
    if (m_luaHandlersEnabled.Get() && button == 1) {
        handler = m_onMouseUp.Get();
        RunHandler(handler);
    }
    TellEventReceiver(ChildEventMouseUp);
    return !handler.empty();
}

bool CGameObject::OnMouseMove()
{
    TellEventReceiver(ChildEventMouseMove);
    return false;
}

void CGameObject::TellEventReceiver(int code)
{
    if (CGameObject* receiver = m_eventReceiver.Get())
        receiver->OnChildEvent(this, code);
}

bool CGameObject::OnMouseEnter()
{
    m_hovered = true;
    if (m_cursorObject.Get() != nullptr && !IsCursorLocked()) {
        m_savedObjectCursor.Set(GetObjectCursor());
        SetObjectCursor(m_cursorObject.Get());
        m_shownCursor.Set(m_cursorObject.Get());
        m_cursorShown = true;
    }
    if (m_luaHandlersEnabled.Get())
        RunHandler(m_onMouseEnter.Get());
    TellEventReceiver(ChildEventMouseEnter);
    return false;
}

bool CGameObject::OnMouseLeave()
{
    m_hovered = false;
    if (m_cursorShown && !IsCursorLocked()) {
        SetObjectCursor(m_savedObjectCursor.Get());
        m_savedObjectCursor.Set(nullptr);
        m_shownCursor.Set(nullptr);
        m_cursorShown = false;
    }
    if (m_luaHandlersEnabled.Get())
        RunHandler(m_onMouseLeave.Get());
    TellEventReceiver(ChildEventMouseLeave);
    return false;
}

void CGameObject::LoseHover()
{
    m_hovered = false;
    if (!m_cursorShown)
        return;
    CGameObject* shown = m_shownCursor.Get();
    if (shown != nullptr && GetObjectCursor() == shown && !IsCursorLocked())
        SetObjectCursor(m_savedObjectCursor.Get());
    m_savedObjectCursor.Set(nullptr);
    m_shownCursor.Set(nullptr);
    m_cursorShown = false;
}

void CGameObject::RunOnSaveState()
{
    if (m_luaHandlersEnabled.Get())
        RunHandler(m_onSaveState.Get());
}

void CGameObject::RunOnLoadState()
{
    if (m_luaHandlersEnabled.Get())
        RunHandler(m_onLoadState.Get());
}

// ------------------------------------------------------- update and draw

void CGameObject::Update()
{
    if (m_luaHandlersEnabled.Get() && !m_onUpdate.Get().empty())
        RunHandlerText(m_onUpdate.Get());
    m_attached->Update();
}

void CGameObject::UpdateAll()
{
    Update();
    if (m_children.empty())
        return;
    // Handlers may change the child list; the walk uses a copy and skips
    // children that have left meanwhile.
    const std::vector<CGameObject*> children = m_children;
    const u32 version = m_childListVersion;
    for (CGameObject* child : children) {
        if (version != m_childListVersion && !HasChild(child))
            continue;
        child->UpdateAll();
    }
}

void CGameObject::Render()
{
    if (!m_visible.Get())
        return;
    for (CGameObject* child : m_children) {
        if (!child->IsNearThanParent())
            child->Render();
    }
    Draw();
    for (CGameObject* child : m_children) {
        if (child->IsNearThanParent())
            child->Render();
    }
}

void CGameObject::Draw()
{
    // Subclasses call this first and then draw in local coordinates.
    if (g_pRenderer != nullptr)
        g_pRenderer->SetWorldTransform(m_worldMatrix);
}

// ------------------------------------------------------------------- XML

bool CGameObject::LoadXml(TiXmlElement* element)
{
    if (element == nullptr || element->ValueStr() != GetTypeName())
        return false;
    RecordDepthGuard depth;
    if (depth.TooDeep())
        return false;
    // Values found wrong while they are applied name this element.
    const CXmlPlaceScope place(element);

    // An attribute that no property reads is a mistake of the author's.
    CXmlAttributeWatch::ReadAndReportUnread(element, [&] { m_properties.LoadXml(element); });

    m_animations->Clear();
    if (TiXmlElement* animations = element->FirstChildElement("ANIMATIONS")) {
        m_animations->LoadXml(animations);
        for (auto& entry : m_animations->GetAnimations())
            RegisterAnimation(entry.second.get());
    }

    for (TiXmlElement* child = element->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        std::unique_ptr<CGameObject> object = CreateGameObjectByTag(child->ValueStr());
        if (object == nullptr) {
            // The parts that the kinds read themselves are no objects.
            const std::string& tag = child->ValueStr();
            if (tag != "ANIMATIONS" && tag != "INTERNAL" && tag != "SOUND")
                ReportMistake(XmlPlace(child), "unknown element <" + tag + "> in <" + element->ValueStr() + ">",
                    "skipped");
            continue;
        }
        if (!object->LoadXml(child))
            continue;
        // Two children of one name make AddChild show "Dict error", which
        // names neither; the author is told which and where.
        const std::string& name = object->GetObjectName();
        const CGameObject* same = FindChild(name);
        if (same != nullptr && same->GetObjectName() == name) {
            std::string parent = XmlObjectPath(element);
            if (parent.empty())
                parent = GetObjectName();
            ReportMistake(XmlPlace(child), "second object named \"" + name + "\" in \"" + parent + "\"",
                UnderUnnamedObject(element) ? "both kept; no path reaches either, as an object above them has no name"
                                            : "both kept; \"" + parent + "/" + name + "\" finds this one");
        }
        if (AttachChild(object.get()))
            object.release();
    }

    Refresh();
    CGameObject* cursor = FindCursorObject(m_cursor.Get());
    if (cursor == nullptr)
        ReportMissingCursor();
    SetCursor(cursor);

    // Start handlers may change the set; only animations still in it start.
    std::vector<CAnimation*> starting;
    for (auto& entry : m_animations->GetAnimations()) {
        if (entry.second->GetStartPlaying())
            starting.push_back(entry.second.get());
    }
    for (CAnimation* animation : starting) {
        if (m_animations->Find(animation->GetAnimationName()) != animation)
            continue;
        animation->MakeActive();
        animation->Play();
    }
    return true;
}

void CGameObject::ResolveReferences()
{
    for (CGameObject* child : m_children)
        child->ResolveReferences();
}

// ------------------------------------------------------------------ clone

std::unique_ptr<CGameObject> CGameObject::Clone()
{
    std::unique_ptr<CGameObject> copy = CreateGameObjectByTag(GetTypeName());
    if (copy == nullptr)
        return nullptr;
    copy->SetId(GetId());
    for (CProperty* property : m_properties.GetProperties())
        copy->m_properties.CopyPropertyValue(property->GetName(), property);

    for (auto& entry : m_animations->GetAnimations()) {
        CAnimation* source = entry.second.get();
        std::unique_ptr<CAnimation> animation = CreateAnimationByTag(copy.get(), source->GetTypeName());
        if (animation == nullptr)
            continue;
        animation->CopyFrom(source);
        CAnimation* added = copy->m_animations->Add(std::move(animation));
        if (added == nullptr)
            continue;
        RegisterAnimation(added);
        if (source->GetStartPlaying()) {
            added->Stop();
            added->MakeActive();
            added->Play();
        }
    }

    for (CGameObject* child : m_children) {
        std::unique_ptr<CGameObject> childCopy = child->Clone();
        if (childCopy != nullptr && copy->AttachChild(childCopy.get()))
            childCopy.release();
    }
    copy->Refresh();
    return copy;
}

// ---------------------------------------------------------------- records

bool CGameObject::Save(CStream* stream)
{
    const u32 typeId = static_cast<u32>(m_typeId);
    if (stream == nullptr || !stream->WriteValue(typeId) || !CRegistryObject::Save(stream)
        || !m_properties.Serialize(stream) || !m_animations->Serialize(stream) || !m_attached->Serialize(stream))
        return false;
    const u32 count = static_cast<u32>(m_children.size());
    if (!stream->WriteValue(count))
        return false;
    for (CGameObject* child : m_children) {
        const u32 childType = static_cast<u32>(child->GetTypeId());
        if (!stream->WriteValue(childType) || !child->Serialize(stream))
            return false;
    }
    return true;
}

bool CGameObject::Load(CStream* stream)
{
    RecordDepthGuard depth;
    u32 typeId = 0;
    if (depth.TooDeep() || stream == nullptr || !stream->ReadValue(typeId) || typeId != static_cast<u32>(m_typeId))
        return false;
    if (!CRegistryObject::Load(stream) || !m_properties.Deserialize(stream) || !m_animations->Deserialize(stream))
        return false;
    if (g_pAnimationMan != nullptr) {
        for (auto& entry : m_animations->GetAnimations()) {
            CAnimation* animation = entry.second.get();
            if (animation->GetId() != -1 && !g_pAnimationMan->GetRegistry().Set(animation))
                return false;
        }
    }
    if (!m_attached->Deserialize(stream))
        return false;

    DeleteAllChildren();
    u32 count = 0;
    if (!stream->ReadValue(count))
        return false;
    LoadingObjects().push_back(this);
    struct Done {
        ~Done() { LoadingObjects().pop_back(); }
    } done;
    for (u32 i = 0; i < count; ++i) {
        u32 childType = 0;
        if (!stream->ReadValue(childType))
            return false;
        std::unique_ptr<CGameObject> child = CreateGameObjectByTypeId(static_cast<i32>(childType));
        if (child == nullptr || !child->Deserialize(stream))
            return false;
        if (AttachChild(child.get()))
            child.release();
    }
    return true;
}

void CGameObject::OnLoaded()
{
    Refresh();
    SetCursor(FindCursorObject(m_cursor.Get()));
}
