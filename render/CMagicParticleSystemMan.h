#pragma once
#include <string>

#include "render/CResourceMan.h"

class CMagicParticleSystem;

// Particle-effect files by ID from "particles.xml", each loaded once as a
// CMagicParticleSystem.
class CMagicParticleSystemMan : public CResourceMan {
public:
    CMagicParticleSystemMan();
    ~CMagicParticleSystemMan() override;

    CResource* CreateResource(const std::string& id, const std::string& path) override;

    // Acquire cast to the effect kind: one reference for the caller, or null.
    CMagicParticleSystem* AcquireParticleSystem(const std::string& id);
};

extern CMagicParticleSystemMan* g_pMagicParticleSystemMan;
