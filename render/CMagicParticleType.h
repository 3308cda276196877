#pragma once
#include "core/Types.h"
#include "magic/magic.h"
#include "render/CMagicParticle.h"

// The particle type that CMagicParticleTypes::Lock has locked: its frames
// (textures), the texture ID the engine keeps with it, its blending and
// its live particles. Every call answers a neutral value while the type
// is not locked.
class CMagicParticleType {
public:
    bool IsLocked() const { return m_locked; }

    // The number of frames of the type; 0 when not locked.
    int GetTextureCount() const;
    // The record of one frame; null when not locked or out of range.
    const MAGIC_TEXTURE* GetTexture(int index) const;
    // The integer kept with the type; -1 when not locked.
    int GetTextureID() const;
    void SetTextureID(int id);
    // True for types drawn with additive blending; false when not locked.
    bool IsIntensive() const;
    // The cursor on the type's first live particle (empty when there is
    // none or the type is not locked). Call once per lock: the library
    // hands out the particles one after the other.
    CMagicParticle& GetFirstParticle();

private:
    friend class CMagicParticleTypes;

    bool m_locked = false;
    CMagicParticle m_particle;
};
