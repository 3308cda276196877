#include "render/CMagicParticleSystemMan.h"

CMagicParticleSystemMan* g_pMagicParticleSystemMan = nullptr;

CMagicParticleSystemMan::CMagicParticleSystemMan() = default;
CMagicParticleSystemMan::~CMagicParticleSystemMan() = default;

void CMagicParticleSystemMan::FreeUnused() {}
