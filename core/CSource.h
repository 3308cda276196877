#pragma once
#include <string>
#include <vector>

class CMemoryStream;

// A folder that opens, writes, lists and deletes files under names relative
// to it. The base does nothing and reports failure everywhere.
class CSource {
public:
    virtual ~CSource() = default;

    virtual std::string GetFullPath(const std::string& name);
    // The whole file in a new memory stream owned by the caller; null when it
    // cannot be opened or read.
    virtual CMemoryStream* Open(const std::string& name);
    // Writes the stream's whole content as folder/name.
    virtual bool Write(const std::string& folder, const std::string& name, CMemoryStream* stream);
    virtual bool FileExists(const std::string& name);
    virtual bool ListFiles(const std::string& folder, const std::string& pattern, std::vector<std::string>& names);
    virtual bool DeleteFile(const std::string& name);
    virtual bool DirectoryExists(const std::string& name);
    virtual bool ListDirectories(const std::string& folder, std::vector<std::string>& names);
    virtual bool MakeDirectory(const std::string& folder, const std::string& name);
    virtual bool DeleteDirectory(const std::string& name);
};
