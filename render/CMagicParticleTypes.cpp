/*
 * Wraps the library's particle-type lock for one emitter, using a single type accessor whose flag
 * tracks the lock. Lock refuses while the accessor is already locked. Lock and Unlock both reset
 * the accessor's particle cursor.
 */
#include "render/CMagicParticleTypes.h"

#include "render/CMagicEmitter.h"

int CMagicParticleTypes::GetCount() const
{
    return Magic_GetParticlesTypeCount(m_emitter->GetHandle());
}

CMagicParticleType* CMagicParticleTypes::Lock(int index)
{
    if (m_type.m_locked)
        return nullptr;
    if (Magic_LockParticlesType(m_emitter->GetHandle(), index) != MAGIC_SUCCESS)
        return nullptr;
    m_type.m_locked = true;
    // A fresh lock starts its cursor from the beginning.
    m_type.m_particle.Reset();
    return &m_type;
}

void CMagicParticleTypes::Unlock()
{
    if (!m_type.m_locked)
        return;
    Magic_UnlockParticlesType();
    m_type.m_locked = false;
    m_type.m_particle.Reset();
}
