// The unhandled-exception filter over POSIX signals.
//
// SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT are caught on an alternate
// stack (so a stack overflow is caught too) and handed to the filter as the
// Windows exception they stand for, with the faulting instruction's address
// and the integer registers. After the filter:
//   EXCEPTION_CONTINUE_SEARCH (and anything else) -> the signal's default
//     action ends the process, as Windows' default handling does;
//   EXCEPTION_EXECUTE_HANDLER -> the process ends quietly (_exit).
// Retrying the faulting instruction (EXCEPTION_CONTINUE_EXECUTION) would only
// fault again, so it ends the process like CONTINUE_SEARCH.
// A second fault inside the filter ends the process at once. A crash on
// another thread while the filter runs waits for the filter, which ends the
// process. While the filter runs, the file functions it may use are
// async-signal-safe (Internal.h), and the message box writes its text with
// write(2) before anything else.
//
// The filter may still hang: the report's file may block (a full pipe, a
// folder on a dead network share), and the box of the real backend is drawn
// by code that takes locks the crashed thread may hold. A watchdog (alarm)
// armed when the filter starts ends the process with the crash signal once
// the filter has run for its time limit.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/win32/Internal.h"
#include "platform/win32/windows.h"

namespace {

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> gFilter{nullptr};
thread_local bool tInFilter = false;
// Crash-time handles: the descriptor shifted left by one, with the lowest
// bit set. Registered handles are object addresses, which are never odd.
constexpr std::uintptr_t kCrashHandleTag = 1;
std::atomic<bool> gInstalled{false};
// The thread whose filter runs (0: none), the signal it handles, and how long
// the filter may run before the watchdog ends the process.
std::atomic<pid_t> gReportingThread{0};
std::atomic<int> gCrashSignal{0};
constexpr unsigned kDefaultTimeLimitSeconds = 120;
std::atomic<unsigned> gTimeLimitSeconds{kDefaultTimeLimitSeconds};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free
        && std::atomic<unsigned>::is_always_lock_free,
    "the signal handlers use these");

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kAlternateStackSize = 256 * 1024;
// What a C++ exception that nothing caught raises on Windows; outside the
// crash report's table, so it gets an empty name.
constexpr DWORD kCppExceptionCode = 0xE06D7363u;

DWORD CodeOf(int signal, const siginfo_t* info, std::uintptr_t stackPointer)
{
    switch (signal) {
    case SIGSEGV: {
        const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
        const std::uintptr_t distance = address > stackPointer ? address - stackPointer : stackPointer - address;
        return distance < 65536 ? EXCEPTION_STACK_OVERFLOW : EXCEPTION_ACCESS_VIOLATION;
    }
    case SIGBUS:
        return info->si_code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGFPE:
        switch (info->si_code) {
        case FPE_INTDIV:
            return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF:
            return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV:
            return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF:
            return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND:
            return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES:
            return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTSUB:
            return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
        default:
            return EXCEPTION_FLT_INVALID_OPERATION;
        }
    case SIGILL:
        return (info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG) ? EXCEPTION_PRIV_INSTRUCTION
                                                                            : EXCEPTION_ILLEGAL_INSTRUCTION;
    default:
        return kCppExceptionCode;
    }
}

// Lets one signal through to the calling thread.
void UnblockSignal(int signal)
{
    sigset_t just{};
    sigemptyset(&just);
    sigaddset(&just, signal);
    pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
}

// Ends the process with a signal's default action, whatever thread runs it.
[[noreturn]] void EndWithSignal(int signal)
{
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    UnblockSignal(signal);
    raise(signal);
    _exit(128 + signal); // only if the signal did not end the process
}

// SIGALRM: the filter ran out of time.
void Watchdog(int)
{
    const int signal = gCrashSignal.load();
    EndWithSignal(signal != 0 ? signal : SIGABRT);
}

// Ends the process with the crash signal once the filter has run for its
// time limit, on whichever thread the alarm is delivered.
void ArmWatchdog(int signal)
{
    gCrashSignal.store(signal);
    struct sigaction action {};
    action.sa_handler = Watchdog;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    UnblockSignal(SIGALRM);
    alarm(gTimeLimitSeconds.load());
}

void Handler(int signal, siginfo_t* info, void* rawContext)
{
    // SA_RESETHAND has restored the default action: the same signal from here on ends the process.
    const int savedErrno = errno;
    const auto self = static_cast<pid_t>(syscall(SYS_gettid));
    pid_t reporting = 0;
    if (!gReportingThread.compare_exchange_strong(reporting, self)) {
        // Another signal inside this thread's filter: ends the process at once.
        if (reporting == self)
            EndWithSignal(signal);
        // Another thread reports its crash and then ends the process (or the
        // watchdog does); this thread waits for that.
        for (;;)
            pause();
    }
    ArmWatchdog(signal);
    CONTEXT context{};
    PVOID address = nullptr;
#if defined(__x86_64__)
    const auto* uc = static_cast<const ucontext_t*>(rawContext);
    const greg_t* r = uc->uc_mcontext.gregs;
    context.Rax = static_cast<ULONGLONG>(r[REG_RAX]);
    context.Rbx = static_cast<ULONGLONG>(r[REG_RBX]);
    context.Rcx = static_cast<ULONGLONG>(r[REG_RCX]);
    context.Rdx = static_cast<ULONGLONG>(r[REG_RDX]);
    context.Rsi = static_cast<ULONGLONG>(r[REG_RSI]);
    context.Rdi = static_cast<ULONGLONG>(r[REG_RDI]);
    context.Rbp = static_cast<ULONGLONG>(r[REG_RBP]);
    context.Rsp = static_cast<ULONGLONG>(r[REG_RSP]);
    context.R8 = static_cast<ULONGLONG>(r[REG_R8]);
    context.R9 = static_cast<ULONGLONG>(r[REG_R9]);
    context.R10 = static_cast<ULONGLONG>(r[REG_R10]);
    context.R11 = static_cast<ULONGLONG>(r[REG_R11]);
    context.R12 = static_cast<ULONGLONG>(r[REG_R12]);
    context.R13 = static_cast<ULONGLONG>(r[REG_R13]);
    context.R14 = static_cast<ULONGLONG>(r[REG_R14]);
    context.R15 = static_cast<ULONGLONG>(r[REG_R15]);
    context.Rip = static_cast<ULONGLONG>(r[REG_RIP]);
    context.EFlags = static_cast<DWORD>(r[REG_EFL]);
    address = reinterpret_cast<PVOID>(static_cast<std::uintptr_t>(context.Rip));
#else
    (void)rawContext;
    address = info->si_addr;
#endif
    EXCEPTION_RECORD record{};
    record.ExceptionCode = CodeOf(signal, info, static_cast<std::uintptr_t>(context.Rsp));
    record.ExceptionFlags = 1; // EXCEPTION_NONCONTINUABLE
    record.ExceptionAddress = address;
    if (signal == SIGSEGV || signal == SIGBUS) {
        record.NumberParameters = 2;
        record.ExceptionInformation[0] = 0; // read or write is not known here
        record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(info->si_addr);
    }
    EXCEPTION_POINTERS pointers{&record, &context};
    LONG verdict = EXCEPTION_CONTINUE_SEARCH;
    if (LPTOP_LEVEL_EXCEPTION_FILTER filter = gFilter.load()) {
        tInFilter = true;
        verdict = filter(&pointers);
        tInFilter = false;
    }
    if (verdict == EXCEPTION_EXECUTE_HANDLER)
        _exit(static_cast<int>(record.ExceptionCode & 0xFF));
    // A signal sent by a process (kill, raise, abort: si_code <= 0) is raised
    // once more with the default action. A fault returns with the default
    // action in place (as SA_RESETHAND left it): its instruction repeats and
    // ends the process where it faulted.
    if (info->si_code <= 0)
        EndWithSignal(signal);
    errno = savedErrno;
}

} // namespace

namespace win32 {

bool InExceptionFilter()
{
    return tInFilter;
}

HANDLE CrashCreateFile(const char* path, DWORD creationDisposition)
{
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    if (creationDisposition == CREATE_ALWAYS)
        flags |= O_TRUNC;
    else if (creationDisposition == CREATE_NEW)
        flags |= O_EXCL;
    else
        return INVALID_HANDLE_VALUE;
    const int fd = open(path, flags, 0644);
    if (fd < 0)
        return INVALID_HANDLE_VALUE;
    return reinterpret_cast<HANDLE>((static_cast<std::uintptr_t>(fd) << 1) | kCrashHandleTag);
}

int CrashFileDescriptor(HANDLE handle)
{
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (!tInFilter || handle == INVALID_HANDLE_VALUE || (value & kCrashHandleTag) == 0)
        return -1;
    return static_cast<int>(value >> 1);
}

void ResetExceptionTimeLimit()
{
    gTimeLimitSeconds.store(kDefaultTimeLimitSeconds);
}

void PrepareThreadForExceptions()
{
    if (!gInstalled.load())
        return;
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
        return;
    stack_t alternate{};
    alternate.ss_sp = std::malloc(kAlternateStackSize); // lives as long as the thread; never freed
    if (alternate.ss_sp == nullptr)
        return;
    alternate.ss_size = kAlternateStackSize;
    sigaltstack(&alternate, nullptr);
}

} // namespace win32

namespace sim {
void SetExceptionTimeLimit(unsigned seconds)
{
    gTimeLimitSeconds.store(seconds);
}
} // namespace sim

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter)
{
    LPTOP_LEVEL_EXCEPTION_FILTER previous = gFilter.exchange(filter);
    if (!gInstalled.exchange(true)) {
        win32::PrepareThreadForExceptions();
        struct sigaction action {};
        action.sa_sigaction = Handler;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        for (int signal : kSignals)
            sigaction(signal, &action, nullptr);
    }
    return previous;
}
