/*
 * Hands the particle system the space object that the calling library found.
 */
#include "scriptlib/CParticleSystemLibImpl.h"

int CParticleSystemLibImpl::setSpace(lua_State*, const char*, CParticleSystem* system, CGameObject* space)
{
    system->SetSpace(space);
    return 0;
}
