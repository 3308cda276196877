/*
 * Builds a profile with a file-system source rooted at its folder's full path, provided that path
 * contains the folder name. FolderExists checks that the source's root is present.
 */
#include "game/CProfile.h"

#include "core/CFileSystemSource.h"
#include "core/Panic.h"

CProfile::CProfile(const std::string& folderName, const WString& displayName, const std::string& rootPath)
    : m_folderName(folderName),
      m_displayName(displayName)
{
    if (rootPath.find(folderName) != std::string::npos)
        m_source = std::make_unique<CFileSystemSource>(rootPath);
    else
        Panic("Rootdir does not match dirname");
}

CProfile::~CProfile() = default;

bool CProfile::FolderExists() const
{
    return m_source && m_source->DirectoryExists("");
}
