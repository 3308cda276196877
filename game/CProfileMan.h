#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CSingleton.h"
#include "core/Types.h"

class CFileSystemSource;
class CProfile;
class CStream;

// Player profiles. Each is a folder "prof_%i" under "Profiles" in the
// personal folder; the list and the current profile are kept in
// "Profiles/profiles.bin" (little-endian):
//   u32 count, then per profile the folder name (u32 byte count, bytes)
//   and the display name (u32 count of UTF-16 units, units), then the
//   current profile's display name (count 0 for none).
// The current profile decides where the settings and the saved games go.
//
// Profile folders are only ever deleted by name from the list or from a
// complete listing: folder names in the file must be one plain path
// component, and after a list that could not be read whole, or a folder
// listing that failed, no folder is deleted.
class CProfileMan : public CSingleton {
public:
    CProfileMan();
    ~CProfileMan() override;

    CProfileMan(const CProfileMan&) = delete;
    CProfileMan& operator=(const CProfileMan&) = delete;

    bool Init() override;

    bool Exists(const WString& displayName) const;
    CProfile* GetProfile(u32 index) const;
    u32 GetCount() const { return static_cast<u32>(m_profiles.size()); }
    CProfile* FindProfile(const WString& displayName) const;
    CProfile* GetCurrentProfile() const { return m_current; }

    // Adds a profile with a new folder; it does not become current.
    bool CreateProfile(const WString& displayName);
    // Forgets the profile and deletes its folder.
    bool DeleteProfile(const WString& displayName);
    // Forgets every profile; their folders go only when asked.
    bool DeleteAllProfiles(bool deleteFolders = false);
    // Always true; an unknown name leaves no profile current.
    bool SetCurrentProfile(const WString& displayName);
    // A profile that becomes current gets its settings applied, or the
    // present settings written when it has none.
    void MakeCurrent(CProfile* profile);
    bool LoadProfiles();
    // Reads a profile list over the present one (LoadProfiles' reading
    // step); false when it is not whole, the profiles read so far kept.
    bool ReadProfileList(CStream* stream);
    bool SaveProfiles();
    bool AddProfile(CProfile* profile);
    bool RemoveProfile(const WString& displayName);
    std::string GetUniqueDirName();

    CFileSystemSource* GetProfilesSource() const { return m_profilesSource.get(); }

    // Whether a folder name from the profile list stays one folder inside
    // "Profiles": not empty, not "." or "..", no separator, drive colon or
    // control byte.
    static bool IsPlainFolderName(const std::string& name);

private:
    // Deletes the temporary files ("*.tmp~") of writes cut short, by a kill
    // while a save, the settings or the profile list was written, in
    // "Profiles" and each folder in it. Nothing reads them; the next write
    // of the same name would replace them.
    void RemoveUnfinishedWrites();
    CProfile* MakeProfile(const std::string& folderName, const WString& displayName);
    // True when the folder holds a saved game or settings, or when that
    // cannot be told: such a folder is never deleted as a stray.
    bool HoldsPlayerData(const std::string& folder);

    std::unique_ptr<CFileSystemSource> m_profilesSource;
    std::vector<CProfile*> m_profiles;
    std::map<WString, CProfile*> m_byName;
    CProfile* m_current = nullptr;
    // False after a list that could not be read whole: the profiles it
    // names beyond that point must keep their folders.
    bool m_listComplete = true;
};

extern CProfileMan* g_pProfileMan;

// printf-style formatting into an existing string.
void FormatInto(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
