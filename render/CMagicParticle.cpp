/*
 * Steps through particles with Magic_GetNextParticle, which takes no type, so the library's
 * currently locked particle type decides what it returns.
 */
#include "render/CMagicParticle.h"

CMagicParticle& CMagicParticle::Next()
{
    m_particle = Magic_GetNextParticle();
    return *this;
}

u32 CMagicParticle::GetColor() const
{
    return m_particle != nullptr ? m_particle->color : 0;
}

i32 CMagicParticle::GetFrame() const
{
    return m_particle != nullptr ? m_particle->frame : -1;
}

const MAGIC_PARTICLE_VERTEXES* CMagicParticle::GetRectangle(const MAGIC_TEXTURE* texture) const
{
    if (m_particle == nullptr || texture == nullptr)
        return nullptr;
    return Magic_GetParticleRectangle(m_particle, texture);
}
