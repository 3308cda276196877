/*
 * Gives access to files and folders under one root folder: every path is m_root joined to a name
 * that NameRefusal accepts. Open copies a whole file into a memory stream. Write puts a file in
 * place through a temporary file. Other calls test, list, make and delete entries.
 * RemoveDirectoryTree walks a folder depth first, removing links themselves without entering them,
 * and succeeds only when the folder itself is gone at the end.
 */
#include "core/CFileSystemSource.h"

#include <cstring>

#include "core/CFileStream.h"
#include "core/CMemoryStream.h"
#include "core/Utils.h"
#include "platform/win32/windows.h"

namespace {

// The grow step handed to each CMemoryStream that Open fills from a file.
constexpr u32 OpenGrowStep = 1024;
// Longest path the folder-tree removal works on (the platform's path limit
// less room for "/*.*").
constexpr size_t TreePathLimit = 255;
// An entry whose folder, "/", name and terminating byte would reach this many bytes is skipped by
// the tree removal.
constexpr size_t PathBufferLimit = 261;

bool IsDotEntry(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Only '/' is stripped, and a lone "/" is kept: "a//" becomes "a", "/" stays "/".
std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Removes a symbolic link (or other reparse point) itself, whatever it
// points to: a link to a file goes with DeleteFileA, a link to a folder with
// RemoveDirectoryA. Its target is never entered.
bool RemoveLink(const std::string& path)
{
    // DeleteFileA fails on a folder, so a link to a folder falls through to RemoveDirectoryA.
    return DeleteFileA(path.c_str()) || RemoveDirectoryA(path.c_str());
}

// Calls take(entry) for every entry matching the search path other than
// "." and "..". Nothing matching is no error; a folder that cannot be read,
// or a walk that stops before its end, is: the caller must not take a
// partial or empty list for the folder's contents.
template <typename Take>
bool Enumerate(const std::string& searchPath, Take take)
{
    WIN32_FIND_DATAA data{};
    HANDLE find = FindFirstFileA(searchPath.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        // Forces a terminator into the name buffer before it is compared or copied.
        data.cFileName[MAX_PATH - 1] = '\0';
        if (!IsDotEntry(data.cFileName))
            take(data);
    } while (FindNextFileA(find, &data));
    // FindNextFileA's last error tells the end of the list from a walk that stopped early; it must
    // be read before FindClose.
    const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(find);
    return complete;
}

} // namespace

// Returns an empty string for an accepted name, an empty name included, and otherwise the reason
// as a phrase. Leaving the folder is checked first, then ':', then "..". With folder "levels/",
// "../x" goes back to depth 0 and is refused for passing through "..". "../../x" falls to -1 and
// leaves the assets folder.
std::string CFileSystemSource::NameRefusal(const std::string& name, const std::string& folder)
{
    static const char* const Leaves = "leaves the assets folder";
    if (name.empty())
        return std::string();
    // A letter followed by ':' counts as a drive, as with "C:x".
    const bool drive = name.size() >= 2 && name[1] == ':'
        && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    if (name[0] == '/' || name[0] == '\\' || drive)
        return Leaves;
    // Each part of the folder and the name, '/' or '\\' between them: a
    // ".." goes one folder back, and past the first one out.
    const std::string path = folder + name;
    int depth = 0;
    bool throughParent = false;
    size_t start = 0;
    // "<=" also visits the empty part after a trailing separator. Empty parts and "." change no
    // depth.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        const size_t length = end - start;
        if (path.compare(start, length, "..") == 0) {
            if (--depth < 0)
                return Leaves;
            throughParent = true;
        } else if (length != 0 && path.compare(start, length, ".") != 0) {
            ++depth;
        }
        start = end + 1;
    }
    // A ':' in any other place, as in "save:x", is refused here.
    if (name.find(':') != std::string::npos)
        return "has a \":\", which the engine refuses in a path";
    // Even a ".." that stays inside the folder is refused.
    if (throughParent)
        return "goes through \"..\", which the engine does not follow";
    return std::string();
}

bool CFileSystemSource::IsSafeName(const std::string& name)
{
    return NameRefusal(name).empty();
}

CFileSystemSource::CFileSystemSource(const std::string& root) : m_root(NormalizePath(root, true)) {}

namespace {

bool IsControlByte(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// The byte 0x0A, for example, becomes "\x0A".
std::string ControlByte(unsigned char c)
{
    return Format("\\x%02X", c);
}

} // namespace

// Checks a single name with no folder part. Bytes are scanned in order and the first fault found
// is told: "a\tb" gives "holds a control character (\x09)".
std::string CFileSystemSource::PlainNameFault(const std::string& name)
{
    if (name.empty())
        return "is empty";
    if (name == "." || name == "..")
        return "names a folder";
    for (unsigned char c : name) {
        if (IsControlByte(c))
            return "holds a control character (" + ControlByte(c) + ")";
        if (c == '/' || c == '\\' || c == ':')
            return "holds a \"" + std::string(1, static_cast<char>(c)) + "\"";
    }
    return std::string();
}

bool CFileSystemSource::IsPlainName(const std::string& name)
{
    return PlainNameFault(name).empty();
}

// Makes a name fit one line of a message: each control byte becomes its \xNN form and every other
// byte is kept.
std::string CFileSystemSource::OneLineName(const std::string& name)
{
    std::string shown;
    for (unsigned char c : name)
        shown += IsControlByte(c) ? ControlByte(c) : std::string(1, static_cast<char>(c));
    return shown;
}

// A refused name gives an empty string; an empty name gives the root itself.
std::string CFileSystemSource::GetFullPath(const std::string& name)
{
    if (!IsSafeName(name))
        return std::string();
    return m_root + name;
}

// The file stream is closed when this returns; the returned stream is the caller's to delete. A
// refused name, an unopened file or a memory stream that did not open give null.
CMemoryStream* CFileSystemSource::Open(const std::string& name)
{
    if (!IsSafeName(name))
        return nullptr;
    CFileStream file(m_root + name);
    if (!file.IsOpen())
        return nullptr;
    CMemoryStream* stream = new CMemoryStream(file, OpenGrowStep);
    if (!stream->IsOpen()) {
        delete stream;
        return nullptr;
    }
    return stream;
}

bool CFileSystemSource::Write(const std::string& folder, const std::string& name, CMemoryStream* stream)
{
    // The folder may be empty, meaning the root, but the name may not.
    if (!IsSafeName(folder) || !IsSafeName(name) || name.empty())
        return false;
    if (!DirectoryExists(folder) || stream == nullptr || !stream->IsOpen())
        return false;

    const std::string path = NormalizePath(m_root + folder, true) + name;
    const std::string temporary = path + kTemporarySuffix;

    // A temporary file left by an interrupted write (or a link of that name)
    // goes first; the new one must not open anything that already exists.
    DeleteFileA(temporary.c_str());
    // CREATE_NEW fails when anything holds the name, so a file or link made after the delete stops
    // the write instead of being written through.
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;

    const u32 size = stream->GetSize();
    bool written = true;
    // An empty stream makes an empty file without calling WriteFile.
    if (size > 0) {
        DWORD count = 0;
        written = WriteFile(file, stream->GetBuffer(), size, &count, nullptr) && count == size;
    }
    written = written && FlushFileBuffers(file);
    // CloseHandle runs even after a failed write, so the handle is never left open.
    written = CloseHandle(file) && written;

    // The data is flushed before the rename, and the target is replaced in one move. On any
    // failure the temporary file is removed and the target is left as it was.
    if (!written || !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}

bool CFileSystemSource::FileExists(const std::string& name)
{
    if (!IsSafeName(name))
        return false;
    // A folder with that name counts as no file.
    const DWORD attributes = GetFileAttributesA(NormalizePath(m_root + name, false).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool CFileSystemSource::DirectoryExists(const std::string& name)
{
    if (!IsSafeName(name))
        return false;
    const DWORD attributes = GetFileAttributesA(NormalizePath(m_root + name, false).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CFileSystemSource::ListFiles(const std::string& folder, const std::string& pattern,
    std::vector<std::string>& names)
{
    if (!IsSafeName(pattern) || !DirectoryExists(folder))
        return false;
    const std::string searchPath = NormalizePath(m_root + folder, true);
    if (searchPath.size() < 2)
        return false;
    // Early refusals leave names as given; a walk that fails leaves it empty.
    names.clear();
    const bool listed = Enumerate(searchPath + pattern, [&names](const WIN32_FIND_DATAA& data) {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.push_back(data.cFileName);
    });
    if (!listed)
        names.clear();
    return listed;
}

bool CFileSystemSource::ListDirectories(const std::string& folder, std::vector<std::string>& names)
{
    if (!DirectoryExists(folder))
        return false;
    const std::string searchPath = NormalizePath(m_root + folder, true);
    names.clear();
    // "*.*" matches every entry, and only folders are kept; "." and ".." never reach the list.
    const bool listed = Enumerate(searchPath + "*.*", [&names](const WIN32_FIND_DATAA& data) {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            names.push_back(data.cFileName);
    });
    if (!listed)
        names.clear();
    return listed;
}

// The path is used as joined, without normalizing. Read-only or system files are reset to normal
// first, since DeleteFileA refuses read-only files.
bool CFileSystemSource::DeleteFile(const std::string& name)
{
    if (!IsSafeName(name) || name.empty())
        return false;
    const std::string path = m_root + name;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    // Never change a link's attributes: that could reach its target.
    if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM)) != 0
        && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    return DeleteFileA(path.c_str()) != FALSE;
}

// Makes one folder level inside an existing folder. A folder already there counts as success.
bool CFileSystemSource::MakeDirectory(const std::string& folder, const std::string& name)
{
    if (!IsSafeName(name) || name.empty() || !DirectoryExists(folder))
        return false;
    const std::string path = NormalizePath(m_root + folder, true) + name;
    if (CreateDirectoryA(path.c_str(), nullptr))
        return true;
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    // Already there: fine when it is a folder, not when a file has the name.
    const DWORD attributes = GetFileAttributesA(NormalizePath(path, false).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CFileSystemSource::DeleteDirectory(const std::string& name)
{
    // An empty name would be the source's own root.
    if (!IsSafeName(name) || NormalizePath(name, false).empty())
        return false;
    return RemoveDirectoryTree(m_root + name);
}

// Takes a full path. With its leading '/' removed, the path must pass NameRefusal, so an all-slash
// path, a drive letter, ':' or ".." all stop it.
bool RemoveDirectoryTree(const std::string& path)
{
    if (path.empty() || path.find_first_not_of('/') == std::string::npos)
        return false;
    if (!CFileSystemSource::IsSafeName(path.substr(path.find_first_not_of('/'))))
        return false;

    const std::string folder = WithoutTrailingSlashes(path);
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return false;
    // A folder that is a link is removed itself, and what it points to is left alone.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return RemoveLink(folder);

    // An empty folder goes at once; only a "not empty" failure leads into the walk.
    if (RemoveDirectoryA(folder.c_str()))
        return true;
    if (GetLastError() != ERROR_DIR_NOT_EMPTY)
        return false;
    if (path.size() > TreePathLimit)
        return false;

    WIN32_FIND_DATAA data{};
    HANDLE find = FindFirstFileA((folder + "/*.*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    do {
        data.cFileName[MAX_PATH - 1] = '\0';
        if (IsDotEntry(data.cFileName))
            continue;
        // Skipped entries stay in the folder, so the final RemoveDirectoryA then fails.
        if (folder.size() + 1 + std::strlen(data.cFileName) + 1 >= PathBufferLimit)
            continue;
        const std::string entry = folder + "/" + data.cFileName;
        const DWORD entryAttributes = data.dwFileAttributes;
        if ((entryAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            RemoveLink(entry);
        } else if ((entryAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            // Only the read-only flag is cleared, so the subfolder can be removed. The recursion's
            // result is not checked here; the final RemoveDirectoryA shows whether the subfolder
            // went.
            if ((entryAttributes & FILE_ATTRIBUTE_READONLY) != 0)
                SetFileAttributesA(entry.c_str(), entryAttributes & ~FILE_ATTRIBUTE_READONLY);
            RemoveDirectoryTree(entry);
        } else {
            // Read-only or system files are reset to normal so DeleteFileA can remove them.
            if ((entryAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM)) != 0)
                SetFileAttributesA(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(entry.c_str());
        }
    } while (FindNextFileA(find, &data));
    const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(find);
    if (!complete)
        return false;

    // Fails when anything was left behind, such as a skipped entry or a file that would not
    // delete.
    return RemoveDirectoryA(folder.c_str()) != FALSE;
}
