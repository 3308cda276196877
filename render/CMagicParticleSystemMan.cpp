#include "render/CMagicParticleSystemMan.h"

#include "render/CMagicParticleSystem.h"

CMagicParticleSystemMan* g_pMagicParticleSystemMan = nullptr;

CMagicParticleSystemMan::CMagicParticleSystemMan() : CResourceMan("particles.xml", "particle effect", "no particles") {}

CMagicParticleSystemMan::~CMagicParticleSystemMan() = default;

CResource* CMagicParticleSystemMan::CreateResource(const std::string& id, const std::string&)
{
    return new CMagicParticleSystem(id);
}

CMagicParticleSystem* CMagicParticleSystemMan::AcquireParticleSystem(const std::string& id)
{
    return static_cast<CMagicParticleSystem*>(Acquire(id));
}
