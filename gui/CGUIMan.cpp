#include "gui/CGUIMan.h"

#include <algorithm>
#include <memory>

#include "core/CStream.h"
#include "game/CGUIPack.h"
#include "scene/CGameObject.h"
#include "scene/CGameObjectCollectVisitor.h"

CGUIMan* g_pGUIMan = nullptr;

CGUIMan::CGUIMan() = default;

CGUIMan::~CGUIMan()
{
    Clear();
    PostUpdate();
}

bool CGUIMan::Init()
{
    return m_cursorMan.Init();
}

bool CGUIMan::OnMouseMove()
{
    m_cursorMan.OnMouseMove();
    return false;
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

bool CGUIMan::UpdateHover(bool) { return false; }

void CGUIMan::Update()
{
    m_cursorMan.Update();
}

bool CGUIMan::DrawHint() { return false; }

void CGUIMan::PostUpdate()
{
    m_packsToDelete.DeleteAllPacks();
}

void CGUIMan::Render()
{
    const std::vector<CGUIPack*> packs = m_packs;
    for (CGUIPack* pack : packs)
        if (pack->GetRoot())
            pack->GetRoot()->Render();
    m_cursorMan.Draw();
}

void CGUIMan::Clear()
{
    for (CGUIPack* pack : m_packs)
        m_packsToDelete.Insert(pack);
    m_packs.clear();
    m_packRegistry.Clear();
    m_controlRegistry.Clear();
}

bool CGUIMan::LoadGUIPack(const std::string& folder)
{
    auto pack = std::make_unique<CGUIPack>();
    if (!pack->LoadGUIPackXml(folder) || !AddGUIPack(pack.get()))
        return false;
    CGUIPack* opened = pack.release();
    const bool initialised = opened->OnInit();
    const bool loaded = opened->OnLoad();
    return initialised && loaded;
}

void CGUIMan::RegisterControls(CGUIPack* pack, bool withSavedIds)
{
    for (CGameObject* object : CGameObjectCollectVisitor::Collect(pack->GetRoot())) {
        if (withSavedIds)
            m_controlRegistry.Set(object);
        else
            m_controlRegistry.Add(object);
    }
}

bool CGUIMan::AddGUIPack(CGUIPack* pack)
{
    if (pack == nullptr || pack->GetRoot() == nullptr || m_packRegistry.Contains(pack))
        return false;
    if (m_packRegistry.Add(pack) == CRegistry::NoId)
        return false;
    m_packs.push_back(pack);
    RegisterControls(pack, false);
    return true;
}

bool CGUIMan::RemoveGUIPack(CGUIPack* pack)
{
    if (pack == nullptr || !m_packRegistry.Contains(pack))
        return false;
    m_packs.erase(std::remove(m_packs.begin(), m_packs.end(), pack), m_packs.end());
    m_packRegistry.Delete(pack);
    for (CGameObject* object : CGameObjectCollectVisitor::Collect(pack->GetRoot()))
        m_controlRegistry.Delete(object);
    m_packsToDelete.Insert(pack);
    return true;
}

bool CGUIMan::MoveGUIPack(CGUIPack* pack, CGUIPack* reference)
{
    if (pack == nullptr || pack == reference)
        return false;
    m_packs.erase(std::remove(m_packs.begin(), m_packs.end(), pack), m_packs.end());
    const auto place = std::find(m_packs.begin(), m_packs.end(), reference);
    m_packs.insert(reference ? place : m_packs.end(), pack);
    return true;
}

void CGUIMan::RunObjectHandlers(bool saving)
{
    std::vector<CGameObject*> objects;
    for (CGUIPack* pack : m_packs) {
        const std::vector<CGameObject*> tree = CGameObjectCollectVisitor::Collect(pack->GetRoot());
        objects.insert(objects.end(), tree.begin(), tree.end());
    }
    for (CGameObject* object : objects) {
        if (!m_controlRegistry.Contains(object))
            continue;
        if (saving)
            object->RunOnSaveState();
        else
            object->RunOnLoadState();
    }
}

void CGUIMan::BeforeSaveState()
{
    RunObjectHandlers(true);
}

void CGUIMan::AfterLoadState()
{
    RunObjectHandlers(false);
}

bool CGUIMan::Save(CStream* stream)
{
    const u32 count = static_cast<u32>(m_packs.size());
    if (stream == nullptr || !m_cursorMan.Serialize(stream) || !stream->WriteValue(count))
        return false;
    for (CGUIPack* pack : m_packs)
        if (!pack->Serialize(stream))
            return false;
    return true;
}

bool CGUIMan::Load(CStream* stream)
{
    Clear();
    PostUpdate();
    u32 count = 0;
    if (stream == nullptr || !m_cursorMan.Deserialize(stream) || !stream->ReadValue(count))
        return false;
    for (u32 i = 0; i < count; ++i) {
        auto pack = std::make_unique<CGUIPack>();
        if (!pack->Deserialize(stream) || pack->GetRoot() == nullptr || !m_packRegistry.Set(pack.get()))
            return false;
        m_packs.push_back(pack.release());
        RegisterControls(m_packs.back(), true);
    }
    return true;
}
