#include "sound/CSoundUpdateThread.h"

#include <exception>

#include "core/Panic.h"
#include "sound/CSoundMan.h"

namespace {

DWORD SoundUpdateThreadProc(LPVOID parameter)
{
    auto* lock = static_cast<CRITICAL_SECTION*>(parameter);
    for (;;) {
        EnterCriticalSection(lock);
        try {
            if (g_pSoundMan != nullptr)
                g_pSoundMan->Update();
        } catch (...) {
            LeaveCriticalSection(lock);
            Panic("Error in sound update thread");
            return 0;
        }
        LeaveCriticalSection(lock);
        Sleep(CSoundUpdateThread::PASS_INTERVAL_MS);
    }
}

} // namespace

CSoundUpdateThread::CSoundUpdateThread()
{
    InitializeCriticalSection(&m_lock);
    m_thread = CreateThread(nullptr, 0, SoundUpdateThreadProc, &m_lock, CREATE_SUSPENDED, nullptr);
    if (m_thread != nullptr)
        SetThreadPriority(m_thread, THREAD_PRIORITY_ABOVE_NORMAL);
    else
        Panic("Error creating sound update thread");
}

CSoundUpdateThread::~CSoundUpdateThread()
{
    // Terminated under the lock, so never inside a pass.
    EnterCriticalSection(&m_lock);
    HANDLE thread = m_thread;
    m_thread = nullptr;
    if (thread != nullptr)
        TerminateThread(thread, 0);
    LeaveCriticalSection(&m_lock);
    // The thread ends at its next call into the system (it may be waiting
    // for the lock); the lock goes only once it has.
    if (thread != nullptr) {
        WaitForSingleObject(thread, THREAD_END_TIMEOUT_MS);
        CloseHandle(thread);
    }
    DeleteCriticalSection(&m_lock);
}

void CSoundUpdateThread::Resume()
{
    EnterCriticalSection(&m_lock);
    if (m_suspended) {
        const DWORD previous = ResumeThread(m_thread);
        if (previous == static_cast<DWORD>(-1))
            Panic("Error resuming sound update thread");
        // Still held when the thread was suspended more than once (or the
        // call failed).
        m_suspended = previous >= 2;
    }
    LeaveCriticalSection(&m_lock);
}

void CSoundUpdateThread::Suspend()
{
    EnterCriticalSection(&m_lock);
    if (!m_suspended) {
        if (SuspendThread(m_thread) == static_cast<DWORD>(-1))
            Panic("Error suspending sound update thread");
        else
            m_suspended = true;
    }
    LeaveCriticalSection(&m_lock);
}
