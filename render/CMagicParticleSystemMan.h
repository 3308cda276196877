#pragma once
#include <string>

#include "render/CResourceMan.h"

// Particle-effect files by ID from "particles.xml". Reads the list; makes
// no effect yet, so every Acquire yields null until the particle-effect
// resource is in the build.
class CMagicParticleSystemMan : public CResourceMan {
public:
    CMagicParticleSystemMan();
    ~CMagicParticleSystemMan() override;

    CResource* CreateResource(const std::string& id, const std::string& path) override;
};

extern CMagicParticleSystemMan* g_pMagicParticleSystemMan;
