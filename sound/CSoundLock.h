#pragma once

// Holds the sound update thread's lock for its scope, when a sound manager
// with a thread exists; does nothing otherwise. Every entry into sound
// state from the main thread takes one, so that those calls never run at
// the same time as a pass of the update thread. The lock is re-entrant.
class CSoundLock {
public:
    CSoundLock();
    ~CSoundLock();

    CSoundLock(const CSoundLock&) = delete;
    CSoundLock& operator=(const CSoundLock&) = delete;

private:
    class CSoundUpdateThread* m_thread;
};
