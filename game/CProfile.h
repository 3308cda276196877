#pragma once
#include <memory>
#include <string>

#include "core/Types.h"

class CFileSystemSource;

// One player profile: a folder inside "Profiles" holding the player's
// settings.xml and saved games, and the name the player chose.
class CProfile {
public:
    // The profile has a source on its folder only when the root path holds
    // the folder name ("Rootdir does not match dirname" otherwise).
    CProfile(const std::string& folderName, const WString& displayName, const std::string& rootPath);
    ~CProfile();

    CProfile(const CProfile&) = delete;
    CProfile& operator=(const CProfile&) = delete;

    // The profile has a folder source whose root folder is present.
    bool FolderExists() const;

    const std::string& GetFolderName() const { return m_folderName; }
    const WString& GetDisplayName() const { return m_displayName; }
    CFileSystemSource* GetSource() const { return m_source.get(); }

private:
    std::string m_folderName;
    WString m_displayName;
    std::unique_ptr<CFileSystemSource> m_source;
};
