/*
 * Base behaviour for every file operation: an empty path, a null stream or false, so a derived
 * source overrides only what it supports.
 */
#include "core/CSource.h"

std::string CSource::GetFullPath(const std::string& /*name*/)
{
    return std::string();
}

CMemoryStream* CSource::Open(const std::string& /*name*/)
{
    // A null result lets CStore::OpenStream pass on to the next source in its search list.
    return nullptr;
}

bool CSource::Write(const std::string& /*folder*/, const std::string& /*name*/, CMemoryStream* /*stream*/)
{
    return false;
}

bool CSource::FileExists(const std::string& /*name*/)
{
    return false;
}

bool CSource::ListFiles(const std::string& /*folder*/, const std::string& /*pattern*/,
    std::vector<std::string>& /*names*/)
{
    return false;
}

bool CSource::DeleteFile(const std::string& /*name*/)
{
    return false;
}

bool CSource::DirectoryExists(const std::string& /*name*/)
{
    return false;
}

bool CSource::ListDirectories(const std::string& /*folder*/, std::vector<std::string>& /*names*/)
{
    return false;
}

bool CSource::MakeDirectory(const std::string& /*folder*/, const std::string& /*name*/)
{
    return false;
}

bool CSource::DeleteDirectory(const std::string& /*name*/)
{
    return false;
}
