#include "game/CSaveMan.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "core/CApplication.h"
#include "core/CFileSystemSource.h"
#include "core/CGameMan.h"
#include "core/CInput.h"
#include "core/CMemoryStream.h"
#include "core/CMistakePlace.h"
#include "core/CSource.h"
#include "core/CTimeMan.h"
#include "core/Panic.h"
#include "core/ReportMistake.h"
#include "core/Utils.h"
#include "game/CLevelMan.h"
#include "game/CLuaMan.h"
#include "game/CProfile.h"
#include "game/CProfileMan.h"
// Included from a higher floor: a save holds the GUI manager's state.
#include "gui/CGUIMan.h"
#include "scene/CAnimationMan.h"
#include "sound/CSoundMan.h"
#include "sound/CSoundUpdateThread.h"

CSaveMan* g_pSaveMan = nullptr;

namespace {

constexpr u32 kStateGrowStep = 256;
constexpr u32 kLoadSteps = 7;

// Keeps the sound update thread running while the main thread saves or
// loads the parts before the sound part, and suspends it again on every
// way out.
class SoundThreadRun {
public:
    SoundThreadRun()
    {
        if (CSoundUpdateThread* thread = Thread())
            thread->Resume();
    }
    ~SoundThreadRun() { Suspend(); }
    void Suspend()
    {
        if (CSoundUpdateThread* thread = Thread())
            thread->Suspend();
    }

private:
    static CSoundUpdateThread* Thread() { return g_pSoundMan ? g_pSoundMan->GetUpdateThread() : nullptr; }
};

void RunApplicationHandler(const std::string& text)
{
    if (g_pLuaMan)
        g_pLuaMan->ExecuteString(text);
}

} // namespace

CSaveMan::CSaveMan()
{
    // A mistake found in an object that a save adds is told at the save.
    CMistakePlace::SetLoadingSaveProvider(
        [] { return g_pSaveMan != nullptr ? g_pSaveMan->GetLoadingPath() : std::string(); });
}

CSaveMan::~CSaveMan() = default;

bool CSaveMan::IsPlainSaveName(const std::string& name)
{
    return CFileSystemSource::IsPlainName(name);
}

std::string CSaveMan::SaveNameRefusal(const std::string& name)
{
    const std::string fault = CFileSystemSource::PlainNameFault(name);
    if (fault.empty())
        return std::string();
    return "the save name \"" + CFileSystemSource::OneLineName(name) + "\" " + fault
        + ", and a save name is one plain file name";
}

void CSaveMan::ReportNoProfile(const std::string& place, const std::string& call, const std::string& name,
    const std::string& instead)
{
    ReportMistake(place, call + "(\"" + CFileSystemSource::OneLineName(name) + "\") asked for with no current profile",
        instead);
}

bool CSaveMan::Request(const std::string& name, const std::string& place, bool isLoad)
{
    if (!RequestRefusal().empty())
        return false;
    m_requests.push_back({name, place, isLoad});
    return true;
}

bool CSaveMan::IsLoadPending() const
{
    return std::any_of(m_requests.begin(), m_requests.end(),
        [](const WaitingRequest& request) { return request.isLoad; });
}

bool CSaveMan::RequestSave(const std::string& name, const std::string& place)
{
    return Request(name, place, false);
}

bool CSaveMan::RequestLoad(const std::string& name, const std::string& place)
{
    return Request(name, place, true);
}

std::string CSaveMan::RequestRefusal() const
{
    // The request under way has decided what it does and which file it
    // uses: a handler of it that asks for another would change it halfway.
    if (m_carryingOut) {
        // A raised error quotes names in single quotes.
        const std::string underWay = std::string(m_isLoad ? "the load of '" : "the save of '") + m_name + "'";
        return "asked for while " + underWay
            + " is carried out, and no other save or load is taken until it ends (refused; " + underWay + " goes on)";
    }
    // Past the most that can wait, a script's loop would hold the frame.
    if (m_requests.size() >= kMostWaiting)
        return Format("asked for while %zu saves and loads wait for the end of the frame, the most that can wait "
                      "(refused; those waiting are carried out)",
            m_requests.size());
    return std::string();
}

CSource* CSaveMan::ProfileSource(const char* message) const
{
    CProfile* profile = g_pProfileMan ? g_pProfileMan->GetCurrentProfile() : nullptr;
    if (profile == nullptr) {
        Panic(message);
        return nullptr;
    }
    return profile->GetSource();
}

bool CSaveMan::SaveExists(const std::string& name)
{
    CSource* source = ProfileSource("Profile does not exist");
    return source && IsPlainSaveName(name) && source->FileExists(FileName(name));
}

bool CSaveMan::DeleteSave(const std::string& name)
{
    CSource* source = ProfileSource("Profile does not exist");
    return source && IsPlainSaveName(name) && source->DeleteFile(FileName(name));
}

bool CSaveMan::GetSaveLoaderScreen(const std::string& name, std::string& out)
{
    CSource* source = ProfileSource("Profile does not exist");
    if (source == nullptr || !IsPlainSaveName(name))
        return false;
    std::unique_ptr<CMemoryStream> stream(source->Open(FileName(name)));
    return stream && stream->ReadString(out);
}

std::string CSaveMan::SavePath(CSource* source) const
{
    // A name that is not plain is no file the engine tried.
    return source != nullptr && IsPlainSaveName(m_name) ? source->GetFullPath(FileName(m_name)) : std::string();
}

void CSaveMan::ReportNotPlain(const char* failure, const char* instead) const
{
    ReportMistake(m_place, std::string(failure) + ": " + SaveNameRefusal(m_name), instead);
}

void CSaveMan::ProcessRequest()
{
    // No request is taken while one is carried out, so the list only
    // shortens here.
    while (!m_requests.empty()) {
        WaitingRequest next = std::move(m_requests.front());
        m_requests.pop_front();
        m_name = std::move(next.name);
        m_place = std::move(next.place);
        m_isLoad = next.isLoad;
        CarryOut();
    }
}

void CSaveMan::CarryOut()
{
    m_carryingOut = true;
    CProfile* profile = g_pProfileMan ? g_pProfileMan->GetCurrentProfile() : nullptr;
    CSource* source = profile ? profile->GetSource() : nullptr;
    const bool plain = IsPlainSaveName(m_name);
    if (profile == nullptr) {
        // The box is the profile manager's word; the line names the call.
        ReportNoProfile(m_place, m_isLoad ? "game.loadState" : "game.saveState", m_name,
            m_isLoad ? "nothing loaded" : "nothing saved");
        Panic("Profile does not exists");
    } else if (m_isLoad) {
        const std::string path = SavePath(source);
        std::unique_ptr<CMemoryStream> stream(source && plain ? source->Open(FileName(m_name)) : nullptr);
        if (!stream) {
            if (!plain)
                ReportNotPlain("Error loading state from file", "nothing loaded");
            Panic("Error loading state from file", path);
        } else {
            m_loadingPath = path;
            const bool loaded = LoadState(stream.get());
            m_loadingPath.clear();
            if (!loaded)
                Panic("Error loading state", path);
        }
    } else {
        const std::string path = SavePath(source);
        CMemoryStream stream(nullptr, 0, kStateGrowStep);
        if (!SaveState(&stream)) {
            Panic("Error saving state", path);
        } else if (source == nullptr || !plain || !source->Write("", FileName(m_name), &stream)) {
            if (!plain)
                ReportNotPlain("Error saving state to file", "nothing saved");
            else if (source != nullptr && FileName(m_name).size() > CFileSystemSource::kLongestWrittenName)
                ReportMistake(m_place,
                    Format("Error saving state to file: the save name \"%s\" is too long for a file name (%zu bytes "
                           "with \".sav\", at most %zu)",
                        m_name.c_str(), FileName(m_name).size(), CFileSystemSource::kLongestWrittenName),
                    "nothing saved");
            Panic("Error saving state to file", path);
        } else if (g_pApplication) {
            // Only a save that is stored tells the game so: its scripts may
            // then say "saved" and note the save's time.
            RunApplicationHandler(g_pApplication->GetOnSaveState());
        }
    }
    m_carryingOut = false;
}

bool CSaveMan::WriteParts(CStream* stream)
{
    SoundThreadRun soundThread;
    const std::string loaderScreen = g_pLevelMan ? g_pLevelMan->GetLoaderScreenName() : std::string();
    if (stream == nullptr || !stream->WriteString(loaderScreen))
        return false;
    ISerializable* const parts[] = {g_pTimeMan, g_pInput, g_pLuaMan, g_pGUIMan, g_pLevelMan, g_pAnimationMan};
    for (ISerializable* part : parts)
        if (part == nullptr || !part->Serialize(stream))
            return false;
    soundThread.Suspend();
    return g_pSoundMan && g_pSoundMan->Serialize(stream);
}

bool CSaveMan::SaveState(CStream* stream)
{
    if (g_pGUIMan)
        g_pGUIMan->BeforeSaveState();
    if (g_pLevelMan)
        g_pLevelMan->BeforeSaveState();
    return WriteParts(stream);
}

bool CSaveMan::ReadParts(CStream* stream, bool progress, u32 count, u32* touched)
{
    SoundThreadRun soundThread;
    ISerializable* const parts[] = {g_pTimeMan, g_pInput, g_pLuaMan, g_pGUIMan, g_pLevelMan, g_pAnimationMan};
    constexpr u32 kAnimationPart = 5;
    u32 reached = 0;
    const auto touch = [&reached, touched](u32 parts) {
        reached = std::max(reached, parts);
        if (touched != nullptr)
            *touched = reached;
    };
    for (u32 index = 0; index < std::size(parts); ++index) {
        if (index >= count)
            return true;
        ISerializable* part = parts[index];
        if (progress)
            ShowLoadProgress();
        // The script manager builds the new script state aside and keeps
        // the running one when its part fails: that part needs putting back
        // only once it has loaded.
        const bool keptOnFailure = part != nullptr && part == g_pLuaMan;
        if (!keptOnFailure)
            touch(index + 1);
        if (part == g_pGUIMan && g_pAnimationMan) {
            // The animations go with the interface; their own part brings
            // them back.
            touch(kAnimationPart + 1);
            g_pAnimationMan->GetRegistry().Clear();
        }
        if (part == nullptr || !part->Deserialize(stream))
            return false;
        touch(index + 1);
        ++m_progressStep;
    }
    if (count < kPartCount)
        return true;
    if (progress)
        ShowLoadProgress();
    soundThread.Suspend();
    touch(kPartCount);
    if (g_pSoundMan == nullptr || !g_pSoundMan->Deserialize(stream))
        return false;
    ++m_progressStep;
    if (progress)
        ShowLoadProgress();
    return true;
}

bool CSaveMan::LoadState(CStream* stream)
{
    std::string loaderScreen;
    if (stream == nullptr || !stream->ReadString(loaderScreen))
        return false;
    // The game as it stands, so that a load failing part-way can be undone.
    // It is taken silently: a game that cannot be written (a script global
    // holding a C function, say) still loads, only without the way back.
    CMemoryStream snapshot(nullptr, 0, kStateGrowStep);
    bool haveSnapshot = false;
    {
        CQuietPanic quiet;
        haveSnapshot = WriteParts(&snapshot);
    }
    // The commands waiting to run are no part of the snapshot.
    const CLuaMan::CommandQueues commands = g_pLuaMan ? g_pLuaMan->GetCommandQueues() : CLuaMan::CommandQueues{};
    m_loaderScreen = g_pApplication ? g_pApplication->FindLoaderScreen(loaderScreen) : nullptr;
    m_progressStep = 0;
    m_stepCount = kLoadSteps;
    u32 touched = 0;
    if (!ReadParts(stream, true, kPartCount, &touched)) {
        // Only the parts the failed load reached go back to how they were;
        // the later ones it never changed.
        std::string ignored;
        snapshot.Seek(0, 0);
        bool restored = false;
        if (haveSnapshot) {
            // The load's own failure has been told; putting the game back is not news.
            CQuietPanic quiet;
            restored = snapshot.ReadString(ignored) && ReadParts(&snapshot, false, touched);
        }
        if (g_pLuaMan)
            g_pLuaMan->SetCommandQueues(restored ? commands : CLuaMan::CommandQueues{});
        if (!restored && g_pApplication)
            g_pApplication->LoadStartContent();
        return false;
    }

    if (g_pGUIMan)
        g_pGUIMan->AfterLoadState();
    if (g_pLevelMan)
        g_pLevelMan->AfterLoadState();
    if (g_pGameMan)
        g_pGameMan->RequestResourceSweep();
    if (g_pApplication)
        RunApplicationHandler(g_pApplication->GetOnLoadState());
    return true;
}

void CSaveMan::ShowLoadProgress()
{
    CLevelMan::DrawLoaderScreen(m_loaderScreen, static_cast<int>(m_progressStep), static_cast<int>(m_stepCount));
}
