#pragma once
#include "core/Types.h"
#include "magic/magic.h"

// A cursor over the live particles of the locked particle type. It reads
// the particle's colour and frame index, and asks the library for the
// corners the particle covers when drawn with one of its frames.
class CMagicParticle {
public:
    // The record the cursor stands on, or null past the last particle.
    const MAGIC_PARTICLE* GetRecord() const { return m_particle; }
    bool IsValid() const { return m_particle != nullptr; }

    // Moves to the next live particle of the locked type (null after the last).
    CMagicParticle& Next();

    // 0xAARRGGBB; 0 without a particle.
    u32 GetColor() const;
    // The index of the particle's frame in its type; -1 without a particle.
    i32 GetFrame() const;
    // The particle's four corners for that frame, in the library's
    // coordinates (y down); null without a particle or a frame record.
    const MAGIC_PARTICLE_VERTEXES* GetRectangle(const MAGIC_TEXTURE* texture) const;

    // Forgets the current particle; used when the type is unlocked.
    void Reset() { m_particle = nullptr; }

private:
    const MAGIC_PARTICLE* m_particle = nullptr;
};
