// The shell: the application-data folder and opening a link.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/Backend.h"
#include "platform/win32/Internal.h"
#include "platform/win32/Simulation.h"
#include "platform/win32/windows.h"

// The process environment, handed unchanged to xdg-open so it runs with the same variables as this
// program.
extern char** environ;

namespace {

// Guards gShellRequests; ResetShell, ShellExecuteA and ClearShellRequests take it before they
// touch the list.
std::mutex gShellLock;
// Each ShellExecuteA call made in the simulated backend, recorded before its arguments are
// checked, so calls that fail still appear.
std::vector<sim::ShellRequest> gShellRequests;

constexpr HRESULT kFileNotFound = static_cast<HRESULT>(0x80070002u); // HRESULT of ERROR_FILE_NOT_FOUND

// mkdir -p; true when the folder exists afterwards.
bool MakeFolders(const std::string& path)
{
    // Creates each prefix that ends just before a '/', then the whole path. For "/a/b": the search
    // starts at 1, so it skips the leading slash and finds 2, giving "/a"; the next search gives
    // npos, so the last prefix is "/a/b".
    std::string partial;
    std::size_t position = 0;
    while (position != std::string::npos) {
        position = path.find('/', position + 1);
        partial = path.substr(0, position);
        if (partial.empty())
            continue;
        // EEXIST is accepted because prefixes such as the home folder already exist; the stat
        // below then rejects a path whose last part exists as a file.
        if (mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Text(LPCSTR text)
{
    // A null argument becomes an empty string, so records and verb comparisons need no null
    // checks.
    return text != nullptr ? text : "";
}

HINSTANCE ShellResult(INT_PTR value)
{
    // ShellExecuteA reports its status through a pointer-sized HINSTANCE; by the Win32 convention,
    // values of 32 or below are error codes.
    return reinterpret_cast<HINSTANCE>(value);
}

} // namespace

namespace win32 {

void ResetShell()
{
    std::lock_guard guard(gShellLock);
    gShellRequests.clear();
}

} // namespace win32

HRESULT SHGetFolderPathA(HWND /*owner*/, int folder, HANDLE /*token*/, DWORD /*flags*/, LPSTR path)
{
    if (path == nullptr)
        return E_INVALIDARG;
    // Emptied first, so every failure below leaves an empty string in the caller's buffer.
    path[0] = '\0';
    // The low byte picks the folder; CSIDL_FLAG_CREATE lies above it. Any other folder id gives
    // E_INVALIDARG.
    const int which = folder & 0xFF;
    const bool create = (folder & CSIDL_FLAG_CREATE) != 0;
    std::string result;
    if (which == CSIDL_APPDATA || which == CSIDL_LOCAL_APPDATA) {
        const char* dataHome = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // XDG_DATA_HOME is used only when it is absolute. With HOME=/home/u and no usable
        // XDG_DATA_HOME, the result is "/home/u/.local/share".
        if (dataHome != nullptr && dataHome[0] == '/') {
            result = dataHome;
        } else if (home != nullptr && home[0] == '/') {
            result = std::string(home) + "/.local/share";
        } else {
            return E_FAIL;
        }
    } else if (which == CSIDL_PERSONAL) {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/')
            return E_FAIL;
        result = home;
    } else {
        return E_INVALIDARG;
    }
    // Trailing slashes are dropped, but a lone "/" is kept: "/data//" becomes "/data".
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    // The result plus its terminator must fit MAX_PATH bytes; the memcpy below copies size + 1
    // bytes.
    if (result.size() >= MAX_PATH)
        return E_FAIL;
    struct stat st {};
    const bool exists = stat(result.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (!exists) {
        if (!create)
            return kFileNotFound;
        if (!MakeFolders(result))
            return E_FAIL;
    }
    std::memcpy(path, result.c_str(), result.size() + 1);
    return S_OK;
}

HINSTANCE ShellExecuteA(HWND /*hwnd*/, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
    INT showCommand)
{
    const std::string verb = Text(operation);
    if (PlatformIsSimulated()) {
        std::lock_guard guard(gShellLock);
        gShellRequests.push_back(
            sim::ShellRequest{verb, Text(file), Text(parameters), Text(directory), static_cast<int>(showCommand)});
    }
    if (file == nullptr || *file == '\0')
        return ShellResult(SE_ERR_FNF);
    // An empty or null verb counts as "open"; any other verb gives SE_ERR_NOASSOC.
    if (!verb.empty() && verb != "open")
        return ShellResult(SE_ERR_NOASSOC);
    // Nothing is started in the simulated backend; any value above 32 reads as success.
    if (PlatformIsSimulated())
        return ShellResult(42);

    // xdg-open with the link as its only argument; no shell sees the text.
    const std::string target = file;
    char program[] = "xdg-open";
    std::vector<char> argument(target.begin(), target.end());
    argument.push_back('\0');
    char* argv[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp searches PATH for xdg-open; if it cannot start, the result is file-not-found.
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0)
        return ShellResult(SE_ERR_FNF);
    // Nothing waits for xdg-open to finish; the detached thread waits on the child and retries
    // when interrupted by a signal.
    std::thread([child] { // reaps the child so it does not linger as a zombie
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    })
        .detach();
    // Returned as soon as the child starts, whatever xdg-open later does with the link.
    return ShellResult(33);
}

namespace sim {

const std::vector<ShellRequest>& ShellRequests()
{
    return gShellRequests;
}

void ClearShellRequests()
{
    std::lock_guard guard(gShellLock);
    gShellRequests.clear();
}

} // namespace sim
