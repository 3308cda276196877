#include "gui/CGUIMan.h"

#include <algorithm>
#include <memory>

#include "core/CInput.h"
#include "core/CStore.h"
#include "core/CStream.h"
#include "core/ReportMistake.h"
#include "game/CGUIPack.h"
#include "gui/CGUIControl.h"
#include "gui/CGUIDesktop.h"
#include "scene/CGameObject.h"
#include "scene/CGameObjectVisitor.h"
#include "scene/GameObjectTypes.h"

CGUIMan* g_pGUIMan = nullptr;

namespace {
class TreeGatherer : public CGameObjectVisitor {
public:
    explicit TreeGatherer(std::vector<CGameObject*>& out) : m_out(out) {}
    void Visit(CGameObject* object) override { m_out.push_back(object); }

private:
    std::vector<CGameObject*>& m_out;
};

// The object and its subtree in pre-order, appended to the list.
void GatherTree(CGameObject* root, std::vector<CGameObject*>& out)
{
    if (root == nullptr)
        return;
    TreeGatherer gatherer(out);
    root->Accept(gatherer);
}

bool IsInputControl(const CGameObject* object)
{
    return object != nullptr && object->IsKindOf(ClassMask::Input);
}

constexpr u32 KeyEnter = 13;
constexpr u32 KeyEscape = 27;
} // namespace

CGUIMan::CGUIMan()
    : m_ownWatch([this](CGameObject* object) { ForgetOwnRoles(object); }),
      m_router({}, [this](CGameObject* object) { ForgetOwnRoles(object); })
{
}

CGUIMan::~CGUIMan()
{
    Clear();
    PostUpdate();
}

bool CGUIMan::Init()
{
    return m_cursorMan.Init();
}

// ------------------------------------------------------------------ packs

bool CGUIMan::AddGUIPack(CPack* pack)
{
    // A closed pack waiting for deletion is no longer anyone's to open.
    if (pack == nullptr || pack->GetRoot() == nullptr || m_packRegistry.Contains(pack)
        || m_deferredPacks.Contains(pack))
        return false;
    // Both stay open, but the name (and every path through it) finds only
    // the later.
    if (m_packRegistry.GetByName(pack->GetName()) != nullptr)
        ReportMistake(pack->GetMistakePlace(), "second GUI pack named \"" + pack->GetName() + "\" open",
            "both kept; \"" + pack->GetName() + "\" finds this one");
    if (m_packRegistry.Add(pack) == CRegistry::NoId)
        return false;
    m_packs.push_back(pack);
    RegisterObject(pack->GetRoot());
    NoteScreenChange();
    return true;
}

bool CGUIMan::RemoveGUIPack(CPack* pack)
{
    if (pack == nullptr || !m_packRegistry.Contains(pack))
        return false;
    m_packs.erase(std::remove(m_packs.begin(), m_packs.end(), pack), m_packs.end());
    m_visiblePacks.erase(std::remove(m_visiblePacks.begin(), m_visiblePacks.end(), pack), m_visiblePacks.end());
    m_packRegistry.Delete(pack);
    LeaveGUI(pack->GetRoot());
    m_deferredPacks.Insert(pack);
    NoteScreenChange();
    return true;
}

bool CGUIMan::LoadGUIPack(const std::string& name)
{
    auto pack = std::make_unique<CGUIPack>();
    if (!pack->LoadGUIPackXml(GUI + "/" + name))
        return false;
    const u32 oldId = m_packRegistry.FindIdByName(name);
    if (oldId != CRegistry::NoId)
        RemoveGUIPack(static_cast<CPack*>(m_packRegistry.Get(oldId)));
    if (!AddGUIPack(pack.get()))
        return false;
    CGUIPack* opened = pack.release();
    const bool initialised = opened->OnInit();
    const bool loaded = opened->OnLoad();
    return initialised && loaded;
}

bool CGUIMan::MoveGUIPack(CPack* pack, CPack* before)
{
    // Only an open pack moves: a closed one may be waiting for deletion.
    if (pack == nullptr || pack == before || std::find(m_packs.begin(), m_packs.end(), pack) == m_packs.end())
        return false;
    m_packs.erase(std::remove(m_packs.begin(), m_packs.end(), pack), m_packs.end());
    const auto place = std::find(m_packs.begin(), m_packs.end(), before);
    m_packs.insert(place, pack);
    return true;
}

void CGUIMan::NoteScreenChange() const
{
    if (g_pInput == nullptr)
        return;
    // The screens are the open packs, by name and in order: a pack closed
    // and opened again under its name shows the same screen.
    std::string screens;
    for (const CPack* pack : m_packs)
        screens += pack->GetName() + '\n';
    g_pInput->NoteScreenChange(CInput::ScreenOwner::Gui, std::move(screens));
}

void CGUIMan::Clear()
{
    m_router.Reset();
    m_focused = nullptr;
    WatchOwnRoles();
    for (CPack* pack : m_packs)
        m_deferredPacks.Insert(pack);
    m_packs.clear();
    m_visiblePacks.clear();
    m_packRegistry.Clear();
    m_controlRegistry.Clear();
    NoteScreenChange();
}

// ------------------------------------------------------ objects and focus

void CGUIMan::RegisterObject(CGameObject* object)
{
    std::vector<CGameObject*> tree;
    GatherTree(object, tree);
    for (CGameObject* member : tree)
        m_controlRegistry.Add(member);
}

void CGUIMan::UnregisterObject(CGameObject* object)
{
    if (object != nullptr && m_controlRegistry.Delete(object))
        ForgetObject(object);
}

void CGUIMan::ForgetObject(CGameObject* object)
{
    m_router.Forget(object);
}

void CGUIMan::ForgetOwnRoles(CGameObject* object)
{
    if (m_focused == object)
        m_focused = nullptr;
    std::replace(m_updateList.begin(), m_updateList.end(), object, static_cast<CGameObject*>(nullptr));
    WatchOwnRoles();
}

void CGUIMan::WatchOwnRoles()
{
    std::vector<CGameObject*> held = m_updateList;
    held.push_back(m_focused);
    m_ownWatch.Watch(std::move(held));
}

void CGUIMan::LeaveGUI(CGameObject* root)
{
    std::vector<CGameObject*> tree;
    GatherTree(root, tree);
    // The internal parts of composite controls are none of their children,
    // yet the pointer may rest on them: a list box's items, a scroll bar's
    // buttons, and the controls a script linked into a scrollable window's
    // content. They leave the GUI with their control all the same (the list
    // grows while it is walked, for composites inside such parts).
    std::vector<CGameObject*> parts;
    for (size_t i = 0; i < tree.size(); ++i) {
        const auto* control = dynamic_cast<const CGUIControl*>(tree[i]);
        if (control == nullptr)
            continue;
        parts.clear();
        control->AppendInternalParts(parts);
        for (CGameObject* part : parts)
            GatherTree(part, tree);
    }
    for (CGameObject* member : tree) {
        m_controlRegistry.Delete(member);
        ForgetObject(member);
    }
}

bool CGUIMan::RemoveObject(CGameObject* object)
{
    if (object == nullptr || object->GetParent() == nullptr)
        return false;
    LeaveGUI(object);
    object->GetParent()->DetachChild(object);
    m_deferredObjects.Insert(object);
    return true;
}

void CGUIMan::SetFocus(CGameObject* control)
{
    m_focused = IsInputControl(control) ? control : nullptr;
    WatchOwnRoles();
}

// ------------------------------------------------------------------ frame

bool CGUIMan::UpdateHover(bool pick)
{
    m_visiblePacks.clear();
    m_updateList.clear();
    for (CPack* pack : m_packs) {
        if (pack->GetRoot() != nullptr && pack->GetRoot()->IsVisible())
            m_visiblePacks.push_back(pack);
    }
    for (CPack* pack : m_visiblePacks)
        GatherTree(pack->GetRoot(), m_updateList);
    WatchOwnRoles();

    // Only the top visible pack is picked in.
    CGameObject* root = pick && !m_visiblePacks.empty() ? m_visiblePacks.back()->GetRoot() : nullptr;
    m_router.Pick(root, root != nullptr ? CCursorMan::MouseWorldPoint() : Vector2(), m_cursorMan.GetActiveCursor());
    return m_router.UpdateHovered() != nullptr;
}

void CGUIMan::Update()
{
    // Handlers may take objects out of the GUI; their entries become null.
    for (size_t i = 0; i < m_updateList.size(); ++i) {
        if (m_updateList[i] != nullptr)
            m_updateList[i]->Update();
    }
    m_cursorMan.Update();
}

void CGUIMan::PostUpdate()
{
    m_deferredObjects.DeleteAllObjects();
    m_deferredPacks.DeleteAllPacks();
}

void CGUIMan::Render()
{
    for (CPack* pack : m_packs) {
        if (pack->GetRoot() != nullptr)
            pack->GetRoot()->Render();
    }
    m_cursorMan.Draw();
}

bool CGUIMan::DrawHint()
{
    CGameObject* hovered = m_router.GetHovered();
    if (hovered == nullptr || m_visiblePacks.empty())
        return false;
    CGameObject* root = m_visiblePacks.back()->GetRoot();
    // A desktop without a hint font owns the hint all the same and draws none.
    if (root != nullptr && root->IsKindOf(ClassMask::Desktop))
        static_cast<CGUIDesktop*>(root)->GetHintStyle().Draw(hovered->GetShownHintText(),
            CCursorMan::MouseWorldPoint());
    return true;
}

// ------------------------------------------------------------------ input

// The GUI takes every click, press and release that has a target, whatever
// the handlers answer, so that the level behind it sees none of them.

bool CGUIMan::OnClick(u32 button)
{
    return m_router.Click(button) != CPointerRouter::Outcome::NoTarget;
}

bool CGUIMan::OnMouseDown(u32 button)
{
    return m_router.MouseDown(button) != CPointerRouter::Outcome::NoTarget;
}

bool CGUIMan::OnMouseUp(u32 button)
{
    const bool hovered = m_router.GetHovered() != nullptr;
    m_router.MouseUp(button);
    // The release focuses the input control still hovered after the
    // mouse-up handler.
    if (IsInputControl(m_router.GetHovered())) {
        m_focused = m_router.GetHovered();
        WatchOwnRoles();
    }
    return hovered;
}

bool CGUIMan::OnMouseMove()
{
    m_cursorMan.OnMouseMove();
    return m_router.MouseMove();
}

bool CGUIMan::OnMouseEnter()
{
    m_cursorMan.OnMouseEnter();
    return false;
}

bool CGUIMan::OnMouseLeave()
{
    m_cursorMan.OnMouseLeave();
    return false;
}

bool CGUIMan::OnKeyDown(u32 key)
{
    if (!m_visiblePacks.empty()) {
        CPack* top = m_visiblePacks.back();
        if (key == KeyEnter && top->RunOnEnter())
            return true;
        if (key == KeyEscape && top->RunOnEscape())
            return true;
    }
    return m_focused != nullptr && m_focused->OnKeyDown(key);
}

bool CGUIMan::OnKeyUp(u32 key)
{
    return m_focused != nullptr && m_focused->OnKeyUp(key);
}

bool CGUIMan::OnChar(char16_t unit)
{
    return m_focused != nullptr && m_focused->OnChar(unit);
}

// ------------------------------------------------------------ saved state

std::vector<CGameObject*> CGUIMan::GatherAllObjects() const
{
    std::vector<CGameObject*> objects;
    for (CPack* pack : m_packs)
        GatherTree(pack->GetRoot(), objects);
    return objects;
}

void CGUIMan::BeforeSaveState()
{
    for (CGameObject* object : GatherAllObjects())
        object->RunOnSaveState();
}

void CGUIMan::AfterLoadState()
{
    for (CGameObject* object : GatherAllObjects())
        object->RunOnLoadState();
}

bool CGUIMan::Save(CStream* stream)
{
    const u32 count = static_cast<u32>(m_packs.size());
    if (stream == nullptr || !m_cursorMan.Serialize(stream) || !stream->WriteValue(count))
        return false;
    for (CPack* pack : m_packs) {
        if (!pack->Serialize(stream))
            return false;
    }
    return true;
}

bool CGUIMan::Load(CStream* stream)
{
    Clear();
    PostUpdate();
    m_visiblePacks.clear();
    m_updateList.clear();
    WatchOwnRoles();
    m_router.ClearHits();
    u32 count = 0;
    if (stream == nullptr || !m_cursorMan.Deserialize(stream) || !stream->ReadValue(count))
        return false;
    std::vector<CGameObject*> objects;
    for (u32 i = 0; i < count; ++i) {
        auto pack = std::make_unique<CGUIPack>();
        if (!pack->Deserialize(stream) || pack->GetRoot() == nullptr || !m_packRegistry.Set(pack.get()))
            return false;
        m_packs.push_back(pack.release());
        GatherTree(m_packs.back()->GetRoot(), objects);
    }
    for (CGameObject* object : objects)
        m_controlRegistry.Set(object);
    return true;
}
