/*
 * Forwards each query to the particle type that the library currently has locked, and answers 0,
 * null, -1 or false whenever this accessor does not hold the lock.
 */
#include "render/CMagicParticleType.h"

int CMagicParticleType::GetTextureCount() const
{
    return m_locked ? Magic_GetTextureCount() : 0;
}

const MAGIC_TEXTURE* CMagicParticleType::GetTexture(int index) const
{
    return m_locked ? Magic_GetTexture(index) : nullptr;
}

int CMagicParticleType::GetTextureID() const
{
    return m_locked ? Magic_GetTextureID() : -1;
}

void CMagicParticleType::SetTextureID(int id)
{
    if (m_locked)
        Magic_SetTextureID(id);
}

bool CMagicParticleType::IsIntensive() const
{
    return m_locked && Magic_IsIntensive();
}

CMagicParticle& CMagicParticleType::GetFirstParticle()
{
    // The cursor is reset before it steps, so an unlocked type returns an empty cursor rather than
    // a stale one.
    m_particle.Reset();
    if (m_locked)
        m_particle.Next();
    return m_particle;
}
