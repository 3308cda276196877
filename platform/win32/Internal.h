#pragma once
// Shared plumbing of the Windows stand-in. Not for use outside platform/.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/win32/windows.h"

namespace win32 {

// ---------------------------------------------------------------- errors
DWORD ErrorFromErrno(int error);
// ENOENT is "file not found" when the parent folder exists, else "path not found".
DWORD NotFoundError(const std::string& path);

// ------------------------------------------------------- kernel objects
// HANDLE values are the addresses of registered objects; a HANDLE is checked
// against the registry before use, so a stale or foreign value fails cleanly.
struct KernelObject {
    enum class Kind { File, Find, Mutex, Thread };
    explicit KernelObject(Kind k) : kind(k) {}
    virtual ~KernelObject() = default;
    const Kind kind;
};
HANDLE RegisterObject(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> LookupObject(HANDLE handle, KernelObject::Kind kind);
// Removes a handle of the given kind; false (ERROR_INVALID_HANDLE set) if not one.
bool UnregisterObject(HANDLE handle, KernelObject::Kind kind);
// Removes any kind; false if unknown.
bool UnregisterAnyObject(HANDLE handle);

template <class T>
std::shared_ptr<T> Lookup(HANDLE handle, KernelObject::Kind kind)
{
    return std::static_pointer_cast<T>(LookupObject(handle, kind));
}

// ------------------------------------------------------------------ paths
// '\\' -> '/'.
std::string WithSlashes(const char* path);
// The path as given when it exists; otherwise each missing component is
// looked up case-insensitively in its folder (first match in name order).
// Components that match nothing are kept as given, so the result also names
// files about to be created.
std::string ResolvePath(const char* path);

// ------------------------------------------------------------ share modes
// Windows share-mode bookkeeping between the opens of this process.
// access: GENERIC_READ / GENERIC_WRITE bits; share: FILE_SHARE_* bits.
// Returns a token (> 0), or 0 when the open conflicts (sharing violation).
std::uint64_t ShareAcquire(dev_t device, ino_t inode, DWORD access, DWORD share);
void ShareRelease(std::uint64_t token);
// True when some open of the file does not allow deletion (FILE_SHARE_DELETE).
bool ShareBlocksDelete(dev_t device, ino_t inode);

// ---------------------------------------------------------------- threads
// Called by every layer entry a worker thread may park in (Sleep, SleepEx,
// EnterCriticalSection): parks the calling thread while it is suspended and
// ends it when it was terminated. No effect on threads the layer did not
// create.
void ThreadCheckpoint();

// Gives the calling thread an alternate signal stack once the exception
// filter is installed, so a stack overflow still reaches the filter.
void PrepareThreadForExceptions();

// ------------------------------------------------------------- code pages
// The UTF-16 unit of a byte of the ANSI code page (Windows-1252); allocates
// nothing, so the exception filter may use it.
char16_t AnsiByteToUnit(unsigned char byte);

// ------------------------------------------- inside the exception filter
// True on the thread whose exception filter is running (a signal handler).
// Meanwhile CreateFileA, WriteFile and CloseHandle make only async-signal-safe
// calls: the file is opened with open() and its handle is a tagged file
// descriptor, never registered (the registry takes a lock and allocates).
bool InExceptionFilter();
HANDLE CrashCreateFile(const char* path, DWORD creationDisposition);
// The descriptor of such a handle while the filter runs, or -1 (any other
// value, or outside the filter).
int CrashFileDescriptor(HANDLE handle);
// MessageBoxA inside the filter writes "<caption>: <text>" and a line feed to
// stderr with write(2) from a fixed buffer (UTF-8, cut to fit); only then,
// and only for a box on screen, does it call code that may allocate.

// ------------------------------------------------------------------- time
// Milliseconds for GetTickCount in the current backend.
ULONGLONG TickCountMs();

// ------------------------------------------------- simulation resets
// Each part of the layer puts its simulated state back to the defaults
// (called by sim::Reset).
void ResetClock();
void ResetThreadFailures();
void ResetMutexSimulation();
void ResetUser();
void ResetExceptionTimeLimit();
void ResetShell();
void ResetModuleFileName();
void ResetFileSimulation();

} // namespace win32
