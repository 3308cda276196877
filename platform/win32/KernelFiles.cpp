// Files and folders with the Windows semantics the file store relies on,
// acting on the real file system (in both backends).
//
//   - '\\' is a separator; a path absent with its exact spelling resolves
//     case-insensitively, component by component;
//   - FILE_ATTRIBUTE_READONLY is a file without owner write permission; it
//     blocks writing and deleting (also for root), as on Windows. Folders
//     never report it. Symbolic links report FILE_ATTRIBUTE_REPARSE_POINT and
//     are removed as links, never followed, by DeleteFileA/RemoveDirectoryA;
//   - share modes are honoured between the opens of this process;
//   - enumeration lists "." and ".." first, then the entries in
//     case-insensitive name order; wildcards are '*' and '?' matched without
//     regard to case, "*.*" matches every name, and "name.*" also matches
//     "name" (no 8.3 short names here).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/win32/Internal.h"
#include "platform/win32/Simulation.h"
#include "platform/win32/windows.h"

namespace {

// A test's stand-in for a folder that cannot be read (sim::SetFindFailure).
std::mutex gFindFailureLock;
// ERROR_SUCCESS means no failure is set. Any other value makes every FindFirstFileA fail with that
// error until ResetFileSimulation or SetFindFailure(ERROR_SUCCESS) clears it.
DWORD gFindFailure = ERROR_SUCCESS;

// Reads the value under the lock, because the setter and ResetFileSimulation may run on other
// threads.
DWORD FindFailure()
{
    std::lock_guard guard(gFindFailureLock);
    return gFindFailure;
}

// Folds only the ASCII capitals A–Z. Every other byte, including bytes of multi-byte UTF-8 names,
// is compared as it is.
char Fold(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names of different byte lengths are never equal. Otherwise each byte is compared after Fold, so
// "Readme.TXT" equals "README.txt".
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    }
    return true;
}

// Orders by folded bytes taken as unsigned, so bytes of 0x80 and above sort after ASCII. A name
// that is a prefix of the other comes first. Names equal but for case fall back to plain byte
// order, so "ABC" comes before "abc". That gives std::sort a strict order and a fixed place to
// each case variant.
bool LessNoCase(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(Fold(a[i]));
        const auto cb = static_cast<unsigned char>(Fold(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b; // same letters: a stable order between case variants
}

// An empty folder means the current directory, so the name stands alone. A folder ending in '/'
// (the root "/" or a folder given with a trailing slash) takes no second slash.
std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// Names of a folder without "." and "..", in case-insensitive order.
bool ListFolder(const std::string& folder, std::vector<std::string>& names)
{
    // An empty folder is read as ".". On failure opendir leaves errno set, and FindFirstFileA
    // turns that into its error.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return false;
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        names.emplace_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), LessNoCase);
    return true;
}

// The entry of a folder that equals `part` without regard to case, the
// first in name order where several do; "" where none does or the folder
// cannot be read. One pass over the folder, keeping no list of it: the
// lookup of a file about to be made (a save's temporary file, say) costs one
// read of its folder, not a sort of every name in it.
std::string FindNoCase(const std::string& folder, const std::string& part)
{
    // A second opendir of the same folder, so the lookup is independent of any listing made by
    // ListFolder.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return std::string();
    std::string match;
    while (dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        // Same "." and ".." skip as ListFolder: they are never matched by case folding.
        if (name == "." || name == "..")
            continue;
        // Names equal but for case stand in name order as their bytes do.
        if (EqualNoCase(name, part) && (match.empty() || name < match))
            match = name;
    }
    closedir(dir);
    return match;
}

// lstat, so a symbolic link exists even when what it points to does not, and it is never followed
// here.
bool Exists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// Windows wildcard match of a single name, without regard to case.
bool WildMatch(const char* pattern, const char* name)
{
    // starP is where the pattern resumes after the last '*'. starN is the name position that '*'
    // was last tried against; it moves on by one at each backtrack.
    const char* starP = nullptr;
    const char* starN = nullptr;
    while (*name) {
        // A '*' first matches nothing. Later mismatches widen it one character at a time by the
        // backtrack below.
        if (*pattern == '*') {
            starP = ++pattern;
            starN = name;
        } else if (*pattern == '?' || Fold(*pattern) == Fold(*name)) {
            ++pattern;
            ++name;
        } else if (starP) {
            pattern = starP;
            name = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up; only trailing stars may remain, since each matches the empty rest.
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

bool MatchesPattern(const std::string& pattern, const std::string& name)
{
    // "*" and "*.*" match every name without a scan, including names with no dot.
    if (pattern == "*" || pattern == "*.*")
        return true;
    if (WildMatch(pattern.c_str(), name.c_str()))
        return true;
    // A name without an extension matches as if it ended with a dot.
    if (name.find('.') == std::string::npos)
        return WildMatch(pattern.c_str(), (name + ".").c_str());
    return false;
}

// Converts a POSIX time to Windows FILETIME ticks. 11644473600 is the number of seconds from
// 1601-01-01 to 1970-01-01. For example, tv_sec 0 and tv_nsec 0 give 116444736000000000 ticks,
// which is split into the low and high 32-bit halves below.
FILETIME ToFileTime(const timespec& ts)
{
    // 100-ns intervals since 1601-01-01.
    const unsigned long long ticks = (static_cast<unsigned long long>(ts.tv_sec) + 11644473600ULL) * 10000000ULL
        + static_cast<unsigned long long>(ts.tv_nsec) / 100ULL;
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

// Read-only means a regular file whose owner write bit is clear; group and other bits are ignored.
// Folders, links and devices are never read-only here.
bool IsReadOnlyFile(const struct stat& st)
{
    return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

// For a link, the directory and read-only bits come from the target, next to
// FILE_ATTRIBUTE_REPARSE_POINT. A broken link keeps the lstat data, so it reports only the reparse
// bit. FILE_ATTRIBUTE_NORMAL stands only where no other bit is set.
DWORD AttributesOf(const std::string& path, const struct stat& linkStat)
{
    DWORD attributes = 0;
    struct stat st = linkStat;
    if (S_ISLNK(linkStat.st_mode)) {
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
        struct stat target {};
        if (stat(path.c_str(), &target) == 0)
            st = target;
    }
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (IsReadOnlyFile(st))
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (attributes == 0)
        attributes = FILE_ATTRIBUTE_NORMAL;
    return attributes;
}

// ---------------------------------------------------------- share table

struct ShareEntry {
    // Unique id handed out by ShareAcquire and given back to ShareRelease; never 0.
    std::uint64_t token;
    // Device and inode identify the file, so two paths or spellings that reach the same file share
    // one set of rules.
    dev_t device;
    ino_t inode;
    DWORD access;
    DWORD share;
};

// The opens of this process that are still live, each with its access and share mode. All access
// goes through lock.
struct ShareTable {
    std::mutex lock;
    // Starts at 1 so that 0 can mean "refused" from ShareAcquire and "nothing to release" in
    // FileObject.
    std::uint64_t next = 1;
    std::vector<ShareEntry> entries;
};

ShareTable& Shares()
{
    // Made on first use and never deleted, so file objects destroyed late at exit still find a
    // live table.
    static ShareTable* table = new ShareTable;
    return *table;
}

// ------------------------------------------------------- handle objects

struct FileObject : win32::KernelObject {
    FileObject() : KernelObject(Kind::File) {}
    // Closing the object ends both the descriptor and its share entry. CreateFileA relies on this
    // to clean up simply by dropping the object when a later step fails.
    ~FileObject() override
    {
        if (fd >= 0)
            close(fd);
        if (shareToken != 0)
            win32::ShareRelease(shareToken);
    }
    int fd = -1;
    // 0 until ShareAcquire succeeded; the destructor releases only a nonzero token.
    std::uint64_t shareToken = 0;
};

struct FindObject : win32::KernelObject {
    FindObject() : KernelObject(Kind::Find) {}
    // A snapshot taken by FindFirstFileA. Files made or removed afterwards do not change what
    // FindNextFileA returns.
    std::vector<WIN32_FIND_DATAA> entries;
    // Index of the entry the next FindNextFileA returns; entries.size() means the search is used
    // up.
    std::size_t next = 0;
};

// Returns false when the entry cannot be lstat'ed, for example when it vanished after the folder
// was listed; FindFirstFileA then leaves it out.
bool FillFindData(const std::string& folder, const std::string& name, WIN32_FIND_DATAA& data)
{
    const std::string path = Join(folder, name);
    struct stat linkStat {};
    if (lstat(path.c_str(), &linkStat) != 0)
        return false;
    struct stat st = linkStat;
    if (S_ISLNK(linkStat.st_mode))
        stat(path.c_str(), &st); // a broken link keeps the link's own data
    std::memset(&data, 0, sizeof(data));
    data.dwFileAttributes = AttributesOf(path, linkStat);
    // Creation time is taken from st_ctim, the last status change, for lack of a birth time in
    // struct stat.
    data.ftCreationTime = ToFileTime(st.st_ctim);
    data.ftLastAccessTime = ToFileTime(st.st_atim);
    data.ftLastWriteTime = ToFileTime(st.st_mtim);
    // Folders report size 0. A link to a file reports its target's size; a broken link reports the
    // link's own size.
    const auto size = S_ISDIR(st.st_mode) ? 0ULL : static_cast<unsigned long long>(st.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    // snprintf truncates a name longer than cFileName and always ends it with '\0'.
    std::snprintf(data.cFileName, sizeof(data.cFileName), "%s", name.c_str());
    return true;
}

} // namespace

namespace win32 {

std::string WithSlashes(const char* path)
{
    // A null path becomes "", which ResolvePath returns unchanged.
    std::string result = path != nullptr ? path : "";
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

// For example, "Data\\Sub\\File.TXT" with "data/sub/file.txt" on disk becomes "Data/Sub/File.TXT".
// That path does not exist, so it is split into Data, Sub and File.TXT. FindNoCase(".", "Data")
// gives "data", and so on, and the result is "data/sub/file.txt".
std::string ResolvePath(const char* pathIn)
{
    std::string path = WithSlashes(pathIn);
    // The common case costs one lstat: a path that exists as spelled is never searched.
    if (path.empty() || Exists(path))
        return path;
    const bool absolute = path.front() == '/';
    const bool trailingSlash = path.back() == '/';
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty parts are dropped, so "a//b" and a leading or trailing slash add no component; the
    // slashes are restored from absolute and trailingSlash.
    while (start <= path.size()) {
        const std::size_t end = path.find('/', start);
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty())
            parts.push_back(part);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::string current = absolute ? "/" : "";
    bool searching = true; // once a component matches nothing, the rest is kept as given
    for (const std::string& part : parts) {
        const std::string exact = Join(current, part);
        // "." and ".." are kept as given, never searched for, and an exact match skips the folder
        // scan.
        if (!searching || part == "." || part == ".." || Exists(exact)) {
            current = exact;
            continue;
        }
        // FindNoCase returns the first case variant in byte order, so "File" and "FILE" both
        // present resolve the same way on every call.
        const std::string match = FindNoCase(current, part);
        // Nothing matches, so this and every later component keep the caller's spelling. The path
        // then names something to be created, or fails later as not found.
        if (match.empty()) {
            searching = false;
            current = exact;
        } else {
            current = Join(current, match);
        }
    }
    // Trailing-slash callers such as GetFileAttributesA and FindFirstFileA's folder part keep
    // their slash.
    if (trailingSlash && !current.empty() && current.back() != '/')
        current += '/';
    return current;
}

// Grants the open only when it fits every live open of the same file, both ways. For example, a
// reader that allowed only FILE_SHARE_READ refuses a new writer. A new open with share 0 is
// refused while anyone else reads or writes it. GENERIC_ALL counts as both read and write. Returns
// 0 when refused.
std::uint64_t ShareAcquire(dev_t device, ino_t inode, DWORD access, DWORD share)
{
    ShareTable& table = Shares();
    std::lock_guard guard(table.lock);
    const bool reads = (access & (GENERIC_READ | GENERIC_ALL)) != 0;
    const bool writes = (access & (GENERIC_WRITE | GENERIC_ALL)) != 0;
    for (const ShareEntry& e : table.entries) {
        if (e.device != device || e.inode != inode)
            continue;
        const bool otherReads = (e.access & (GENERIC_READ | GENERIC_ALL)) != 0;
        const bool otherWrites = (e.access & (GENERIC_WRITE | GENERIC_ALL)) != 0;
        // The first two tests check what earlier opens allow; the last two check whether this open
        // allows what they already do.
        if ((reads && !(e.share & FILE_SHARE_READ)) || (writes && !(e.share & FILE_SHARE_WRITE))
            || (otherReads && !(share & FILE_SHARE_READ)) || (otherWrites && !(share & FILE_SHARE_WRITE))) {
            return 0;
        }
    }
    // Only a granted open takes a token and an entry; a refusal leaves the table unchanged.
    const std::uint64_t token = table.next++;
    table.entries.push_back(ShareEntry{token, device, inode, access, share});
    return token;
}

void ShareRelease(std::uint64_t token)
{
    ShareTable& table = Shares();
    std::lock_guard guard(table.lock);
    // Removes every entry with this token, which is at most one since tokens are unique. An
    // unknown token is ignored.
    std::erase_if(table.entries, [token](const ShareEntry& e) { return e.token == token; });
}

// Any live open of this file that did not share delete blocks deleting, renaming and replacing it,
// as DeleteFileA and MoveFileExA use it.
bool ShareBlocksDelete(dev_t device, ino_t inode)
{
    ShareTable& table = Shares();
    std::lock_guard guard(table.lock);
    for (const ShareEntry& e : table.entries) {
        if (e.device == device && e.inode == inode && !(e.share & FILE_SHARE_DELETE))
            return true;
    }
    return false;
}

} // namespace win32

// ------------------------------------------------------------ open / I/O

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES /*attributes*/,
    DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE /*templateFile*/)
{
    // Empty names fail before the crash-time path, so CrashCreateFile never sees one.
    if (fileName == nullptr || *fileName == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Inside the exception filter the share table, locks and allocation are bypassed. The returned
    // tagged handle works only with WriteFile, through CrashFileDescriptor.
    if (win32::InExceptionFilter())
        return win32::CrashCreateFile(fileName, creationDisposition);
    const std::string path = win32::ResolvePath(fileName);
    const bool reads = (desiredAccess & (GENERIC_READ | GENERIC_ALL)) != 0;
    const bool writes = (desiredAccess & (GENERIC_WRITE | GENERIC_ALL)) != 0;

    struct stat st {};
    // stat follows links, so a link to a folder is refused like the folder, and a broken link
    // counts as absent.
    const bool exists = stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    int flags = O_CLOEXEC;
    // Access with neither read nor write, such as 0 for an attribute query, still opens read-only.
    flags |= (reads && writes) ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
    switch (creationDisposition) {
    case CREATE_NEW:
        if (exists) {
            SetLastError(ERROR_FILE_EXISTS);
            return INVALID_HANDLE_VALUE;
        }
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT;
        break; // truncated below, once the share check passed
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    // No O_TRUNC here: emptying waits until the share check passed, so a refused open never loses
    // data.
    case TRUNCATE_EXISTING:
        if (!writes) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // OPEN_ALWAYS and CREATE_ALWAYS create an absent file; only these two dispositions need the
    // file to exist.
    if (!exists && (creationDisposition == OPEN_EXISTING || creationDisposition == TRUNCATE_EXISTING)) {
        SetLastError(win32::NotFoundError(path));
        return INVALID_HANDLE_VALUE;
    }
    // Checked before open because root's open would succeed on a file without write permission;
    // this keeps read-only binding for every user.
    if (exists && IsReadOnlyFile(st) && (writes || creationDisposition == CREATE_ALWAYS)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // The read-only request only sets the new file's mode bits. The umask still applies, and an
    // existing file's mode is left alone.
    const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    const int fd = open(path.c_str(), flags, mode);
    if (fd < 0) {
        SetLastError(errno == ENOENT ? win32::NotFoundError(path) : win32::ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    auto file = std::make_shared<FileObject>();
    file->fd = fd;
    struct stat opened {};
    fstat(fd, &opened);
    // The check uses the opened file's device and inode, so it holds whatever spelling or link
    // reached it.
    file->shareToken = win32::ShareAcquire(opened.st_dev, opened.st_ino, desiredAccess, shareMode);
    if (file->shareToken == 0) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE; // the object closes the descriptor
    }
    // Truncation happens only once the share check passed. A file just created by O_CREAT is
    // already empty and is skipped.
    if ((creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING) && exists) {
        if (ftruncate(fd, 0) != 0) {
            SetLastError(win32::ErrorFromErrno(errno));
            return INVALID_HANDLE_VALUE;
        }
    }
    HANDLE handle = win32::RegisterObject(std::move(file));
    // CREATE_ALWAYS / OPEN_ALWAYS report an existing file this way.
    const bool reportExisting = exists && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
    // ERROR_SUCCESS is set on the other paths too, so a caller reading GetLastError after success
    // never sees a stale error.
    SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED /*overlapped*/)
{
    if (bytesRead)
        *bytesRead = 0;
    // A crash-time handle is not registered, so lookup fails and ReadFile returns FALSE for it.
    auto object = win32::Lookup<FileObject>(file, win32::KernelObject::Kind::File);
    if (!object)
        return FALSE;
    auto* out = static_cast<char*>(buffer);
    DWORD total = 0;
    // Loops because read may return fewer bytes than asked, such as from pipes or after a signal.
    // EINTR retries without counting.
    while (total < bytesToRead) {
        const ssize_t n = read(object->fd, out + total, bytesToRead - total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SetLastError(win32::ErrorFromErrno(errno));
            // A failure still reports the bytes read before it.
            if (bytesRead)
                *bytesRead = total;
            return FALSE;
        }
        if (n == 0)
            break; // end of file: success with fewer bytes
        total += static_cast<DWORD>(n);
    }
    if (bytesRead)
        *bytesRead = total;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED /*overlapped*/)
{
    if (bytesWritten)
        *bytesWritten = 0;
    // CrashFileDescriptor returns -1 outside the filter or for a registered handle, so normal
    // handles always go through the lookup. The shared_ptr keeps the object, and with it the
    // descriptor, alive during the write.
    int fd = win32::CrashFileDescriptor(file);
    std::shared_ptr<FileObject> object;
    if (fd < 0) {
        object = win32::Lookup<FileObject>(file, win32::KernelObject::Kind::File);
        if (!object)
            return FALSE;
        fd = object->fd;
    }
    const auto* in = static_cast<const char*>(buffer);
    DWORD total = 0;
    // Writes until every byte is out, retrying EINTR and resuming after short writes.
    while (total < bytesToWrite) {
        const ssize_t n = write(fd, in + total, bytesToWrite - total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SetLastError(win32::ErrorFromErrno(errno));
            if (bytesWritten)
                *bytesWritten = total;
            return FALSE;
        }
        total += static_cast<DWORD>(n);
    }
    if (bytesWritten)
        *bytesWritten = total;
    return TRUE;
}

// Both a bad handle and a null output fail without setting an error.
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* fileSize)
{
    auto object = win32::Lookup<FileObject>(file, win32::KernelObject::Kind::File);
    if (!object || fileSize == nullptr)
        return FALSE;
    struct stat st {};
    if (fstat(object->fd, &st) != 0) {
        SetLastError(win32::ErrorFromErrno(errno));
        return FALSE;
    }
    fileSize->QuadPart = st.st_size;
    return TRUE;
}

// On failure the return is INVALID_FILE_SIZE with the lookup's or fstat's error. On success the
// last error is cleared, so a true low half of 0xFFFFFFFF can be told apart.
DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size))
        return INVALID_FILE_SIZE;
    if (fileSizeHigh)
        *fileSizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(size.QuadPart) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size.QuadPart & 0xFFFFFFFF);
}

// With distanceHigh the two halves form one 64-bit offset. For example, high 1 and low -1
// (0xFFFFFFFF) give 0x1FFFFFFFF. Without it, distance alone is sign-extended.
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod)
{
    auto object = win32::Lookup<FileObject>(file, win32::KernelObject::Kind::File);
    if (!object)
        return INVALID_SET_FILE_POINTER;
    LONGLONG offset = distance;
    if (distanceHigh)
        offset = (static_cast<LONGLONG>(*distanceHigh) << 32) | static_cast<DWORD>(distance);
    // Any move method other than FILE_BEGIN and FILE_CURRENT seeks from the end.
    const int whence = moveMethod == FILE_BEGIN ? SEEK_SET : moveMethod == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    const off_t result = lseek(object->fd, offset, whence);
    if (result < 0) {
        // A seek before the start gives EINVAL, which reports as ERROR_NEGATIVE_SEEK.
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : win32::ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    // The new position is returned split the same way: high half through distanceHigh, low half as
    // the result.
    if (distanceHigh)
        *distanceHigh = static_cast<LONG>(static_cast<ULONGLONG>(result) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(result & 0xFFFFFFFF);
}

// Cuts or extends the file to the current position, as ftruncate does either way.
BOOL SetEndOfFile(HANDLE file)
{
    auto object = win32::Lookup<FileObject>(file, win32::KernelObject::Kind::File);
    if (!object)
        return FALSE;
    const off_t position = lseek(object->fd, 0, SEEK_CUR);
    if (position < 0 || ftruncate(object->fd, position) != 0) {
        SetLastError(win32::ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

// fsync waits until the file's data reach the device; it can be slow on network folders.
BOOL FlushFileBuffers(HANDLE file)
{
    auto object = win32::Lookup<FileObject>(file, win32::KernelObject::Kind::File);
    if (!object)
        return FALSE;
    if (fsync(object->fd) != 0) {
        SetLastError(win32::ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

// ------------------------------------------------------------ enumeration

HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData)
{
    if (fileName == nullptr || findData == nullptr || *fileName == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // The failure set by sim::SetFindFailure wins over every real folder, as long as the arguments
    // are valid.
    if (const DWORD failure = FindFailure(); failure != ERROR_SUCCESS) {
        SetLastError(failure);
        return INVALID_HANDLE_VALUE;
    }
    const std::string spec = win32::WithSlashes(fileName);
    const auto slash = spec.rfind('/');
    // The folder keeps its trailing slash, and a name without one searches the current directory.
    std::string folder = slash == std::string::npos ? "" : spec.substr(0, slash + 1);
    const std::string pattern = slash == std::string::npos ? spec : spec.substr(slash + 1);
    // A pattern is always required: FindFirstFileA lists entries, never the folder itself.
    if (pattern.empty()) { // "folder/" names no file
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Only the folder is resolved case-insensitively; the pattern is matched case-insensitively
    // against the names listed.
    folder = win32::ResolvePath(folder.c_str());
    struct stat st {};
    if (stat(folder.empty() ? "." : folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<std::string> names;
    if (!ListFolder(folder, names)) {
        SetLastError(win32::ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<FindObject>();
    WIN32_FIND_DATAA data{};
    // The root has no "." or ".." entries; every other folder reports them first, when the pattern
    // matches them.
    const bool root = folder == "/";
    if (!root) {
        for (const char* dot : {".", ".."}) {
            if (MatchesPattern(pattern, dot) && FillFindData(folder, dot, data))
                find->entries.push_back(data);
        }
    }
    for (const std::string& name : names) {
        if (MatchesPattern(pattern, name) && FillFindData(folder, name, data))
            find->entries.push_back(data);
    }
    // No match is ERROR_FILE_NOT_FOUND and no handle is made, so the caller must not call
    // FindClose.
    if (find->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *findData = find->entries[0];
    // The first entry goes out now; FindNextFileA continues from index 1.
    find->next = 1;
    SetLastError(ERROR_SUCCESS);
    return win32::RegisterObject(std::move(find));
}

BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData)
{
    // A missing or wrong-kind handle fails with whatever error Lookup leaves.
    auto find = win32::Lookup<FindObject>(findFile, win32::KernelObject::Kind::Find);
    if (!find)
        return FALSE;
    if (find->next >= find->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    // A null findData still moves on to the next entry.
    if (findData)
        *findData = find->entries[find->next];
    ++find->next;
    return TRUE;
}

BOOL FindClose(HANDLE findFile)
{
    // The handle must be a find handle; a file handle is refused by the kind check.
    return win32::UnregisterObject(findFile, win32::KernelObject::Kind::Find) ? TRUE : FALSE;
}

// ---------------------------------------------------------- name changes

BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES /*attributes*/)
{
    if (pathName == nullptr || *pathName == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // Only the existing parts of the path are respelled; the new folder's own name keeps the
    // caller's case.
    const std::string path = win32::ResolvePath(pathName);
    // Mode 0777 is reduced by the process umask. A missing parent folder is ERROR_PATH_NOT_FOUND.
    if (mkdir(path.c_str(), 0777) != 0) {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : win32::ErrorFromErrno(errno));
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR pathName)
{
    if (pathName == nullptr || *pathName == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string path = win32::ResolvePath(pathName);
    // Trailing slashes are cut, except for "/" itself, so lstat sees a link itself and not the
    // folder it points to.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    struct stat linkStat {};
    if (lstat(path.c_str(), &linkStat) != 0) {
        SetLastError(win32::NotFoundError(path));
        return FALSE;
    }
    // A link counts as a folder only when it points to one. A link to a file or a broken link is
    // ERROR_DIRECTORY.
    if (S_ISLNK(linkStat.st_mode)) {
        struct stat target {};
        if (stat(path.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) {
            SetLastError(ERROR_DIRECTORY);
            return FALSE;
        }
        if (unlink(path.c_str()) != 0) { // the link goes, what it points to stays
            SetLastError(win32::ErrorFromErrno(errno));
            return FALSE;
        }
        return TRUE;
    }
    if (!S_ISDIR(linkStat.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    if (rmdir(path.c_str()) != 0) {
        // EEXIST is mapped here; other errnos, a non-empty folder among them on most systems, go
        // through ErrorFromErrno.
        SetLastError(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : win32::ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileA(LPCSTR fileName)
{
    if (fileName == nullptr || *fileName == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    const std::string path = win32::ResolvePath(fileName);
    struct stat linkStat {};
    if (lstat(path.c_str(), &linkStat) != 0) {
        SetLastError(win32::NotFoundError(path));
        return FALSE;
    }
    // lstat: a link to a folder is not a folder here and is deleted like a file.
    if (S_ISDIR(linkStat.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Link removal skips the read-only and share checks, since those describe the target, which
    // stays.
    if (!S_ISLNK(linkStat.st_mode)) {
        if (IsReadOnlyFile(linkStat)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // Only opens of this process count; a file another process holds open is deleted anyway.
        if (win32::ShareBlocksDelete(linkStat.st_dev, linkStat.st_ino)) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return FALSE;
        }
    }
    if (unlink(path.c_str()) != 0) {
        SetLastError(win32::ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR fileName)
{
    if (fileName == nullptr || *fileName == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::string path = win32::ResolvePath(fileName);
    struct stat linkStat {};
    // "folder/" asks about the folder itself; a trailing slash on a file fails, as on Windows.
    const bool trailingSlash = path.size() > 1 && path.back() == '/';
    if (trailingSlash) {
        // stat follows a link, so "link/" to a folder succeeds. If stat fails with an errno other
        // than ENOENT, the error is ERROR_INVALID_NAME.
        if (stat(path.c_str(), &linkStat) != 0 || !S_ISDIR(linkStat.st_mode)) {
            SetLastError(errno == ENOENT ? win32::NotFoundError(path) : ERROR_INVALID_NAME);
            return INVALID_FILE_ATTRIBUTES;
        }
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
    }
    // After the cut, lstat lets a link to a folder report FILE_ATTRIBUTE_REPARSE_POINT with
    // FILE_ATTRIBUTE_DIRECTORY.
    if (lstat(path.c_str(), &linkStat) != 0) {
        SetLastError(errno == ENOENT ? win32::NotFoundError(path) : win32::ErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(path, linkStat);
}

BOOL SetFileAttributesA(LPCSTR fileName, DWORD fileAttributes)
{
    if (fileName == nullptr || *fileName == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string path = win32::ResolvePath(fileName);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    struct stat st {};
    // stat follows links, so the target's mode changes, never the link's.
    if (stat(path.c_str(), &st) != 0) {
        SetLastError(errno == ENOENT ? win32::NotFoundError(path) : win32::ErrorFromErrno(errno));
        return FALSE;
    }
    // Only the read-only bit of files has a meaning here; hidden, system and
    // archive are accepted and forgotten, folders stay writable.
    if (!S_ISREG(st.st_mode))
        return TRUE;
    // Keeps the permission, setuid, setgid and sticky bits and changes only write bits. For
    // example, 0664 becomes 0444 when made read-only, and clearing it gives 0644, since only the
    // owner's write bit comes back.
    mode_t mode = st.st_mode & 07777;
    if (fileAttributes & FILE_ATTRIBUTE_READONLY) {
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    } else {
        mode |= S_IWUSR;
    }
    if (chmod(path.c_str(), mode) != 0) {
        SetLastError(win32::ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags)
{
    if (existingFileName == nullptr || newFileName == nullptr || *existingFileName == '\0' || *newFileName == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    const std::string from = win32::ResolvePath(existingFileName);
    std::string to = win32::ResolvePath(newFileName);
    struct stat fromStat {};
    if (lstat(from.c_str(), &fromStat) != 0) {
        SetLastError(win32::NotFoundError(from));
        return FALSE;
    }
    // A source open without FILE_SHARE_DELETE cannot be moved. A link is moved as a link, so its
    // target's opens do not count.
    if (!S_ISLNK(fromStat.st_mode) && win32::ShareBlocksDelete(fromStat.st_dev, fromStat.st_ino)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    struct stat toStat {};
    // A target that is the source itself, such as the same file reached by another spelling,
    // counts as no target, so a rename that only changes case needs no replace flag.
    if (lstat(to.c_str(), &toStat) == 0 && !(toStat.st_dev == fromStat.st_dev && toStat.st_ino == fromStat.st_ino)) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        // Replacing a folder or a read-only file is refused even with MOVEFILE_REPLACE_EXISTING.
        if (S_ISDIR(toStat.st_mode) || IsReadOnlyFile(toStat)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (win32::ShareBlocksDelete(toStat.st_dev, toStat.st_ino)) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return FALSE;
        }
    }
    if (rename(from.c_str(), to.c_str()) == 0)
        return TRUE;
    // Only EXDEV, a move across file systems, falls through to the copy; any other error ends the
    // move.
    if (errno != EXDEV) {
        SetLastError(errno == ENOENT ? win32::NotFoundError(to) : win32::ErrorFromErrno(errno));
        return FALSE;
    }
    // Without MOVEFILE_COPY_ALLOWED the move stays one rename; only regular files are copied.
    if (!(flags & MOVEFILE_COPY_ALLOWED) || !S_ISREG(fromStat.st_mode)) {
        SetLastError(ERROR_NOT_SAME_DEVICE);
        return FALSE;
    }
    // Across file systems: copy to a temporary name beside the target, then rename over it.
    const std::string temporary = to + ".moving";
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    // The temporary file takes the source's permission bits, so a read-only source stays
    // read-only.
    const int out = in < 0 ? -1
                           : open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, fromStat.st_mode & 0777);
    bool ok = in >= 0 && out >= 0;
    char buffer[65536];
    while (ok) {
        const ssize_t n = read(in, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // Writes each chunk in full, retrying EINTR; a write of 0 or an error ends the copy.
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            if (ok)
                done += w;
        }
    }
    // Kept before close, which may change errno, so the error reported is the one that stopped the
    // copy.
    const int savedErrno = errno;
    if (in >= 0)
        close(in);
    // A failing close of the copy fails the move, since buffered data may be lost.
    if (out >= 0 && close(out) != 0)
        ok = false;
    // The source is removed only after the copy stands under the target's name.
    if (ok && rename(temporary.c_str(), to.c_str()) == 0 && unlink(from.c_str()) == 0)
        return TRUE;
    // Any failure removes the temporary copy. An error number of 0 is reported as EIO.
    unlink(temporary.c_str());
    SetLastError(win32::ErrorFromErrno(savedErrno != 0 ? savedErrno : EIO));
    return FALSE;
}

BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName)
{
    // Flags 0: an existing target is refused, and a move across file systems is refused too.
    return MoveFileExA(existingFileName, newFileName, 0);
}

namespace win32 {

void ResetFileSimulation()
{
    // Clears the failure set by sim::SetFindFailure, so find calls reach the real folders again.
    std::lock_guard guard(gFindFailureLock);
    gFindFailure = ERROR_SUCCESS;
}

} // namespace win32

namespace sim {

void SetFindFailure(DWORD error)
{
    // Takes the same lock as FindFailure, so a failure set on one thread is seen by the next find
    // on any thread.
    std::lock_guard guard(gFindFailureLock);
    gFindFailure = error;
}

} // namespace sim
