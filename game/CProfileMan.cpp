/*
 * Keeps the player profiles in memory, backed by profiles.bin in the personal Profiles folder, and
 * one current profile whose settings.xml is applied, or created, when it becomes current. Init
 * makes the folder, reads the list and deletes the temporary files of writes that never finished.
 * The destructor writes the list back only after a successful Init. m_profiles keeps the list
 * order and m_byName finds profiles by display name; AddProfile and RemoveProfile change both
 * together. Saving writes only profiles whose folders still exist and, when the list was read
 * whole, deletes folders that no profile claims unless they hold saves or settings.
 */
#include "game/CProfileMan.h"

#include <algorithm>
#include <cstdarg>
#include <set>

#include "core/CFileSystemSource.h"
#include "core/CMemoryStream.h"
#include "core/CSettings.h"
#include "core/CStore.h"
#include "core/Panic.h"
#include "core/Utils.h"
#include "game/CProfile.h"

CProfileMan* g_pProfileMan = nullptr;

namespace {
const char* const kProfilesFolder = "Profiles";
const char* const kProfileList = "profiles.bin";
const char* const kSettingsFile = "settings.xml";
constexpr u32 kListGrowStep = 512;
const char* const kSavePattern = "*.sav";
// The temporary file of a write that has not replaced its file yet.
const std::string kUnfinishedWritePattern = std::string("*") + CFileSystemSource::kTemporarySuffix;

// Folder names as the store resolves them: without regard to case.
std::string FolderKey(const std::string& name)
{
    // Lowers only ASCII letters, so "Prof_1" and "prof_1" give the same key and count as one
    // folder.
    std::string key = name;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}
} // namespace

void FormatInto(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(out, format, args);
    va_end(args);
}

CProfileMan::CProfileMan() = default;

CProfileMan::~CProfileMan()
{
    // After a failed start the list in memory may be partial: writing it
    // back would delete the folders of the profiles it lacks.
    if (m_initialised && !SaveProfiles())
        Panic("Error saving profiles", m_profilesSource->GetFullPath(kProfileList));
    // Only memory is freed here; the profile folders stay on disk.
    DeleteAllProfiles(false);
    m_profilesSource.reset();
}

bool CProfileMan::Init()
{
    // Every failure here ends start-up, and each is told to the player.
    CSource* personal = g_pStore ? g_pStore->GetPersonalSource() : nullptr;
    if (personal == nullptr) {
        Panic("Personal directory does not exists");
        return false;
    }
    // An existing folder is kept; otherwise it is made under the personal root.
    if (!personal->DirectoryExists(kProfilesFolder) && !personal->MakeDirectory("", kProfilesFolder)) {
        Panic("Error creating profile folder");
        return false;
    }
    m_profilesSource = std::make_unique<CFileSystemSource>(personal->GetFullPath(kProfilesFolder));
    if (!m_profilesSource->DirectoryExists("")) {
        Panic("Error creating profile folder");
        return false;
    }
    if (!LoadProfiles()) {
        Panic("Error loading profiles", m_profilesSource->GetFullPath(kProfileList));
        return false;
    }
    // m_initialised is set last, so a start that fails never writes the list back from the
    // destructor.
    RemoveUnfinishedWrites();
    m_initialised = true;
    return true;
}

void CProfileMan::RemoveUnfinishedWrites()
{
    // The empty entry stands for the Profiles folder itself, so the list file's temporary file is
    // removed as well as those inside each profile folder that passes IsPlainFolderName.
    std::vector<std::string> folders{""};
    std::vector<std::string> profiles;
    if (m_profilesSource->ListDirectories("", profiles))
        for (const std::string& folder : profiles)
            if (IsPlainFolderName(folder))
                folders.push_back(folder + "/");
    for (const std::string& folder : folders) {
        std::vector<std::string> names;
        // A folder that cannot be listed is skipped, and failed deletions are ignored.
        if (!m_profilesSource->ListFiles(folder, kUnfinishedWritePattern, names))
            continue;
        for (const std::string& name : names)
            m_profilesSource->DeleteFile(folder + name);
    }
}

bool CProfileMan::IsPlainFolderName(const std::string& name)
{
    return CFileSystemSource::IsPlainName(name);
}

bool CProfileMan::Exists(const WString& displayName) const
{
    return m_byName.count(displayName) != 0;
}

CProfile* CProfileMan::GetProfile(u32 index) const
{
    return index < m_profiles.size() ? m_profiles[index] : nullptr;
}

CProfile* CProfileMan::FindProfile(const WString& displayName) const
{
    const auto found = m_byName.find(displayName);
    return found == m_byName.end() ? nullptr : found->second;
}

bool CProfileMan::AddProfile(CProfile* profile)
{
    if (profile == nullptr || Exists(profile->GetDisplayName()))
        return false;
    m_profiles.push_back(profile);
    m_byName[profile->GetDisplayName()] = profile;
    return true;
}

bool CProfileMan::RemoveProfile(const WString& displayName)
{
    CProfile* profile = FindProfile(displayName);
    if (profile == nullptr)
        return false;
    m_byName.erase(displayName);
    // A profile found through m_byName is also in m_profiles, because AddProfile adds to both. The
    // caller still owns the removed profile.
    m_profiles.erase(std::find(m_profiles.begin(), m_profiles.end(), profile));
    return true;
}

CProfile* CProfileMan::MakeProfile(const std::string& folderName, const WString& displayName)
{
    // The caller owns the new profile. The full path contains the folder name, which the CProfile
    // constructor requires.
    return new CProfile(folderName, displayName, m_profilesSource->GetFullPath(folderName));
}

std::string CProfileMan::GetUniqueDirName()
{
    std::vector<std::string> folders;
    if (m_profilesSource == nullptr || !m_profilesSource->ListDirectories("", folders)) {
        Panic("Error retrieving directory list");
        return std::string();
    }
    // Candidates are compared by the hash of their lowered form. A candidate whose hash equals any
    // existing folder's is skipped, so a collision only passes over a name and never reuses a
    // taken one. Example: with "prof_0" and "Prof_1" present, "prof_2" is returned.
    std::set<u32> taken;
    for (const std::string& folder : folders)
        taken.insert(NameHash(FolderKey(folder)));
    std::string name;
    // At most the candidates prof_0 to prof_9999 are tried; when all are taken the result is ""
    // after a Panic.
    for (int i = 0; i < 10000; ++i) {
        FormatInto(name, "prof_%i", i);
        if (!taken.count(NameHash(FolderKey(name))))
            return name;
    }
    Panic("Error getting unique directory name");
    return std::string();
}

bool CProfileMan::CreateProfile(const WString& displayName)
{
    if (displayName.empty() || Exists(displayName) || m_profilesSource == nullptr)
        return false;
    const std::string folder = GetUniqueDirName();
    // Without a free name there is no folder of its own to make.
    if (folder.empty())
        return false;
    // A folder that is there already belongs to someone: it is no new one.
    if (m_profilesSource->DirectoryExists(folder) || !m_profilesSource->MakeDirectory("", folder)) {
        Panic("Error creating profile directory");
        return false;
    }
    CProfile* profile = MakeProfile(folder, displayName);
    // Otherwise the profile object is deleted and the folder just made is left in place.
    if (profile->FolderExists() && AddProfile(profile))
        return true;
    delete profile;
    return false;
}

bool CProfileMan::DeleteProfile(const WString& displayName)
{
    // An empty name never matches any profile.
    CProfile* profile = displayName.empty() ? nullptr : FindProfile(displayName);
    if (profile == nullptr)
        return false;
    // The profile leaves both lists and stops being current before its folder goes, so m_current
    // never points at a profile that is being deleted.
    RemoveProfile(displayName);
    if (profile == m_current)
        MakeCurrent(nullptr);
    if (!m_profilesSource->DeleteDirectory(profile->GetFolderName())) {
        Panic("Error deleting profile directory");
        return false;
    }
    delete profile;
    return true;
}

bool CProfileMan::DeleteAllProfiles(bool deleteFolders)
{
    // Unset first, so m_current never points at a deleted profile.
    MakeCurrent(nullptr);
    for (CProfile* profile : m_profiles) {
        if (deleteFolders && m_profilesSource && !m_profilesSource->DeleteDirectory(profile->GetFolderName()))
            Panic("Error deleting profile dir");
        delete profile;
    }
    m_profiles.clear();
    m_byName.clear();
    return true;
}

bool CProfileMan::SetCurrentProfile(const WString& displayName)
{
    MakeCurrent(FindProfile(displayName));
    return true;
}

void CProfileMan::MakeCurrent(CProfile* profile)
{
    // Making the same profile current again reads no settings.
    if (profile == m_current)
        return;
    m_current = profile;
    if (profile == nullptr || profile->GetSource() == nullptr)
        return;
    // A readable settings.xml is applied. Otherwise the running settings are captured and written
    // as the profile's new settings.xml, and a write error is ignored.
    CSettings settings;
    std::unique_ptr<CMemoryStream> stream(profile->GetSource()->Open(kSettingsFile));
    if (settings.LoadFromStream(stream.get())) {
        settings.Apply();
        return;
    }
    settings.Capture();
    std::unique_ptr<CMemoryStream> text(settings.SaveToStream());
    if (text)
        profile->GetSource()->Write("", kSettingsFile, text.get());
}

bool CProfileMan::LoadProfiles()
{
    DeleteAllProfiles(false);
    if (m_profilesSource == nullptr)
        return false;
    std::unique_ptr<CMemoryStream> stream(m_profilesSource->Open(kProfileList));
    // A list that is absent, as on a first run, gives an empty and complete list.
    if (!stream) {
        // A list that is there but cannot be read is no empty list.
        if (m_profilesSource->FileExists(kProfileList) || m_profilesSource->DirectoryExists(kProfileList)) {
            // m_listComplete stays false, so no later save treats the unlisted folders as deleted.
            m_listComplete = false;
            return false;
        }
        m_listComplete = true;
        return true;
    }
    return ReadProfileList(stream.get());
}

bool CProfileMan::ReadProfileList(CStream* stream)
{
    DeleteAllProfiles(false);
    // Only a list read to its end sets m_listComplete. A stream that breaks off leaves it false,
    // with the profiles read so far kept in memory.
    m_listComplete = false;
    // The layout is a u32 count, then that many pairs of folder string and wide display name, then
    // the current profile's display name.
    u32 count = 0;
    if (!stream->ReadValue(count))
        return false;
    for (u32 i = 0; i < count; ++i) {
        std::string folder;
        WString displayName;
        if (!stream->ReadString(folder) || !stream->ReadWString(displayName))
            return false;
        // Records whose folder is not plain or no longer exists are dropped, and AddProfile drops
        // a second record with the same display name.
        if (!IsPlainFolderName(folder) || !m_profilesSource->DirectoryExists(folder))
            continue;
        CProfile* profile = MakeProfile(folder, displayName);
        if (!AddProfile(profile))
            delete profile;
    }
    WString current;
    if (!stream->ReadWString(current))
        return false;
    m_listComplete = true;
    // A name that no profile has, including "", leaves no profile current.
    SetCurrentProfile(current);
    return true;
}

bool CProfileMan::SaveProfiles()
{
    std::vector<std::string> folders;
    // Without a listing every profile would look gone: write nothing.
    if (m_profilesSource == nullptr || !m_profilesSource->ListDirectories("", folders))
        return false;
    std::set<std::string> present;
    for (const std::string& folder : folders)
        present.insert(FolderKey(folder));
    std::vector<CProfile*> written;
    // A profile whose folder has vanished is left out of the file, though it stays in memory.
    for (CProfile* profile : m_profiles)
        if (present.count(FolderKey(profile->GetFolderName())))
            written.push_back(profile);

    CMemoryStream stream(nullptr, 0, kListGrowStep);
    if (!stream.WriteValue(static_cast<u32>(written.size())))
        return false;
    for (CProfile* profile : written)
        if (!stream.WriteString(profile->GetFolderName()) || !stream.WriteWString(profile->GetDisplayName()))
            return false;
    // With no current profile an empty name is written, which matches no profile when the list is
    // read back.
    if (!stream.WriteWString(m_current ? m_current->GetDisplayName() : WString()))
        return false;
    if (!m_profilesSource->Write("", kProfileList, &stream))
        return false;

    // Stray folders are deleted only after a whole read. After a partial read, folders missing
    // from memory may be real profiles.
    if (!m_listComplete)
        return true;
    std::set<std::string> kept;
    for (CProfile* profile : written)
        kept.insert(FolderKey(profile->GetFolderName()));
    for (const std::string& folder : folders) {
        // A folder with a player's saves or settings may only have lost its
        // record (a list damaged once and saved short): it stays.
        if (kept.count(FolderKey(folder)) || HoldsPlayerData(folder))
            continue;
        if (!m_profilesSource->DeleteDirectory(folder))
            Panic("Error deleting directory");
    }
    return true;
}

bool CProfileMan::HoldsPlayerData(const std::string& folder)
{
    std::vector<std::string> saves;
    if (!m_profilesSource->ListFiles(folder, kSavePattern, saves) || !saves.empty())
        return true;
    return m_profilesSource->FileExists(folder + "/" + kSettingsFile);
}
