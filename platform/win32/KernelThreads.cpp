// Threads and critical sections over pthreads.
//
// Windows can stop a thread anywhere; POSIX cannot. Here a thread created by
// CreateThread keeps a suspend count and a "terminated" mark, and acts on
// them at its next call into the layer (Sleep, SleepEx, EnterCriticalSection)
// or before its routine starts when it was created suspended. Suspended, it
// waits there until the count is back to zero; terminated, it ends there
// (pthread_exit, so the destructors on its stack run). The engine only
// suspends or terminates its worker while holding the lock the worker takes
// for each pass, so the worker is always at such a call when it happens.
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits.h>
#include <mutex>
#include <thread>

#include "platform/win32/Backend.h"
#include "platform/win32/Internal.h"
#include "platform/win32/Simulation.h"
#include "platform/win32/windows.h"

namespace {

// Shared by the thread that called CreateThread, the new thread (through tCurrent) and every
// handle to it, with lock guarding every field. changed wakes waiters when threadId is set, a
// resume brings the count to zero, a terminate is requested or the thread finishes.
struct ThreadState {
    std::mutex lock;
    std::condition_variable changed;
    LPTHREAD_START_ROUTINE routine = nullptr;
    LPVOID parameter = nullptr;
    DWORD threadId = 0;
    // Starts at 1 for CREATE_SUSPENDED; ThreadCheckpoint blocks while it is above zero unless
    // terminate is set.
    DWORD suspendCount = 0;
    bool terminate = false;
    DWORD terminateCode = 0;
    bool finished = false;
    // Stays STILL_ACTIVE until Finish runs; only the first Finish stores a code.
    DWORD exitCode = STILL_ACTIVE;
    int priority = THREAD_PRIORITY_NORMAL;
};

// The handle's object holds only a reference to the state, so the state lives on while either the
// running thread or any handle still refers to it.
struct ThreadObject : win32::KernelObject {
    ThreadObject() : KernelObject(Kind::Thread) {}
    std::shared_ptr<ThreadState> state;
};

// Set only in threads started through Trampoline; in any other thread it is null, which makes
// ThreadCheckpoint and MustStop do nothing there.
thread_local std::shared_ptr<ThreadState> tCurrent;

struct SimThreadFailures {
    std::mutex lock;
    bool create = false;
    bool suspend = false;
    bool resume = false;
};

SimThreadFailures& Failures()
{
    // Never deleted, so detached threads can still reach it while static objects are destroyed at
    // process exit.
    static SimThreadFailures* failures = new SimThreadFailures;
    return *failures;
}

// True once when the simulated backend was told to fail this call.
bool TakeFailure(bool SimThreadFailures::*which)
{
    // On the real backend the flags are not read or cleared at all.
    if (!PlatformIsSimulated())
        return false;
    SimThreadFailures& failures = Failures();
    std::lock_guard guard(failures.lock);
    // Reading and clearing under one lock means one sim::FailNext call makes exactly one later
    // call fail, even with several threads racing.
    const bool fail = failures.*which;
    failures.*which = false;
    return fail;
}

void Finish(ThreadState& state, DWORD code)
{
    std::lock_guard guard(state.lock);
    // First caller wins: a routine that returns after its thread was already finished by a
    // terminate cannot overwrite that code.
    if (!state.finished) {
        state.finished = true;
        state.exitCode = code;
    }
    // Wakes WaitForSingleObject and any other waiter on changed so they re-check finished.
    state.changed.notify_all();
}

[[noreturn]] void EndCurrentThread(ThreadState& state, DWORD code)
{
    Finish(state, code);
    pthread_exit(nullptr);
}

void* Trampoline(void* argument)
{
    // CreateThread heap-allocated this reference to pass it through pthread_create's void*; moving
    // it out and deleting the holder leaves this thread with its own reference.
    auto* holder = static_cast<std::shared_ptr<ThreadState>*>(argument);
    std::shared_ptr<ThreadState> state = std::move(*holder);
    delete holder;
    tCurrent = state;
    win32::PrepareThreadForExceptions();
    {
        std::lock_guard guard(state->lock);
        // The kernel thread id is nonzero, so CreateThread's wait for threadId != 0 ends only
        // after the new thread has got this far.
        state->threadId = static_cast<DWORD>(syscall(SYS_gettid));
        state->changed.notify_all();
    }
    win32::ThreadCheckpoint(); // a thread created suspended waits here
    const DWORD code = state->routine(state->parameter);
    Finish(*state, code);
    return nullptr;
}

// True when the calling layer thread must stop at a checkpoint now.
bool MustStop()
{
    // Only reads the flags, without waiting, so EnterCriticalSection can release its own lock
    // before blocking in ThreadCheckpoint.
    ThreadState* state = tCurrent.get();
    if (state == nullptr)
        return false;
    std::lock_guard guard(state->lock);
    return state->terminate || state->suspendCount > 0;
}

// A recursive lock: owner is meaningful only while recursion is above zero, and released is
// notified when recursion drops back to zero.
struct CriticalSectionImpl {
    std::mutex lock;
    std::condition_variable released;
    std::thread::id owner;
    int recursion = 0;
};

CriticalSectionImpl* ImplOf(LPCRITICAL_SECTION section)
{
    // Impl is null before InitializeCriticalSection and after DeleteCriticalSection; the functions
    // below then do nothing, and TryEnterCriticalSection returns FALSE.
    return section != nullptr ? static_cast<CriticalSectionImpl*>(section->Impl) : nullptr;
}

} // namespace

namespace win32 {

void ThreadCheckpoint()
{
    ThreadState* state = tCurrent.get();
    if (state == nullptr)
        return;
    std::unique_lock guard(state->lock);
    state->changed.wait(guard, [state] { return state->terminate || state->suspendCount == 0; });
    if (state->terminate) {
        const DWORD code = state->terminateCode;
        // The lock must be dropped first: EndCurrentThread calls Finish, which locks the same
        // non-recursive mutex again and would deadlock.
        guard.unlock();
        EndCurrentThread(*state, code);
    }
}

void ResetThreadFailures()
{
    SimThreadFailures& failures = Failures();
    std::lock_guard guard(failures.lock);
    failures.create = failures.suspend = failures.resume = false;
}

} // namespace win32

HANDLE CreateThread(LPSECURITY_ATTRIBUTES /*attributes*/, SIZE_T stackSize, LPTHREAD_START_ROUTINE startAddress,
    LPVOID parameter, DWORD creationFlags, LPDWORD threadId)
{
    if (startAddress == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Checked after the argument test, so a null start address does not use up a queued simulated
    // failure.
    if (TakeFailure(&SimThreadFailures::create)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto state = std::make_shared<ThreadState>();
    state->routine = startAddress;
    state->parameter = parameter;
    state->suspendCount = (creationFlags & CREATE_SUSPENDED) ? 1 : 0;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Nobody joins the thread; completion is seen through finished, and the shared state keeps the
    // data alive after the routine ends.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attributes, std::max<SIZE_T>(stackSize, PTHREAD_STACK_MIN));
    // Trampoline deletes this on success; the failure branch below deletes it here.
    auto* holder = new std::shared_ptr<ThreadState>(state);
    pthread_t thread;
    const int result = pthread_create(&thread, &attributes, Trampoline, holder);
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        delete holder;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    {
        std::unique_lock guard(state->lock);
        // Waiting for the new thread to publish its id makes *threadId valid on return, even for a
        // suspended thread, since the id is set before the first checkpoint.
        state->changed.wait(guard, [&] { return state->threadId != 0; });
        if (threadId)
            *threadId = state->threadId;
    }
    auto object = std::make_shared<ThreadObject>();
    object->state = std::move(state);
    return win32::RegisterObject(std::move(object));
}

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    auto object = win32::Lookup<ThreadObject>(thread, win32::KernelObject::Kind::Thread);
    if (!object)
        return FALSE;
    // Accepted values are IDLE, TIME_CRITICAL and the range LOWEST to HIGHEST inclusive. The value
    // is only stored, and only GetThreadPriority here reads it.
    if (priority != THREAD_PRIORITY_IDLE && priority != THREAD_PRIORITY_TIME_CRITICAL
        && (priority < THREAD_PRIORITY_LOWEST || priority > THREAD_PRIORITY_HIGHEST)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard guard(object->state->lock);
    object->state->priority = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE thread)
{
    auto object = win32::Lookup<ThreadObject>(thread, win32::KernelObject::Kind::Thread);
    if (!object)
        return THREAD_PRIORITY_ERROR_RETURN;
    std::lock_guard guard(object->state->lock);
    return object->state->priority;
}

DWORD SuspendThread(HANDLE thread)
{
    auto object = win32::Lookup<ThreadObject>(thread, win32::KernelObject::Kind::Thread);
    // (DWORD)-1, that is 0xFFFFFFFF, is the failure return; a failed lookup leaves the last error
    // to Lookup.
    if (!object)
        return static_cast<DWORD>(-1);
    if (TakeFailure(&SimThreadFailures::suspend)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return static_cast<DWORD>(-1);
    }
    ThreadState& state = *object->state;
    DWORD previous = 0;
    {
        std::lock_guard guard(state.lock);
        previous = state.suspendCount;
        if (previous >= MAXIMUM_SUSPEND_COUNT) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return static_cast<DWORD>(-1);
        }
        // The target is not woken: it notices the raised count at its next checkpoint, so a
        // running thread keeps going until it calls Sleep, SleepEx or EnterCriticalSection.
        ++state.suspendCount;
    }
    if (tCurrent.get() == &state)
        win32::ThreadCheckpoint(); // suspending oneself stops at once
    return previous;
}

DWORD ResumeThread(HANDLE thread)
{
    auto object = win32::Lookup<ThreadObject>(thread, win32::KernelObject::Kind::Thread);
    if (!object)
        return static_cast<DWORD>(-1);
    if (TakeFailure(&SimThreadFailures::resume)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return static_cast<DWORD>(-1);
    }
    ThreadState& state = *object->state;
    std::lock_guard guard(state.lock);
    const DWORD previous = state.suspendCount;
    // Returns the count before the call. For example, at 2 it returns 2 and leaves 1, so the
    // thread stays stopped; at 0 it returns 0 and changes nothing.
    if (state.suspendCount > 0 && --state.suspendCount == 0)
        state.changed.notify_all();
    return previous;
}

BOOL TerminateThread(HANDLE thread, DWORD exitCode)
{
    auto object = win32::Lookup<ThreadObject>(thread, win32::KernelObject::Kind::Thread);
    if (!object)
        return FALSE;
    ThreadState& state = *object->state;
    {
        std::lock_guard guard(state.lock);
        // A second terminate keeps the first code, and a finished thread is left as it is; both
        // still return TRUE.
        if (!state.finished && !state.terminate) {
            state.terminate = true;
            state.terminateCode = exitCode;
        }
        state.changed.notify_all();
    }
    // A thread terminating itself ends at once with this exitCode, unless Finish already recorded
    // a code for it.
    if (tCurrent.get() == &state)
        EndCurrentThread(state, exitCode);
    return TRUE;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    auto object = win32::Lookup<ThreadObject>(thread, win32::KernelObject::Kind::Thread);
    if (!object || exitCode == nullptr)
        return FALSE;
    std::lock_guard guard(object->state->lock);
    *exitCode = object->state->finished ? object->state->exitCode : STILL_ACTIVE;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    // Only thread handles can be waited on; a mutex or any other handle gives WAIT_FAILED.
    auto object = win32::Lookup<ThreadObject>(handle, win32::KernelObject::Kind::Thread);
    if (!object)
        return WAIT_FAILED;
    ThreadState& state = *object->state;
    std::unique_lock guard(state.lock);
    if (milliseconds == INFINITE) {
        state.changed.wait(guard, [&] { return state.finished; });
        return WAIT_OBJECT_0;
    }
    const bool done = state.changed.wait_for(guard, std::chrono::milliseconds(milliseconds),
        [&] { return state.finished; });
    return done ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

// ------------------------------------------------------- critical section

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    if (section != nullptr)
        section->Impl = new CriticalSectionImpl;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    if (section == nullptr)
        return;
    delete ImplOf(section);
    section->Impl = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    CriticalSectionImpl* impl = ImplOf(section);
    if (impl == nullptr)
        return;
    // Acts on a pending suspend or terminate before any lock is touched.
    win32::ThreadCheckpoint();
    const auto self = std::this_thread::get_id();
    const bool layerThread = tCurrent != nullptr;
    std::unique_lock guard(impl->lock);
    for (;;) {
        // A suspended or terminated layer thread never takes the lock: it
        // stops first, like a Windows thread suspended while it waits.
        if (layerThread && MustStop()) {
            // Dropping impl->lock before stopping keeps a suspended thread from blocking others
            // that enter or leave this section.
            guard.unlock();
            win32::ThreadCheckpoint();
            guard.lock();
            continue;
        }
        if (impl->recursion == 0 || impl->owner == self)
            break;
        if (layerThread) {
            // A layer thread waits in 10 ms slices because SuspendThread does not notify released,
            // so MustStop is re-checked at least that often. Other threads have no checkpoint and
            // wait until notified.
            impl->released.wait_for(guard, std::chrono::milliseconds(10));
        } else {
            impl->released.wait(guard);
        }
    }
    impl->owner = self;
    ++impl->recursion;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    CriticalSectionImpl* impl = ImplOf(section);
    if (impl == nullptr)
        return FALSE;
    const auto self = std::this_thread::get_id();
    std::lock_guard guard(impl->lock);
    // Unlike EnterCriticalSection this has no checkpoint, so a suspended thread can still take the
    // section here.
    if (impl->recursion != 0 && impl->owner != self)
        return FALSE;
    impl->owner = self;
    ++impl->recursion;
    return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    CriticalSectionImpl* impl = ImplOf(section);
    if (impl == nullptr)
        return;
    std::lock_guard guard(impl->lock);
    if (impl->recursion == 0 || impl->owner != std::this_thread::get_id())
        return; // not the owner: ignored
    if (--impl->recursion == 0) {
        impl->owner = std::thread::id();
        // Clearing owner and notifying only at depth zero lets the owner re-enter and leave
        // several times before others may take it.
        impl->released.notify_all();
    }
}

namespace sim {

// Sets a one-shot flag that TakeFailure consumes; it has an effect only on the simulated backend.
void FailNextCreateThread()
{
    SimThreadFailures& failures = Failures();
    std::lock_guard guard(failures.lock);
    failures.create = true;
}

void FailNextSuspendThread()
{
    SimThreadFailures& failures = Failures();
    std::lock_guard guard(failures.lock);
    failures.suspend = true;
}

void FailNextResumeThread()
{
    SimThreadFailures& failures = Failures();
    std::lock_guard guard(failures.lock);
    failures.resume = true;
}

} // namespace sim
