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

    // A listed text description (".txt", in any case) is told as what it
    // is, with the file effecttool builds from it: "particle effect "x"
    // names a description (.txt), not a built effect: effecttool builds
    // Particles/x.ptc from it, and particles.xml lists that".
    std::string FileKindRefusal(const std::string& named, const std::string& path) const override;

    // Acquire cast to the effect kind: one reference for the caller, or null.
    CMagicParticleSystem* AcquireParticleSystem(const std::string& id);
};

extern CMagicParticleSystemMan* g_pMagicParticleSystemMan;
