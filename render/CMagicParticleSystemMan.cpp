#include "render/CMagicParticleSystemMan.h"

CMagicParticleSystemMan* g_pMagicParticleSystemMan = nullptr;

CMagicParticleSystemMan::CMagicParticleSystemMan() : CResourceMan("particles.xml") {}
CMagicParticleSystemMan::~CMagicParticleSystemMan() = default;

CResource* CMagicParticleSystemMan::CreateResource(const std::string&, const std::string&)
{
    return nullptr;
}
