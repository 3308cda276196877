#include "core/CApplication.h"

#include <map>
#include <tinyxml.h>
#include <vector>

#include "core/CConfigMan.h"
#include "core/CFileSystemSource.h"
#include "core/CGameMan.h"
#include "core/CInput.h"
#include "core/CLogoScreen.h"
#include "core/CMemoryStream.h"
#include "core/CSingletonRegistry.h"
#include "core/CSource.h"
#include "core/CStore.h"
#include "core/CStringProperty.h"
#include "core/CTimeMan.h"
#include "core/CXmlAttributeWatch.h"
#include "core/Panic.h"
#include "core/ParseXmlDocument.h"
#include "core/ReportMistake.h"
#include "core/Utils.h"
// Included from a higher floor: the application builds, starts and stops every manager, so it includes them all.
#include "game/CLevelMan.h"
#include "game/CLocationPack.h"
#include "game/CLuaMan.h"
#include "game/CSaveMan.h"
#include "gui/CGUIMan.h"
#include "gui/LoaderScreen.h"
#include "platform/crt/crt.h"
#include "render/CRenderer.h"
#include "scene/CAnimationMan.h"
#include "sound/CSoundMan.h"

CApplication* g_pApplication = nullptr;
bool CApplication::s_inputGate = false;

namespace {
const char* const kApplicationFile = "/Application.xml";
const char* const kScriptsFolder = "/Scripts/";
} // namespace

CApplication::CApplication(const std::vector<std::string>& arguments)
{
    if (g_pApplication) {
        MessageBoxA(nullptr, "One copy of application already running", "", MB_OK);
        return;
    }

    m_onLoad = std::make_unique<CStringProperty>("on_load", "", "");
    m_onExit = std::make_unique<CStringProperty>("on_exit", "", "");
    m_onPaused = std::make_unique<CStringProperty>("on_paused", "", "");
    m_onActivated = std::make_unique<CStringProperty>("on_activated", "", "");
    m_onSaveState = std::make_unique<CStringProperty>("on_save_state", "", "");
    m_onLoadState = std::make_unique<CStringProperty>("on_load_state", "", "");
    for (CStringProperty* handler : {m_onLoad.get(), m_onExit.get(), m_onPaused.get(), m_onActivated.get(),
             m_onSaveState.get(), m_onLoadState.get()})
        m_handlers.AddProperty(handler);
    g_pApplication = this;
    m_arguments = arguments;
    m_module = GetModuleHandleA(nullptr);

    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    char drive[MAX_PATH] = {};
    char folder[MAX_PATH] = {};
    _splitpath_s(path, drive, MAX_PATH, folder, MAX_PATH, nullptr, 0, nullptr, 0);
    m_programFolder = NormalizePath(std::string(drive) + folder, true);

    crt_srand(GetTickCount());

    m_managers = std::make_unique<CSingletonRegistry>();
    s_inputGate = true;

    m_closeAllowed = false;
    {
        CLogoScreen logos;
        if (logos.Load())
            logos.Run();
    }
    m_closeAllowed = true;

    if (!LoadApplicationData()) {
        m_startFailed = true;
        const std::string text = "Error loading application data (" + Application + kApplicationFile + ")";
        MessageBoxA(nullptr, text.c_str(), "Panic", MB_OK | MB_TOPMOST | MB_SETFOREGROUND);
        return;
    }

    g_pTimeMan->Reset();
    g_pTimeMan->SetPaused(false);

    g_pLuaMan->RunScriptFiles(m_scripts);
    g_pLuaMan->ExecuteString(m_onLoad->Get());

    LoadStartContent();
    // Nothing named a start: the scripts and on_load that ran are all that
    // could have made one. A quit they asked for ends the game as asked:
    // the frame that meets it carries out their saves and loads.
    const bool startOpen = !g_pConfigMan->IsStartNamed() && !m_quitAsked;
    m_startedNothing = startOpen && !IsContentStarted();
    // A start that is only the load of a save has started once the load
    // has: Tick looks after the save step that carried it out.
    m_startRestsOnLoad = startOpen && !IsContentLoaded() && g_pSaveMan->IsLoadPending();
}

bool CApplication::IsContentLoaded() const
{
    const CLuaMan::CommandQueues commands = g_pLuaMan->GetCommandQueues();
    return !g_pGUIMan->GetPacks().empty() || !g_pLevelMan->GetLevelName().empty()
        || g_pLevelMan->GetLocationRegistry().GetCount() > 0 || !commands.commands.empty()
        || !commands.scheduled.empty();
}

bool CApplication::IsContentStarted() const
{
    return IsContentLoaded() || g_pSaveMan->IsLoadPending();
}

bool CApplication::IsPanicQuiet() const
{
    return m_quietPanics > 0 && m_quietThread == std::this_thread::get_id();
}

void CApplication::LoadStartContent()
{
    const std::string& gui = g_pConfigMan->GetStartGUI();
    const std::string& location = g_pConfigMan->GetStartLocation();
    const std::string& level = g_pConfigMan->GetStartLevel();
    // Any argument takes the place of the configured start, even one that
    // names nothing to start.
    const ArgumentStart argument = ApplyDebugArgument();
    if (argument == ArgumentStart::None) {
        if (!gui.empty())
            LoadGUI(gui);
        else if (!location.empty())
            LoadLocation(location);
        else if (!level.empty())
            LoadLevel(level);
    }
    // A config.xml whose root holds no CONFIG ends the start unless the
    // command line names what to start (CConfigMan::Init); then the game
    // runs on the defaults, which the author is told.
    if (!g_pConfigMan->GetUnreadReason().empty())
        ReportMistake(g_pConfigMan->GetUnreadPlace(), g_pConfigMan->GetUnreadReason(), "defaults used");
}

CApplication::~CApplication()
{
    if (g_pApplication != this)
        return;
    s_inputGate = false;
    ClearApplicationData();
    m_managers.reset();
    m_handlers.Clear();
    g_pApplication = nullptr;
}

void CApplication::ClearApplicationData()
{
    for (CProperty* handler : m_handlers.GetProperties())
        handler->Clear();
    m_scripts.clear();
    m_loaderScreens.clear();
}

bool CApplication::LoadApplicationData()
{
    ClearApplicationData();
    CSource* assets = g_pStore->GetAssetsSource();
    std::unique_ptr<CMemoryStream> stream(assets ? assets->Open(Application + kApplicationFile) : nullptr);
    if (!stream)
        return true;

    TiXmlDocument document;
    const bool parsed = ParseXmlDocument(document, stream->GetBuffer(), stream->GetSize(),
        Application + kApplicationFile);
    TiXmlElement* root = document.RootElement();
    // A document without any element is as unusable as one that fails to
    // parse.
    if (!parsed || !root)
        return false;

    // An attribute that nothing reads (on_loadstate for on_load_state) is a
    // handler that never runs.
    CXmlAttributeWatch::ReadAndReportUnread(root, [&] { m_handlers.LoadXml(root); });

    CScriptFile::ReadList(root->FirstChildElement("SCRIPTS"), m_scripts);
    // A misspelt section (<SCRIPTZ>) leaves its scripts unrun, and the first
    // call of one of their functions fails far from the cause.
    for (const TiXmlElement* section = root->FirstChildElement(); section; section = section->NextSiblingElement())
        if (section->ValueStr() != "SCRIPTS" && section->ValueStr() != "LOADER_SCREENS")
            ReportMistake(XmlPlace(section),
                "unknown section <" + section->ValueStr() + "> in <" + root->ValueStr() + ">", "skipped");

    if (TiXmlElement* screens = root->FirstChildElement("LOADER_SCREENS")) {
        // The line of each screen kept, for a second of its name.
        std::map<u32, int> firstAt;
        for (TiXmlElement* element = screens->FirstChildElement(); element; element = element->NextSiblingElement()) {
            auto screen = std::make_unique<LoaderScreen>();
            if (!screen->Load(element))
                continue;
            const u32 key = NameHash(screen->GetName());
            if (m_loaderScreens.count(key)) {
                ReportMistake(XmlPlace(element),
                    "second loader screen named \"" + screen->GetName() + "\", the first at line "
                        + std::to_string(firstAt[key]),
                    "ignored");
                continue;
            }
            firstAt[key] = element->Row();
            m_loaderScreens[key] = std::move(screen);
        }
    }

    CScriptFile::ReadTexts(assets, Application + kScriptsFolder, m_scripts);
    return true;
}

CApplication::ArgumentStart CApplication::ArgumentStartOf(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 2)
        return ArgumentStart::None;
    const std::string& argument = arguments[1];
    const std::string kind = argument.substr(0, argument.find('='));
    // "gui=" names no pack: a kind without a name starts nothing.
    const bool named = kind.size() + 1 < argument.size() && (kind == "level" || kind == "location" || kind == "gui");
    return named ? ArgumentStart::Named : ArgumentStart::Nothing;
}

bool CApplication::MayApplicationFileStart(const std::string& assetsPath)
{
    CFileSystemSource assets(assetsPath);
    std::unique_ptr<CMemoryStream> stream(assets.Open(Application + kApplicationFile));
    if (!stream)
        return false;
    TiXmlDocument document;
    if (!ParseXmlDocument(document, stream->GetBuffer(), stream->GetSize(), Application + kApplicationFile))
        return false;
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr)
        return false;
    const char* onLoad = root->Attribute("on_load");
    if (onLoad != nullptr && *onLoad != '\0')
        return true;
    // A script without a name is skipped as the list is read.
    const TiXmlElement* scripts = root->FirstChildElement("SCRIPTS");
    for (const TiXmlElement* script = scripts ? scripts->FirstChildElement() : nullptr; script;
         script = script->NextSiblingElement()) {
        const char* name = script->Attribute("name");
        if (name != nullptr && *name != '\0')
            return true;
    }
    return false;
}

CApplication::ArgumentStart CApplication::ApplyDebugArgument()
{
    const ArgumentStart start = ArgumentStartOf(m_arguments);
    if (start != ArgumentStart::Named)
        return start;
    const std::string& argument = m_arguments[1];
    const size_t equals = argument.find('=');
    const std::string kind = argument.substr(0, equals);
    const std::string name = argument.substr(equals + 1);
    if (kind == "level")
        LoadLevel(name);
    else if (kind == "location")
        LoadLocation(name);
    else
        LoadGUI(name);
    return start;
}

void CApplication::LoadGUI(const std::string& name)
{
    g_pGUIMan->Clear();
    if (!g_pGUIMan->LoadGUIPack(name)) {
        m_startFailed = true;
        Panic(Format("Error loading gui: %s", name.c_str()), GUI + "/" + name + "/gui.xml");
    }
}

void CApplication::LoadLocation(const std::string& name)
{
    g_pLevelMan->Clear();
    g_pGUIMan->Clear();
    if (!g_pLevelMan->LoadLocationPack(name)) {
        m_startFailed = true;
        Panic(Format("Error loading location: %s", name.c_str()), Locations + "/" + name + "/location.xml");
        return;
    }
    CRegistry& packs = g_pLevelMan->GetLocationRegistry();
    g_pLevelMan->SetLocationPack(static_cast<CLocationPack*>(packs.Get(packs.FindIdByName(name))));
}

void CApplication::LoadLevel(const std::string& name)
{
    g_pGUIMan->Clear();
    if (!g_pLevelMan->LoadLevelFile(Levels + "/" + name, "")) {
        m_startFailed = true;
        Panic(Format("Error loading level: %s", name.c_str()), Levels + "/" + name + "/level.xml");
    }
}

LoaderScreen* CApplication::FindLoaderScreen(const std::string& name) const
{
    const auto found = m_loaderScreens.find(NameHash(name));
    return found == m_loaderScreens.end() ? nullptr : found->second.get();
}

const std::string& CApplication::GetOnSaveState() const
{
    return m_onSaveState->Get();
}

const std::string& CApplication::GetOnLoadState() const
{
    return m_onLoadState->Get();
}

void CApplication::Run()
{
    // The window would stay empty for good: the start ends before the first
    // frame.
    if (m_startedNothing) {
        TellStartedNothing("");
        return;
    }
    while (Tick()) {
    }
}

void CApplication::TellStartedNothing(const std::string& more)
{
    m_startFailed = true;
    g_pConfigMan->TellNothingToStart(
        Application + kApplicationFile + "'s scripts and on_load loaded no GUI pack, level or location either" + more);
}

bool CApplication::Tick()
{
    g_pTimeMan->Update();
    g_pInput->Poll();
    g_pGameMan->PreUpdate();
    CheckForeground();
    if (!PumpMessages()) {
        // The quit ends the loop in this frame. The saves and loads its
        // handlers asked for (on_exit's "game.saveState('slot')
        // system.exit()") were taken all the same: they are carried out
        // first, after the frame's deletions as at the save step.
        if (g_pSaveMan->IsPending())
            EndFrameWork();
        return false;
    }
    if (!g_pTimeMan->IsPaused()) {
        g_pGameMan->Update();
        g_pLuaMan->UpdateCommands();
    }
    g_pSoundMan->Update();
    EndFrameWork();
    // The load that was the whole start has been carried out. One that
    // failed, after its own box, put the game back as it stood: with
    // nothing in it, the window would stay black for good.
    if (m_startRestsOnLoad && !g_pSaveMan->IsLoadPending()) {
        m_startRestsOnLoad = false;
        if (!IsContentStarted()) {
            TellStartedNothing(", and the load of a save they asked for failed");
            return false;
        }
    }
    if (g_pRenderer->CheckDevice()) {
        g_pRenderer->ClearFrame();
        const bool scene = g_pRenderer->IsInitialised();
        if (scene)
            g_pRenderer->BeginScene();
        g_pGameMan->Render();
        if (scene)
            g_pRenderer->EndScene();
        const DWORD shownBefore = GetPresentCount();
        g_pRenderer->Present();
        // The player sees the screens as they are now once the frame
        // reached the window.
        if (GetPresentCount() != shownBefore)
            g_pInput->NoteScreensShown(GetPresentCount());
    }
    if (!m_activated)
        SleepEx(50, FALSE);
    return true;
}

void CApplication::EndFrameWork()
{
    g_pGameMan->PostUpdate();
    g_pAnimationMan->ReleaseFinished();
    g_pSaveMan->ProcessRequest();
}

bool CApplication::PumpMessages()
{
    const u32 changesBefore = g_pInput->GetScreenChanges();
    while (PeekMessageA(&m_message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m_message);
        DispatchMessageA(&m_message);
        if (m_message.message == WM_QUIT)
            return false;
        // A message changed the screens: the messages after it wait for the
        // next frame, after this frame's saves and loads and after it was
        // shown. A change that is still there then was shown, and the input
        // given before it is dropped; one that came and went unshown (a
        // notice opened and closed again at the end of the frame) was no
        // change, and that input acts.
        if (g_pInput->GetScreenChanges() != changesBefore && !g_pInput->AreScreensShown())
            return true;
    }
    return m_message.message != WM_QUIT;
}

void CApplication::CheckForeground()
{
    CGameWindow* window = g_pRenderer ? g_pRenderer->GetWindow() : nullptr;
    const bool foreground = window && window->IsForeground();
    if (m_firstForegroundCheck) {
        m_firstForegroundCheck = false;
        m_lastForeground = foreground;
        return;
    }
    if (foreground != m_lastForeground) {
        m_lastForeground = foreground;
        SetActivated(foreground);
    }
}

void CApplication::SetActivated(bool activated)
{
    if (m_activated == activated)
        return;
    m_activated = activated;
    UpdatePaused();
    RunHandler(*m_onActivated);
}

void CApplication::SetUserPaused(bool paused)
{
    m_userPaused = paused;
    UpdatePaused();
}

void CApplication::UpdatePaused()
{
    const bool wanted = m_userPaused || !m_activated;
    if (wanted == g_pTimeMan->IsPaused())
        return;
    g_pTimeMan->SetPaused(wanted);
    RunHandler(*m_onPaused);
}

void CApplication::RunHandler(const CStringProperty& handler)
{
    if (g_pLuaMan)
        g_pLuaMan->ExecuteString(handler.Get());
}

void CApplication::OnClose()
{
    if (!m_closeAllowed)
        return;
    if (!m_onExit->Get().empty() && g_pLuaMan && g_pLuaMan->ExecuteString(m_onExit->Get()))
        return;
    Quit();
}

void CApplication::Quit()
{
    m_quitAsked = true;
    PostQuitMessage(0);
}
