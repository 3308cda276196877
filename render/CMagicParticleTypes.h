#pragma once
#include "render/CMagicParticleType.h"

class CMagicEmitter;

// The particle types of one emitter. The library locks one particle type
// at a time in the whole program, so every Lock is followed by its Unlock
// before any other type is locked.
class CMagicParticleTypes {
public:
    explicit CMagicParticleTypes(CMagicEmitter* emitter) : m_emitter(emitter) {}

    CMagicParticleTypes(const CMagicParticleTypes&) = delete;
    CMagicParticleTypes& operator=(const CMagicParticleTypes&) = delete;

    int GetCount() const;
    // Locks the type; the locked type, or null when the library refuses
    // (no such type, or another type is locked).
    CMagicParticleType* Lock(int index);
    // Ends this accessor's lock, if it holds one.
    void Unlock();

private:
    CMagicEmitter* m_emitter;
    CMagicParticleType m_type;
};
