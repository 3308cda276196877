/*
 * Locks the update thread of the global sound manager, if there is one, for the lifetime of the
 * object. The destructor unlocks the thread captured at construction, so the pair still matches if
 * g_pSoundMan changes in between.
 */
#include "sound/CSoundLock.h"

#include "sound/CSoundMan.h"
#include "sound/CSoundUpdateThread.h"

CSoundLock::CSoundLock() : m_thread(g_pSoundMan != nullptr ? g_pSoundMan->GetUpdateThread() : nullptr)
{
    if (m_thread != nullptr)
        m_thread->Lock();
}

CSoundLock::~CSoundLock()
{
    if (m_thread != nullptr)
        m_thread->Unlock();
}
