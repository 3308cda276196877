// Kernel basics: the last error, the handle registry, the process and module.
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/win32/Backend.h"
#include "platform/win32/Internal.h"
#include "platform/win32/Simulation.h"
#include "platform/win32/windows.h"

namespace {

// Kept per thread, so a failure on one thread never changes the value another thread's
// GetLastError reads.
thread_local DWORD tLastError = ERROR_SUCCESS;

// Maps each handle, which is the object's own address, to the pointer that owns it; the mutex
// guards the map across threads.
struct Registry {
    std::mutex lock;
    std::unordered_map<void*, std::shared_ptr<win32::KernelObject>> objects;
};

// Never destroyed: worker threads may still close handles while the process ends.
Registry& Objects()
{
    static Registry* registry = new Registry;
    return *registry;
}

// The program module: any stable non-null address.
char gModuleAnchor;

// Guards gSimulatedModulePath, which sim::SetModuleFileName writes and GetModuleFileNameA reads,
// possibly from different threads.
std::mutex gModulePathLock;
std::string gSimulatedModulePath; // empty: the real executable

} // namespace

bool PlatformIsSimulated()
{
    // A function-local static is initialised once even under concurrent first calls; only the
    // exact value "simulated" selects the simulated backend.
    static const bool simulated = [] {
        const char* value = std::getenv("ENGINE_PLATFORM");
        return value != nullptr && std::strcmp(value, "simulated") == 0;
    }();
    return simulated;
}

namespace win32 {

DWORD ErrorFromErrno(int error)
{
    // Several errno values share one code, e.g. EROFS and EISDIR both give access denied; any
    // value not listed becomes ERROR_GEN_FAILURE.
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case EBUSY:
        return ERROR_SHARING_VIOLATION;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ELOOP:
        return ERROR_INVALID_NAME;
    default:
        return ERROR_GEN_FAILURE;
    }
}

DWORD NotFoundError(const std::string& path)
{
    std::string parent = path;
    // Trailing slashes are stripped first so that "/a/b/" checks "/a" rather than "/a/b".
    while (!parent.empty() && parent.back() == '/')
        parent.pop_back();
    const auto slash = parent.rfind('/');
    if (slash == std::string::npos)
        return ERROR_FILE_NOT_FOUND; // relative to the current folder
    // A name directly under the root, such as "/x", has its slash at 0, so the parent kept is "/".
    parent.resize(slash == 0 ? 1 : slash);
    struct stat st {};
    if (stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return ERROR_FILE_NOT_FOUND;
    return ERROR_PATH_NOT_FOUND;
}

HANDLE RegisterObject(std::shared_ptr<KernelObject> object)
{
    Registry& registry = Objects();
    std::lock_guard guard(registry.lock);
    // The key is the object's address, which stays unique while the map holds the object alive.
    void* handle = object.get();
    registry.objects.emplace(handle, std::move(object));
    return handle;
}

std::shared_ptr<KernelObject> LookupObject(HANDLE handle, KernelObject::Kind kind)
{
    Registry& registry = Objects();
    std::lock_guard guard(registry.lock);
    auto it = registry.objects.find(handle);
    // A handle of another kind fails as if it were unknown, so a mutex handle cannot be used as a
    // file.
    if (it == registry.objects.end() || it->second->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

bool UnregisterObject(HANDLE handle, KernelObject::Kind kind)
{
    std::shared_ptr<KernelObject> doomed; // destroyed outside the registry lock
    {
        Registry& registry = Objects();
        std::lock_guard guard(registry.lock);
        auto it = registry.objects.find(handle);
        if (it == registry.objects.end() || it->second->kind != kind) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        // Moving the pointer out delays the object's destruction until the lock is released; a
        // destructor that took the same non-recursive mutex would otherwise deadlock.
        doomed = std::move(it->second);
        registry.objects.erase(it);
    }
    return true;
}

bool UnregisterAnyObject(HANDLE handle)
{
    std::shared_ptr<KernelObject> doomed;
    {
        Registry& registry = Objects();
        std::lock_guard guard(registry.lock);
        auto it = registry.objects.find(handle);
        if (it == registry.objects.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        doomed = std::move(it->second);
        registry.objects.erase(it);
    }
    return true;
}

} // namespace win32

DWORD GetLastError()
{
    return tLastError;
}

void SetLastError(DWORD error)
{
    tLastError = error;
}

BOOL FreeConsole()
{
    // Nothing to detach here; it reports success every time.
    return TRUE;
}

void ExitProcess(UINT exitCode)
{
    // _exit skips atexit handlers and static destructors, so the C streams are flushed by hand
    // first.
    std::fflush(nullptr);
    _exit(static_cast<int>(exitCode));
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    // Only the null name, meaning the calling program, is known; every named module fails.
    if (moduleName == nullptr)
        return reinterpret_cast<HMODULE>(&gModuleAnchor);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    // Accepts null or the value GetModuleHandleA(nullptr) returns; any other handle fails.
    if (module != nullptr && module != reinterpret_cast<HMODULE>(&gModuleAnchor)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    char path[4096];
    ssize_t length = 0;
    {
        std::lock_guard guard(gModulePathLock);
        // A simulated path, when set, replaces the executable's own path and is cut to 4095 bytes.
        if (PlatformIsSimulated() && !gSimulatedModulePath.empty()) {
            length = static_cast<ssize_t>(std::min(gSimulatedModulePath.size(), sizeof(path) - 1));
            std::memcpy(path, gSimulatedModulePath.data(), static_cast<size_t>(length));
        }
    }
    if (length == 0)
        length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) {
        SetLastError(win32::ErrorFromErrno(errno));
        return 0;
    }
    if (fileName == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // With a 10-byte path and size 10, 9 bytes and a NUL are written and 10 is returned with
    // ERROR_INSUFFICIENT_BUFFER; with size 11 the whole path fits and 10 is returned.
    const auto needed = static_cast<DWORD>(length);
    if (needed >= size) { // truncated and terminated, as Windows does
        std::memcpy(fileName, path, size - 1);
        fileName[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(fileName, path, needed);
    fileName[needed] = '\0';
    SetLastError(ERROR_SUCCESS);
    return needed;
}

HANDLE GetCurrentProcess()
{
    // A constant pseudo-handle that is never placed in the registry.
    return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1));
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

DWORD GetCurrentThreadId()
{
    // The kernel thread id, which differs between threads where getpid would not.
    return static_cast<DWORD>(syscall(SYS_gettid));
}

BOOL CloseHandle(HANDLE object)
{
    if (object == nullptr || object == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // While the exception filter runs, crash-file handles are plain descriptors and are closed
    // without the registry, whose lock the filter must not take.
    const int crashFile = win32::CrashFileDescriptor(object);
    if (crashFile >= 0)
        return close(crashFile) == 0 ? TRUE : FALSE;
    // Find handles are closed with FindClose only.
    if (win32::LookupObject(object, win32::KernelObject::Kind::Find)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Any other registered kind is removed here, and its object is freed once no shared_ptr to it
    // remains.
    return win32::UnregisterAnyObject(object) ? TRUE : FALSE;
}

namespace win32 {
void ResetModuleFileName()
{
    std::lock_guard guard(gModulePathLock);
    // Empty makes GetModuleFileNameA report the real executable again.
    gSimulatedModulePath.clear();
}
} // namespace win32

namespace sim {
void SetModuleFileName(const std::string& path)
{
    std::lock_guard guard(gModulePathLock);
    // Read only in the simulated backend; an empty path restores the real one.
    gSimulatedModulePath = path;
}
} // namespace sim
