#pragma once
#include "platform/win32/windows.h"

// The thread that updates the sound manager four times a second while the
// main thread is blocked loading a level or saving or loading a game, so
// that streaming channels keep playing. Created suspended; the level and
// save managers resume it at the start of such an operation and suspend
// it at the end.
//
// Its lock is held around every pass and around suspending, resuming and
// terminating, so the thread never stops inside an update. The lock is
// re-entrant; the main thread takes it (CSoundLock) around every call into
// sound state while the thread may run.
class CSoundUpdateThread {
public:
    static constexpr DWORD PASS_INTERVAL_MS = 250;
    // How long destruction waits for the terminated thread to end.
    static constexpr DWORD THREAD_END_TIMEOUT_MS = 5000;

    CSoundUpdateThread();
    ~CSoundUpdateThread();

    CSoundUpdateThread(const CSoundUpdateThread&) = delete;
    CSoundUpdateThread& operator=(const CSoundUpdateThread&) = delete;

    void Resume();
    void Suspend();
    bool IsSuspended() const { return m_suspended; }
    bool IsCreated() const { return m_thread != nullptr; }

    void Lock() { EnterCriticalSection(&m_lock); }
    void Unlock() { LeaveCriticalSection(&m_lock); }

private:
    HANDLE m_thread = nullptr;
    bool m_suspended = true;
    CRITICAL_SECTION m_lock;
};
