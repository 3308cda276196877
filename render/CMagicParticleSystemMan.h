#pragma once
#include "core/CSingleton.h"

// Particle effects by ID from "particles.xml".
class CMagicParticleSystemMan : public CSingleton {
public:
    CMagicParticleSystemMan();
    ~CMagicParticleSystemMan() override;

    void FreeUnused();
};

extern CMagicParticleSystemMan* g_pMagicParticleSystemMan;
