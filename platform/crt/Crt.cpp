// The Microsoft C runtime pieces: the random generator, low-level file I/O,
// _splitpath_s and the sized formatting functions.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/crt/crt.h"
#include "platform/win32/Internal.h"

// ------------------------------------------------------------------ rand

namespace {
// Each thread has its own state starting at 1, so unseeded threads all produce the same sequence,
// and crt_srand affects only the calling thread.
thread_local unsigned int tRandState = 1;
}

extern "C" int crt_rand(void)
{
    // Unsigned arithmetic wraps modulo 2^32. From state 1 the new state is 2745024, and 2745024 >>
    // 16 = 41, the first value listed in the header.
    tRandState = tRandState * 214013u + 2531011u;
    // Only bits 16..30 are kept, giving the range 0..32767.
    return static_cast<int>((tRandState >> 16) & 0x7FFFu);
}

extern "C" void crt_srand(unsigned int seed)
{
    tRandState = seed;
}

// ------------------------------------------------------- low-level file I/O

namespace {

std::mutex gShareTokensLock;
// Maps each descriptor opened by _sopen_s to its share token so that _close can release it. The
// mutex guards the map because opens and closes may come from different threads.
std::unordered_map<int, std::uint64_t> gShareTokens; // descriptor -> share-mode token

} // namespace

errno_t _sopen_s(int* fileHandle, const char* fileName, int openFlag, int shareFlag, int permissionMode)
{
    if (fileHandle == nullptr)
        return EINVAL;
    *fileHandle = -1;
    if (fileName == nullptr)
        return EINVAL;
    DWORD share = 0;
    // The deny flags become the complementary share rights: denying writers still lets others
    // read, giving FILE_SHARE_READ. Any other value is EINVAL.
    switch (shareFlag) {
    case _SH_DENYRW:
        share = 0;
        break;
    case _SH_DENYWR:
        share = FILE_SHARE_READ;
        break;
    case _SH_DENYRD:
        share = FILE_SHARE_WRITE;
        break;
    case _SH_DENYNO:
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        break;
    default:
        return EINVAL;
    }
    // _O_RDONLY is 0, so the mask can also yield 3 (_O_WRONLY | _O_RDWR), which falls to default
    // and gives EINVAL.
    const int accessMode = openFlag & (_O_RDONLY | _O_WRONLY | _O_RDWR);
    DWORD access = 0;
    int flags = O_CLOEXEC;
    switch (accessMode) {
    case _O_RDONLY:
        access = GENERIC_READ;
        flags |= O_RDONLY;
        break;
    case _O_WRONLY:
        access = GENERIC_WRITE;
        flags |= O_WRONLY;
        break;
    case _O_RDWR:
        access = GENERIC_READ | GENERIC_WRITE;
        flags |= O_RDWR;
        break;
    default:
        return EINVAL;
    }
    if (openFlag & _O_APPEND)
        flags |= O_APPEND;
    if (openFlag & _O_CREAT)
        flags |= O_CREAT;
    if (openFlag & _O_EXCL)
        flags |= O_EXCL;
    // Truncation is held back from open and done with ftruncate only after the share token is
    // granted. A refused open therefore never empties the file.
    const bool truncate = (openFlag & _O_TRUNC) != 0;

    const std::string path = win32::ResolvePath(fileName);
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return EACCES;
    // Checked before open so the error matches the Windows result; a directory was already refused
    // with EACCES.
    if (exists && (openFlag & _O_CREAT) && (openFlag & _O_EXCL))
        return EEXIST;
    // A read-only file is never written, also not by root.
    if (exists && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0 && (access & GENERIC_WRITE))
        return EACCES;

    // The mode matters only when open creates the file: without _S_IWRITE it is created read-only
    // (0444), and the process umask still applies.
    const mode_t mode = (permissionMode & _S_IWRITE) ? 0666 : 0444;
    const int fd = open(path.c_str(), flags, mode);
    if (fd < 0)
        return errno;
    struct stat opened {};
    // The descriptor's device and inode identify the file to the share table, whatever spelling of
    // the path was used.
    fstat(fd, &opened);
    const std::uint64_t token = win32::ShareAcquire(opened.st_dev, opened.st_ino, access, share);
    // A zero token means the requested access or share rights conflict with another open in this
    // process.
    if (token == 0) {
        close(fd);
        return EACCES;
    }
    if (truncate && ftruncate(fd, 0) != 0) {
        // errno is saved before ShareRelease and close can change it.
        const int error = errno;
        win32::ShareRelease(token);
        close(fd);
        return error;
    }
    {
        std::lock_guard guard(gShareTokensLock);
        // The token is recorded only after every failure point has passed, so the map never holds
        // a token for a closed descriptor.
        gShareTokens[fd] = token;
    }
    *fileHandle = fd;
    return 0;
}

int _read(int fileHandle, void* buffer, unsigned int count)
{
    if (buffer == nullptr && count > 0) {
        errno = EINVAL;
        return -1;
    }
    auto* out = static_cast<char*>(buffer);
    unsigned int total = 0;
    // Loops until count bytes are read or end of file; EINTR retries. An error after a partial
    // read returns the partial count: with count 100, a read of 60 followed by an error returns
    // 60.
    while (total < count) {
        const ssize_t n = read(fileHandle, out + total, count - total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return total > 0 ? static_cast<int>(total) : -1;
        }
        if (n == 0)
            break;
        total += static_cast<unsigned int>(n);
    }
    return static_cast<int>(total);
}

int _write(int fileHandle, const void* buffer, unsigned int count)
{
    if (buffer == nullptr && count > 0) {
        errno = EINVAL;
        return -1;
    }
    const auto* in = static_cast<const char*>(buffer);
    unsigned int total = 0;
    // Loops until every byte is written, retrying on EINTR and returning a partial count on a
    // later error.
    while (total < count) {
        const ssize_t n = write(fileHandle, in + total, count - total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return total > 0 ? static_cast<int>(total) : -1;
        }
        total += static_cast<unsigned int>(n);
    }
    return static_cast<int>(total);
}

long long _lseeki64(int fileHandle, long long offset, int origin)
{
    // Any origin other than the three SEEK_ values is refused with EINVAL before lseek is called.
    if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) {
        errno = EINVAL;
        return -1;
    }
    return lseek(fileHandle, offset, origin);
}

long _lseek(int fileHandle, long offset, int origin)
{
    return static_cast<long>(_lseeki64(fileHandle, offset, origin));
}

long long _filelengthi64(int fileHandle)
{
    struct stat st {};
    if (fstat(fileHandle, &st) != 0)
        return -1;
    return st.st_size;
}

long _filelength(int fileHandle)
{
    return static_cast<long>(_filelengthi64(fileHandle));
}

int _close(int fileHandle)
{
    // The token is taken out under the lock but released outside it. Descriptors not opened by
    // _sopen_s have no token and are simply closed.
    std::uint64_t token = 0;
    {
        std::lock_guard guard(gShareTokensLock);
        auto it = gShareTokens.find(fileHandle);
        if (it != gShareTokens.end()) {
            token = it->second;
            gShareTokens.erase(it);
        }
    }
    if (token != 0)
        win32::ShareRelease(token);
    return close(fileHandle) == 0 ? 0 : -1;
}

// ------------------------------------------------------------ _splitpath_s

namespace {

bool CopyPart(char* buffer, std::size_t size, const char* begin, std::size_t length)
{
    // A null buffer means the caller skipped that part. Otherwise the part needs length + 1 bytes
    // for the NUL: ".ext" needs 5.
    if (buffer == nullptr)
        return true;
    if (length + 1 > size)
        return false;
    std::memcpy(buffer, begin, length);
    buffer[length] = '\0';
    return true;
}

void ClearPart(char* buffer, std::size_t size)
{
    if (buffer != nullptr && size > 0)
        buffer[0] = '\0';
}

} // namespace

errno_t _splitpath_s(const char* path, char* drive, std::size_t driveSize, char* dir, std::size_t dirSize, char* fname,
    std::size_t fnameSize, char* ext, std::size_t extSize)
{
    // For each part, the buffer and its size must be both given or both absent.
    const bool badPair = (drive == nullptr) != (driveSize == 0) || (dir == nullptr) != (dirSize == 0)
        || (fname == nullptr) != (fnameSize == 0) || (ext == nullptr) != (extSize == 0);
    if (path == nullptr || badPair) {
        ClearPart(drive, driveSize);
        ClearPart(dir, dirSize);
        ClearPart(fname, fnameSize);
        ClearPart(ext, extSize);
        return EINVAL;
    }
    const char* p = path;
    std::size_t driveLength = 0;
    // The drive is taken only when the second character is ':'. Testing p[0] first keeps p[1] from
    // being read past an empty string.
    if (p[0] != '\0' && p[1] == ':')
        driveLength = 2;
    const char* rest = p + driveLength;
    const char* lastSeparator = nullptr;
    const char* lastDot = nullptr;
    for (const char* c = rest; *c; ++c) {
        if (*c == '/' || *c == '\\') {
            lastSeparator = c;
            // A separator forgets any earlier dot, so a dot in a folder name is never taken as the
            // extension: "a.b/c" has no extension.
            lastDot = nullptr;
        } else if (*c == '.') {
            lastDot = c;
        }
    }
    const char* nameBegin = lastSeparator ? lastSeparator + 1 : rest;
    const char* end = rest + std::strlen(rest);
    // The extension begins at the last dot. "C:\dir\name.tar.gz" splits into "C:", "\dir\",
    // "name.tar" and ".gz".
    const char* extBegin = lastDot ? lastDot : end;
    const bool ok = CopyPart(drive, driveSize, p, driveLength)
        && CopyPart(dir, dirSize, rest, static_cast<std::size_t>(nameBegin - rest))
        && CopyPart(fname, fnameSize, nameBegin, static_cast<std::size_t>(extBegin - nameBegin))
        && CopyPart(ext, extSize, extBegin, static_cast<std::size_t>(end - extBegin));
    // The first part that does not fit stops the copying, and every part is then emptied before
    // ERANGE is returned.
    if (!ok) {
        ClearPart(drive, driveSize);
        ClearPart(dir, dirSize);
        ClearPart(fname, fnameSize);
        ClearPart(ext, extSize);
        return ERANGE;
    }
    return 0;
}

// ------------------------------------------------------------- formatting

int _vscprintf(const char* format, va_list args)
{
    if (format == nullptr)
        return -1;
    va_list copy;
    // vsnprintf consumes the list, so a copy keeps the caller's args usable. A null buffer of size
    // 0 makes vsnprintf return the length needed.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    return length;
}

int vsprintf_s(char* buffer, std::size_t size, const char* format, va_list args)
{
    if (buffer == nullptr || size == 0 || format == nullptr)
        return -1;
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(buffer, size, format, copy);
    va_end(copy);
    // A length equal to or greater than size means the output was cut. For example, "hello" needs
    // 6 bytes, so size 5 empties the buffer and returns -1.
    if (length < 0 || static_cast<std::size_t>(length) >= size) {
        buffer[0] = '\0';
        return -1;
    }
    return length;
}

int sprintf_s(char* buffer, std::size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = vsprintf_s(buffer, size, format, args);
    va_end(args);
    return length;
}
