// The named mutex, used as the single-instance lock: an advisory lock
// (flock) on "<name>.lock" in $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp.
// A lock held elsewhere (another process, or another CreateMutexA of this
// one) gives a handle and ERROR_ALREADY_EXISTS, as Windows does for an
// existing mutex; a lock file that cannot be opened gives NULL and
// ERROR_ACCESS_DENIED. The system drops the lock when the process ends, also
// after a crash. Unnamed mutexes are plain objects.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/win32/Backend.h"
#include "platform/win32/Internal.h"
#include "platform/win32/Simulation.h"
#include "platform/win32/windows.h"

namespace {

struct MutexObject : win32::KernelObject {
    MutexObject() : KernelObject(Kind::Mutex) {}
    ~MutexObject() override
    {
        if (fd >= 0)
            close(fd); // also releases the lock
    }
    int fd = -1;
};

std::mutex gSimLock;
DWORD gSimNextError = ERROR_SUCCESS;

std::string LockFolder()
{
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] == '/')
            return value;
    }
    return "/tmp";
}

// Windows namespaces ("Local\", "Global\") name the same lock here; other
// separators cannot be part of a file name.
std::string LockFileName(std::string name)
{
    for (const char* prefix : {"Local\\", "Global\\"}) {
        if (name.rfind(prefix, 0) == 0)
            name.erase(0, std::char_traits<char>::length(prefix));
    }
    for (char& c : name) {
        if (c == '/' || c == '\\')
            c = '_';
    }
    return name + ".lock";
}

} // namespace

namespace win32 {

void ResetMutexSimulation()
{
    std::lock_guard guard(gSimLock);
    gSimNextError = ERROR_SUCCESS;
}

} // namespace win32

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES /*attributes*/, BOOL /*initialOwner*/, LPCSTR name)
{
    auto mutex = std::make_shared<MutexObject>();
    if (PlatformIsSimulated()) {
        std::lock_guard guard(gSimLock);
        const DWORD forced = gSimNextError;
        gSimNextError = ERROR_SUCCESS;
        if (forced == ERROR_ACCESS_DENIED) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        if (forced == ERROR_ALREADY_EXISTS) {
            HANDLE handle = win32::RegisterObject(std::move(mutex));
            SetLastError(ERROR_ALREADY_EXISTS);
            return handle;
        }
    }
    if (name == nullptr || *name == '\0') {
        HANDLE handle = win32::RegisterObject(std::move(mutex));
        SetLastError(ERROR_SUCCESS);
        return handle;
    }
    const std::string path = LockFolder() + "/" + LockFileName(name);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    mutex->fd = fd;
    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    const bool held = result != 0 && errno == EWOULDBLOCK;
    if (result != 0 && !held) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    HANDLE handle = win32::RegisterObject(std::move(mutex));
    SetLastError(held ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

namespace sim {

void SetNextMutexError(DWORD error)
{
    std::lock_guard guard(gSimLock);
    gSimNextError = error;
}

} // namespace sim
