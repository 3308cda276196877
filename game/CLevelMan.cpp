/*
 * Runs a level. LoadLevelFile parses a folder's level.xml, loads its location and GUI packs while
 * drawing loader-screen progress, registers the packs and their objects, runs the scripts and the
 * init and load handlers, then shows the start location. In each frame UpdateHover takes a
 * snapshot of the current location's objects and picks the hovered one; Update runs them, Render
 * and DrawHint draw, and PostUpdate deletes the queued packs. Packs are queued in m_packsToDelete
 * rather than deleted at once, so their pointers stay usable until PostUpdate. Clear bumps
 * m_levelGeneration, and walks driven by handlers stop once a handler replaces the level.
 */
#include "game/CLevelMan.h"

#include <algorithm>
#include <memory>
#include <tinyxml.h>

#include "core/CApplication.h"
#include "core/CFloatProperty.h"
#include "core/CGameMan.h"
#include "core/CInput.h"
#include "core/CMemoryStream.h"
#include "core/CSource.h"
#include "core/CStore.h"
#include "core/CStream.h"
#include "core/CXmlAttributeWatch.h"
#include "core/Panic.h"
#include "core/ParseXmlDocument.h"
#include "core/ReportMistake.h"
#include "core/XmlAttributes.h"
#include "game/CGUIPack.h"
#include "game/CLocationPack.h"
#include "game/CLuaMan.h"
// Included from a higher floor: a level removes GUI packs and shows its loader screen.
#include "gui/CGUIMan.h"
#include "gui/LoaderScreen.h"
#include "render/CRenderer.h"
#include "scene/CCursorMan.h"
#include "scene/CGameObject.h"
#include "scene/CGameObjectCollectVisitor.h"
#include "scene/CLocation.h"
#include "sound/CSoundMan.h"
#include "sound/CSoundUpdateThread.h"

CLevelMan* g_pLevelMan = nullptr;

namespace {

CSoundUpdateThread* SoundThread()
{
    return g_pSoundMan ? g_pSoundMan->GetUpdateThread() : nullptr;
}

// The sound thread runs while a level loads and is suspended again once the load ends.
void ResumeSoundThread()
{
    if (CSoundUpdateThread* thread = SoundThread())
        thread->Resume();
}

void SuspendSoundThread()
{
    if (CSoundUpdateThread* thread = SoundThread())
        thread->Suspend();
}

void SetInputEnabled(bool enabled)
{
    if (g_pGameMan)
        g_pGameMan->SetInputEnabled(enabled);
}

// Read once, by LoadLevelFile, to draw the loading frames; ParseLevel only
// notes it among the level's other attributes, so that the watch of unread
// attributes does not tell it as unread.
const char* const kLoaderScreenAttribute = "loader_screen";

// A property that is missing or is not a float is left alone.
void SetFloat(CGameObject* object, const char* name, float value)
{
    CProperty* property = object->GetProperties().FindProperty(name);
    if (property && property->GetTypeCode() == CProperty::TypeFloat)
        static_cast<CFloatProperty*>(property)->Set(value);
}

} // namespace

CLevelMan::CLevelMan()
    : m_frameWatch([this](CGameObject* object) {
          // Entries are nulled rather than erased, so an index walk over the list in Update stays
          // valid while objects end.
          std::replace(m_frameObjects.begin(), m_frameObjects.end(), object, static_cast<CGameObject*>(nullptr));
      }),
      m_router([this](const CGameObject* object) { return m_objectRegistry.Contains(object); })
{
}

CLevelMan::~CLevelMan()
{
    // Clear queues every pack. The current pack is nulled, and PostUpdate then deletes the queue,
    // so the manager frees its packs before it goes.
    Clear();
    m_currentPack = nullptr;
    PostUpdate();
}

// ---------------------------------------------------------------- levels

bool CLevelMan::LoadLevelFile(const std::string& folder, const std::string& startLocation)
{
    CSource* assets = g_pStore ? g_pStore->GetAssetsSource() : nullptr;
    // These early failures come before Clear, so the running level stays as it was.
    if (assets == nullptr || !assets->DirectoryExists(folder))
        return false;
    std::unique_ptr<CMemoryStream> stream(g_pStore->OpenStream(folder + "/level.xml"));
    if (!stream)
        return false;
    TiXmlDocument document;
    if (!ParseXmlDocument(document, stream->GetBuffer(), stream->GetSize(), folder + "/level.xml"))
        return false;

    ResumeSoundThread();
    SetInputEnabled(false);
    Clear();
    // Taken after Clear. Any later Clear, made by a handler that loads another level, changes the
    // counter, and stillThisLevel turns false.
    const u32 generation = m_levelGeneration;
    TiXmlElement* root = document.RootElement();
    // Read before ParseLevel, so that the loader screen is drawn from the very first loading
    // frame.
    const std::string loaderScreen = root ? ReadStringAttribute(root, kLoaderScreenAttribute, "") : std::string();
    SetLoaderScreen(loaderScreen);
    if (m_loaderScreen == nullptr && !loaderScreen.empty())
        ReportMistake(XmlPlace(root),
            std::string(kLoaderScreenAttribute) + " \"" + loaderScreen + "\" of " + XmlElementWithName(root)
                + " names no loader screen of Application/Application.xml",
            "loaded without a loader screen");
    // The first frame shows 0 of 1. ParseLevel adds one step for each child of LOCATIONS, GUIS and
    // SCRIPTS; with 3 locations and 2 GUI packs the count becomes 6.
    m_loadingStep = 0;
    m_loadingStepCount = 1;
    DrawLoadingFrame();
    // ParseLevel fails only on a null root. Clear has already run by then, so input is enabled
    // again and the sound thread suspended before returning.
    if (!ParseLevel(root)) {
        SetInputEnabled(true);
        SuspendSoundThread();
        return false;
    }

    CScriptFile::ReadTexts(assets, folder + "/Scripts/", m_levelScripts, [this] { StepLoading(); });
    // The bar is set full whatever the count: reused GUI packs, skipped children and failed loads
    // take no step.
    m_loadingStep = m_loadingStepCount;
    DrawLoadingFrame();

    // The start location named by the caller, else the level's own.
    const bool startFromFile = startLocation.empty();
    if (!startFromFile)
        m_startLocation = startLocation;
    // The lists are walked as copies: a handler may load another level,
    // after which the rest of this load no longer applies.
    const std::vector<CLocationPack*> locations = m_levelLocationPacks;
    const std::vector<CGUIPack*> guis = m_levelGUIPacks;
    // A pack that cannot be registered (no root, or already registered or queued) is queued for
    // deletion. The list is then emptied, so Clear will not queue these packs a second time.
    for (CLocationPack* pack : locations)
        if (!AddLocationPack(pack))
            m_packsToDelete.Insert(pack); // the queue ignores a pack it holds already
    m_levelLocationPacks.clear();

    std::vector<CGUIPack*> added;
    if (g_pGUIMan) {
        CRegistry& packs = g_pGUIMan->GetPackRegistry();
        for (CGUIPack* pack : guis) {
            auto* other = static_cast<CGUIPack*>(packs.GetByName(pack->GetName()));
            // A different open pack of the same name is closed, so the level's pack can take the
            // name.
            if (other && other != pack)
                g_pGUIMan->RemoveGUIPack(other);
        }
        // Only the packs loaded for this level are opened; a pack reused
        // from the GUI manager is its own, open or waiting for deletion.
        for (CGUIPack* pack : guis) {
            // When the GUI manager accepts a pack it owns it, and the unique_ptr is let go without
            // a delete. A refused pack stays owned here until ReleaseGUIPacks deletes it.
            if (IsOwnedGUIPack(pack) && g_pGUIMan->AddGUIPack(pack)) {
                ReleaseOwnedGUIPack(pack);
                added.push_back(pack);
            }
        }
        for (CGUIPack* pack : guis)
            g_pGUIMan->MoveGUIPack(pack, nullptr);
    }
    // Each check is made at the time of the call, after any handler has run.
    const auto stillThisLevel = [&]() { return m_levelGeneration == generation; };
    const auto packIsLive = [&](CLocationPack* pack) { return stillThisLevel() && m_packRegistry.Contains(pack); };
    const auto guiIsLive = [&](CGUIPack* pack) {
        return stillThisLevel() && g_pGUIMan && g_pGUIMan->GetPackRegistry().Contains(pack);
    };

    // A script may load another level, which replaces the script list:
    // the run keeps to a copy and stops once the level is replaced.
    if (g_pLuaMan) {
        const std::vector<CScriptFile> scripts = m_levelScripts;
        g_pLuaMan->RunScriptFiles(scripts, stillThisLevel);
    }
    if (stillThisLevel())
        RunLevelHandler(m_onInit);
    // The order is: scripts, the level's on_init, each location's OnInit, each newly opened GUI
    // pack's OnInit, the level's on_load, then the OnLoad calls in the same order. Reused GUI
    // packs get neither handler.
    for (CLocationPack* pack : locations)
        if (packIsLive(pack))
            pack->OnInit([&]() { return packIsLive(pack); });
    for (CGUIPack* pack : added)
        if (guiIsLive(pack))
            pack->OnInit([&]() { return guiIsLive(pack); });
    if (stillThisLevel())
        RunLevelHandler(m_onLoad);
    for (CLocationPack* pack : locations)
        if (packIsLive(pack))
            pack->OnLoad();
    for (CGUIPack* pack : added)
        if (guiIsLive(pack))
            pack->OnLoad();
    if (stillThisLevel()) {
        // A start location given by the caller is reported without the level's root; one taken
        // from the file is reported at its place.
        CLocationPack* start = m_startLocation.empty() ? nullptr : FindLocationPack(m_startLocation);
        if (start == nullptr && !m_startLocation.empty())
            ReportStartNotFound(startFromFile ? root : nullptr, folder);
        // A null start leaves no current location.
        SetLocationPack(start);
    }

    SetInputEnabled(true);
    if (g_pGameMan)
        g_pGameMan->RequestResourceSweep();
    SuspendSoundThread();
    return true;
}

bool CLevelMan::ParseLevel(TiXmlElement* root)
{
    // Both lists are emptied first, and any GUI packs still owned from an earlier parse are
    // deleted.
    m_levelLocationPacks.clear();
    ReleaseGUIPacks();
    if (root == nullptr)
        return false;

    // The first pass only counts children, to size the progress bar before any pack loads. It adds
    // to the count of 1 that the caller set.
    for (TiXmlElement* section = root->FirstChildElement(); section; section = section->NextSiblingElement()) {
        const std::string& name = section->ValueStr();
        if (name != "LOCATIONS" && name != "GUIS" && name != "SCRIPTS")
            continue;
        for (TiXmlElement* child = section->FirstChildElement(); child; child = child->NextSiblingElement())
            ++m_loadingStepCount;
    }

    // An attribute that nothing reads (on_laod for on_load) is a mistake of
    // the author's.
    CXmlAttributeWatch::ReadAndReportUnread(root, [&] {
        // Read by LoadLevelFile before the loading frames are drawn.
        CXmlAttributeWatch::Note(root, kLoaderScreenAttribute);
        // A missing attribute reads as an empty string, and an empty handler is still passed to
        // RunLevelHandler.
        m_levelName = ReadStringAttribute(root, "name", "");
        m_startLocation = ReadStringAttribute(root, "start_location", "");
        m_onInit = ReadStringAttribute(root, "on_init", "");
        m_onLoad = ReadStringAttribute(root, "on_load", "");
        m_onUpdate = ReadStringAttribute(root, "on_update", "");
        m_onSavingState = ReadStringAttribute(root, "on_saving_state", "");
        m_onLoadState = ReadStringAttribute(root, "on_load_state", "");
    });

    // The sections are parsed in document order. A section that is repeated is parsed each time,
    // and its entries are appended.
    for (TiXmlElement* section = root->FirstChildElement(); section; section = section->NextSiblingElement()) {
        const std::string& name = section->ValueStr();
        if (name == "LOCATIONS")
            ParseLocations(section);
        else if (name == "GUIS")
            ParseGUIs(section);
        else if (name == "SCRIPTS")
            CScriptFile::ReadList(section, m_levelScripts);
        else
            ReportMistake(XmlPlace(section), "unknown section <" + name + "> in <" + root->ValueStr() + ">", "skipped");
    }
    // True even when entries were skipped; only a null root fails.
    return true;
}

void CLevelMan::ReportStartNotFound(const TiXmlElement* root, const std::string& folder) const
{
    const std::string name = "\"" + m_startLocation + "\"";
    if (root != nullptr)
        ReportMistake(XmlPlace(root),
            "start_location " + name + " of " + XmlElementWithName(root) + " names no location of the level",
            "no location shown");
    else
        ReportMistake(folder + "/level.xml",
            "start location " + name + " given to level.load names no location of the level", "no location shown");
}

void CLevelMan::ParseLocations(TiXmlElement* section)
{
    for (TiXmlElement* child = section->FirstChildElement(); child; child = child->NextSiblingElement()) {
        // The skipped children were still counted as steps, so the bar can fall short of full
        // until LoadLevelFile fills it.
        if (child->ValueStr() != "LOCATION") {
            ReportMistake(XmlPlace(child), "unknown element <" + child->ValueStr() + "> in <LOCATIONS>", "skipped");
            continue;
        }
        const std::string name = ReadStringAttribute(child, "name", "");
        if (name.empty()) {
            ReportMistake(XmlPlace(child), "<LOCATION> without name", "skipped");
            continue;
        }
        // The unique_ptr destroys a pack that fails to load. Once released, the pack's fate is
        // decided by LoadLevelFile or by Clear.
        auto pack = std::make_unique<CLocationPack>();
        if (!pack->LoadLocationPackXml(Locations + "/" + name)) {
            CPack::ReportNotLoaded(child, "location \"" + name + "\"", Locations, name);
            continue;
        }
        pack->SetListedAt(XmlPlace(child));
        m_levelLocationPacks.push_back(pack.release());
        StepLoading();
    }
}

void CLevelMan::ParseGUIs(TiXmlElement* section)
{
    // Any tag is accepted here, unlike in LOCATIONS; only the name attribute matters.
    for (TiXmlElement* child = section->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string name = ReadStringAttribute(child, "name", "");
        if (name.empty()) {
            ReportMistake(XmlPlace(child), "<" + child->ValueStr() + "> without name", "skipped");
            continue;
        }
        // A pack already open in the GUI manager under that name is reused instead of reloaded,
        // and it takes no loading step.
        CGUIPack* pack = g_pGUIMan ? static_cast<CGUIPack*>(g_pGUIMan->GetPackRegistry().GetByName(name)) : nullptr;
        if (pack == nullptr) {
            auto loaded = std::make_unique<CGUIPack>();
            if (!loaded->LoadGUIPackXml(GUI + "/" + name)) {
                CPack::ReportNotLoaded(child, "GUI pack \"" + name + "\"", GUI, name);
                continue;
            }
            loaded->SetListedAt(XmlPlace(child));
            pack = loaded.get();
            m_ownedGUIPacks.push_back(std::move(loaded));
            StepLoading();
        }
        // The listener lets OnPackDeInit drop the pack from m_levelGUIPacks when the pack is
        // closed.
        pack->SetListener(this);
        m_levelGUIPacks.push_back(pack);
    }
}

void CLevelMan::StepLoading()
{
    ++m_loadingStep;
    DrawLoadingFrame();
}

void CLevelMan::UnloadLevel()
{
    // Walked as a copy, because closing a pack can reach OnPackDeInit, which erases from
    // m_levelGUIPacks.
    const std::vector<CGUIPack*> packs = m_levelGUIPacks;
    if (g_pGUIMan)
        for (CGUIPack* pack : packs)
            g_pGUIMan->RemoveGUIPack(pack);
    Clear();
}

void CLevelMan::Clear()
{
    // Bumped first, so that the screen key below and every walk that is under way see the new
    // generation.
    ++m_levelGeneration;
    NoteScreenChange();
    m_levelName.clear();
    m_startLocation.clear();
    m_router.Reset();
    // The registry is read here, so the packs must be queued before it is cleared just below.
    for (CLocationPack* pack : GetRegisteredPacks())
        m_packsToDelete.Insert(pack);
    m_levelScripts.clear();
    m_packRegistry.Clear();
    m_objectRegistry.Clear();
    // Packs parsed for a level whose load did not get to registering them.
    for (CLocationPack* pack : m_levelLocationPacks)
        m_packsToDelete.Insert(pack);
    m_levelLocationPacks.clear();
    ReleaseGUIPacks();
}

void CLevelMan::NoteScreenChange() const
{
    // Each level load shows a new screen, even of the location shown before.
    if (g_pInput != nullptr)
        g_pInput->NoteScreenChange(CInput::ScreenOwner::Level,
            std::to_string(m_levelGeneration) + '\n' + (m_currentPack != nullptr ? m_currentPack->GetName() : ""));
}

void CLevelMan::ReleaseGUIPacks()
{
    // A listener is cleared only where it is this manager, so another listener that a pack has now
    // is kept.
    for (CGUIPack* pack : m_levelGUIPacks)
        if (pack->GetListener() == this)
            pack->SetListener(nullptr);
    m_levelGUIPacks.clear();
    // The packs that never reached the GUI manager belong to no one else.
    for (const std::unique_ptr<CGUIPack>& pack : m_ownedGUIPacks)
        if (pack->GetListener() == this)
            pack->SetListener(nullptr);
    // Deletes the owned packs that were never handed to the GUI manager.
    m_ownedGUIPacks.clear();
}

bool CLevelMan::IsOwnedGUIPack(const CGUIPack* pack) const
{
    return std::any_of(m_ownedGUIPacks.begin(), m_ownedGUIPacks.end(),
        [pack](const std::unique_ptr<CGUIPack>& owned) { return owned.get() == pack; });
}

void CLevelMan::ReleaseOwnedGUIPack(const CGUIPack* pack)
{
    const auto found = std::find_if(m_ownedGUIPacks.begin(), m_ownedGUIPacks.end(),
        [pack](const std::unique_ptr<CGUIPack>& owned) { return owned.get() == pack; });
    if (found == m_ownedGUIPacks.end())
        return;
    // Released before erasing, because erasing a unique_ptr that still held the pack would delete
    // the pack the GUI manager now owns.
    static_cast<void>(found->release());
    m_ownedGUIPacks.erase(found);
}

void CLevelMan::OnPackDeInit(CPack* pack)
{
    // Every occurrence of the pack is removed.
    m_levelGUIPacks.erase(std::remove(m_levelGUIPacks.begin(), m_levelGUIPacks.end(), pack), m_levelGUIPacks.end());
}

void CLevelMan::SetLoaderScreen(const std::string& name)
{
    // Null when there is no application or when the name finds no loader screen.
    m_loaderScreen = g_pApplication ? g_pApplication->FindLoaderScreen(name) : nullptr;
}

std::string CLevelMan::GetLoaderScreenName() const
{
    return m_loaderScreen ? m_loaderScreen->GetName() : std::string();
}

void CLevelMan::DrawLoadingFrame()
{
    DrawLoaderScreen(m_loaderScreen, m_loadingStep, m_loadingStepCount);
}

void CLevelMan::DrawLoaderScreen(LoaderScreen* screen, int step, int count)
{
    if (screen == nullptr)
        return;
    if (CGameObject* bar = screen->GetProgressBar()) {
        SetFloat(bar, "min", 0.0f);
        // The maximum is at least 1, so the bar never has a zero range. A count of 0 or 1 gives 1;
        // step 3 of 6 shows half.
        SetFloat(bar, "max", static_cast<float>(count < 2 ? 1 : count));
        SetFloat(bar, "progress", static_cast<float>(step));
    }
    // The bar's values are set even when the frame cannot be drawn.
    if (g_pRenderer == nullptr || !g_pRenderer->CheckDevice())
        return;
    g_pRenderer->ClearFrame();
    // BeginScene and EndScene are called only on an initialised renderer, while the clear and the
    // present are done whenever the device checks out.
    const bool scene = g_pRenderer->IsInitialised();
    if (scene)
        g_pRenderer->BeginScene();
    if (screen->GetPack() && screen->GetPack()->GetRoot())
        screen->GetPack()->GetRoot()->Render();
    if (scene)
        g_pRenderer->EndScene();
    g_pRenderer->Present();
}

// -------------------------------------------------------- location packs

std::vector<CLocationPack*> CLevelMan::GetRegisteredPacks() const
{
    std::vector<CLocationPack*> packs;
    // Every slot up to the slot count is visited and empty slots are skipped, so the result is in
    // ID order.
    for (u32 id = 0; id < m_packRegistry.GetSlotCount(); ++id)
        if (CRegistryObject* pack = m_packRegistry.Get(id))
            packs.push_back(static_cast<CLocationPack*>(pack));
    return packs;
}

std::vector<CGameObject*> CLevelMan::CollectLevelObjects() const
{
    std::vector<CGameObject*> objects;
    for (CLocationPack* pack : GetRegisteredPacks()) {
        const std::vector<CGameObject*> tree = CGameObjectCollectVisitor::Collect(pack->GetRoot());
        objects.insert(objects.end(), tree.begin(), tree.end());
    }
    return objects;
}

CLocationPack* CLevelMan::FindLocationPack(const std::string& name) const
{
    return static_cast<CLocationPack*>(m_packRegistry.GetByName(name));
}

bool CLevelMan::LoadLocationPack(const std::string& name)
{
    // The new pack loads before the old pack of that name is removed, so a failed load leaves the
    // old one in place.
    auto pack = std::make_unique<CLocationPack>();
    if (!pack->LoadLocationPackXml(Locations + "/" + name))
        return false;
    if (CLocationPack* loaded = FindLocationPack(name))
        RemoveLocationPack(loaded);
    // If registering fails, the unique_ptr deletes the new pack, and the old pack stays removed.
    if (!AddLocationPack(pack.get()))
        return false;
    CLocationPack* added = pack.release();
    // OnLoad runs even when OnInit fails; the result is true only when both succeed.
    const bool initialised = added->OnInit();
    const bool loaded = added->OnLoad();
    return initialised && loaded;
}

bool CLevelMan::AddLocationPack(CLocationPack* pack)
{
    // A pack queued for deletion is no longer anyone's to register.
    if (pack == nullptr || pack->GetRoot() == nullptr || m_packRegistry.Contains(pack)
        || m_packsToDelete.Contains(pack))
        return false;
    // Both stay loaded, but the name (and every path through it) finds
    // only the later.
    if (m_packRegistry.GetByName(pack->GetName()) != nullptr)
        ReportMistake(pack->GetMistakePlace(), "second location named \"" + pack->GetName() + "\" loaded",
            "both kept; \"" + pack->GetName() + "\" finds this one");
    // A failed Add leaves none of the pack's objects registered, though a duplicate name has
    // already been told.
    if (m_packRegistry.Add(pack) == CRegistry::NoId)
        return false;
    // Registered objects count as live, for the router and for IsLive.
    for (CGameObject* object : CGameObjectCollectVisitor::Collect(pack->GetRoot()))
        m_objectRegistry.Add(object);
    return true;
}

bool CLevelMan::RemoveLocationPack(CLocationPack* pack)
{
    if (pack == nullptr || !m_packRegistry.Contains(pack))
        return false;
    // The pack is queued rather than deleted, because it may still be the current or the frame
    // pack until PostUpdate.
    m_packRegistry.Delete(pack);
    for (CGameObject* object : CGameObjectCollectVisitor::Collect(pack->GetRoot()))
        UnregisterObject(object);
    m_packsToDelete.Insert(pack);
    return true;
}

void CLevelMan::UnregisterObject(CGameObject* object)
{
    // Only an object that was registered is forgotten by the router.
    if (m_objectRegistry.Delete(object))
        m_router.Forget(object);
}

bool CLevelMan::SetLocationPack(CLocationPack* pack)
{
    if (pack == nullptr) {
        m_currentPack = nullptr;
        return true;
    }
    if (!m_packRegistry.Contains(pack)) {
        Panic("LocationPack not found");
        return false;
    }
    // A screen change is noted only when the pack differs, yet RunOnSetCurrent runs on every call,
    // also for the same pack.
    const bool changed = pack != m_currentPack;
    m_currentPack = pack;
    if (changed)
        NoteScreenChange();
    pack->RunOnSetCurrent();
    return true;
}

void CLevelMan::RunLevelHandler(const std::string& text)
{
    if (g_pLuaMan)
        g_pLuaMan->ExecuteString(text);
}

bool CLevelMan::IsLive(CGameObject* object) const
{
    return m_objectRegistry.Contains(object);
}

// -------------------------------------------------------------- the frame

bool CLevelMan::UpdateHover(bool pickAllowed)
{
    // The frame's objects are a snapshot of the current location's tree. The watch nulls each
    // entry whose object ends before the next hover pass.
    m_framePack = m_currentPack;
    m_frameObjects = CGameObjectCollectVisitor::Collect(m_framePack ? m_framePack->GetRoot() : nullptr);
    m_frameWatch.Watch(m_frameObjects);
    PickAt(pickAllowed);
    m_router.UpdateHovered();
    return m_router.GetHovered() != nullptr;
}

void CLevelMan::PickAt(bool pickAllowed)
{
    // Picking with a null root is made when picking is not allowed or there is no current
    // location.
    CGameObject* root = pickAllowed && m_currentPack != nullptr ? m_currentPack->GetRoot() : nullptr;
    if (root == nullptr) {
        m_router.Pick(nullptr, Vector2(), nullptr);
        return;
    }
    // A scene object made the cursor never counts as hit.
    CGameObject* cursor = g_pGUIMan ? g_pGUIMan->GetCursorMan().GetActiveCursor() : nullptr;
    m_router.Pick(root, CCursorMan::MouseWorldPoint(), cursor);
}

void CLevelMan::Update()
{
    // The level's update handler runs before any object updates.
    RunLevelHandler(m_onUpdate);
    // Objects that end meanwhile leave null entries behind.
    for (size_t i = 0; i < m_frameObjects.size(); ++i) {
        CGameObject* object = m_frameObjects[i];
        // An entry can be non-null yet no longer registered, for instance after its pack was
        // removed. IsLive skips such an entry.
        if (object != nullptr && IsLive(object))
            object->Update();
    }
}

void CLevelMan::PostUpdate()
{
    // Both pointers are dropped before the queued packs are deleted, so neither one is left
    // pointing at a deleted pack. The frame objects belong to the frame pack and go with it.
    if (m_packsToDelete.Contains(m_currentPack))
        m_currentPack = nullptr;
    if (m_packsToDelete.Contains(m_framePack)) {
        m_framePack = nullptr;
        m_frameObjects.clear();
    }
    m_packsToDelete.DeleteAllPacks();
}

void CLevelMan::Render()
{
    CLocation* location = m_currentPack ? m_currentPack->GetLocation() : nullptr;
    if (location == nullptr || g_pRenderer == nullptr)
        return;
    g_pRenderer->SetWorldTransform(location->GetWorldMatrix());
    const Vector2 pivot = location->GetPivot();
    // The quad is drawn under the location and offset by the pivot; a pivot of (100, 50) puts its
    // corner at (-100, -50).
    g_pRenderer->DrawFilledQuad(Vector2(-pivot.x, -pivot.y), location->GetSize(), Color(255, 255, 255, 255));
    location->Render();
}

bool CLevelMan::DrawHint()
{
    CLocation* location = m_currentPack ? m_currentPack->GetLocation() : nullptr;
    CGameObject* hovered = m_router.GetHovered();
    if (hovered == nullptr || location == nullptr)
        return false;
    location->GetHintStyle().Draw(hovered->GetShownHintText(), CCursorMan::MouseWorldPoint());
    return true;
}

// A press or a click is taken only when a handler takes it; a release
// never is.

bool CLevelMan::OnClick(u32 button)
{
    return m_router.Click(button) == CPointerRouter::Outcome::Taken;
}

bool CLevelMan::OnMouseDown(u32 button)
{
    return m_router.MouseDown(button) == CPointerRouter::Outcome::Taken;
}

bool CLevelMan::OnMouseUp(u32 button)
{
    // The release still reaches the router, so its state follows the button.
    m_router.MouseUp(button);
    return false;
}

bool CLevelMan::OnMouseMove()
{
    return m_router.MouseMove();
}

bool CLevelMan::OnKeyDown(u32 key)
{
    // Keys go to the pack taken at the last hover pass, not to m_currentPack, so a location change
    // made during the frame takes keys from the next pass on.
    if (m_framePack == nullptr)
        return false;
    if (key == 13)
        return m_framePack->RunOnEnter();
    if (key == 27)
        return m_framePack->RunOnEscape();
    return false;
}

// ------------------------------------------------------------ saved games

void CLevelMan::BeforeSaveState()
{
    // IsLive is checked for each object, because an object's handler may remove a pack while the
    // walk runs.
    for (CGameObject* object : CollectLevelObjects())
        if (IsLive(object))
            object->RunOnSaveState();
    RunLevelHandler(m_onSavingState);
}

void CLevelMan::AfterLoadState()
{
    for (CGameObject* object : CollectLevelObjects())
        if (IsLive(object))
            object->RunOnLoadState();
    RunLevelHandler(m_onLoadState);
}

bool CLevelMan::Save(CStream* stream)
{
    // A failure part way through leaves the stream partly written.
    if (stream == nullptr)
        return false;
    const std::vector<CLocationPack*> packs = GetRegisteredPacks();
    if (!stream->WriteValue(static_cast<u32>(packs.size())))
        return false;
    for (CLocationPack* pack : packs)
        if (!pack->Serialize(stream))
            return false;
    const bool currentRegistered = m_currentPack && m_packRegistry.Contains(m_currentPack);
    // The ID is written only for a pack that is still registered; otherwise NoId is written.
    const u32 current = currentRegistered ? static_cast<u32>(m_currentPack->GetId()) : CRegistry::NoId;
    if (!stream->WriteValue(current))
        return false;
    for (const std::string* text : {&m_levelName, &m_startLocation})
        if (!stream->WriteString(*text))
            return false;
    if (!stream->WriteString(GetLoaderScreenName()))
        return false;
    for (const std::string* text : {&m_onInit, &m_onLoad, &m_onUpdate, &m_onSavingState, &m_onLoadState})
        if (!stream->WriteString(*text))
            return false;
    // A pack the GUI manager has closed may still wait for deletion; its ID
    // may already name another pack.
    std::vector<CGUIPack*> openGUIPacks;
    // Only packs still in the GUI manager's registry are written.
    for (CGUIPack* pack : m_levelGUIPacks)
        if (g_pGUIMan && g_pGUIMan->GetPackRegistry().Contains(pack))
            openGUIPacks.push_back(pack);
    if (!stream->WriteValue(static_cast<u32>(openGUIPacks.size())))
        return false;
    for (CGUIPack* pack : openGUIPacks)
        if (!stream->WriteValue(static_cast<u32>(pack->GetId())))
            return false;
    return true;
}

bool CLevelMan::Load(CStream* stream)
{
    // The old level is cleared and its queued packs are deleted at once, before anything is read.
    Clear();
    m_currentPack = nullptr;
    PostUpdate();
    m_framePack = nullptr;
    m_frameObjects.clear();
    if (stream == nullptr)
        return false;

    u32 count = 0;
    if (!stream->ReadValue(count))
        return false;
    std::vector<CGameObject*> objects;
    for (u32 i = 0; i < count; ++i) {
        auto pack = std::make_unique<CLocationPack>();
        // A pack without a location cannot stand in a level.
        if (!pack->Deserialize(stream) || pack->GetLocation() == nullptr || !m_packRegistry.Set(pack.get()))
            return false;
        // All the packs are placed before any object is registered, in a second pass over the
        // collected trees.
        const std::vector<CGameObject*> tree = CGameObjectCollectVisitor::Collect(pack.release()->GetRoot());
        objects.insert(objects.end(), tree.begin(), tree.end());
    }
    for (CGameObject* object : objects)
        if (!m_objectRegistry.Set(object))
            return false;

    u32 current = 0;
    if (!stream->ReadValue(current))
        return false;
    // NoId means no current location.
    m_currentPack = current == CRegistry::NoId ? nullptr : static_cast<CLocationPack*>(m_packRegistry.Get(current));

    std::string loaderScreen;
    if (!stream->ReadString(m_levelName) || !stream->ReadString(m_startLocation) || !stream->ReadString(loaderScreen))
        return false;
    SetLoaderScreen(loaderScreen);
    for (std::string* text : {&m_onInit, &m_onLoad, &m_onUpdate, &m_onSavingState, &m_onLoadState})
        if (!stream->ReadString(*text))
            return false;

    u32 guiCount = 0;
    if (!stream->ReadValue(guiCount))
        return false;
    for (u32 i = 0; i < guiCount; ++i) {
        u32 id = 0;
        if (!stream->ReadValue(id))
            return false;
        // An ID that finds no open GUI pack is skipped, not failed.
        CGUIPack* pack = g_pGUIMan ? static_cast<CGUIPack*>(g_pGUIMan->GetPackRegistry().Get(id)) : nullptr;
        if (pack == nullptr)
            continue;
        pack->SetListener(this);
        m_levelGUIPacks.push_back(pack);
    }
    return true;
}
