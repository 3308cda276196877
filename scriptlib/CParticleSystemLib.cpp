#include "scriptlib/CParticleSystemLib.h"

#include "scene/CGameObject.h"
#include "scene/CParticleSystem.h"
#include "scene/GameObjectTypes.h"
#include "scriptlib/CObjectLib.h"
#include "scriptlib/CParticleSystemLibImpl.h"
#include "scriptlib/ScriptLibraries.h"

namespace {
constexpr char Library[] = "particleSystem";

template <CLibOperation<CParticleSystem> Operation, int Count>
constexpr lua_CFunction Target = BindTarget<Library, CParticleSystem, CParticleSystemLib::FindParticleSystem, Operation, Count>;

int setSpace(lua_State* L)
{
    CScriptLib::CheckCount(L, 2);
    return CParticleSystemLibImpl::setSpace(L, Library, CParticleSystemLib::FindParticleSystem(L, 1), CObjectLib::FindObject(L, 2));
}
} // namespace

CParticleSystem* CParticleSystemLib::FindParticleSystem(lua_State* L, int index)
{
    return static_cast<CParticleSystem*>(CScriptLib::FindObject(L, CObjectLib::Registry(), index, ClassMask::ParticleSystem));
}

using I = CParticleSystemLibImpl;

const CLibRow ParticleSystemLibFunctions[] = {
    {"start", LibCall<Target<I::start, 1>>},
    {"stop", LibCall<Target<I::stop, 1>>},
    {"isPlaying", LibCall<Target<I::isPlaying, 1>>},
    {"getRandomStartDelay", LibCall<Target<I::getRandomStartDelay, 1>>},
    {"setRandomStartDelay", LibCall<Target<I::setRandomStartDelay, 2>>},
    {"getInterrupt", LibCall<Target<I::getInterrupt, 1>>},
    {"setInterrupt", LibCall<Target<I::setInterrupt, 2>>},
    {"getSpacePath", LibCall<Target<I::getSpacePath, 1>>},
    {"setSpacePath", LibCall<Target<I::setSpacePath, 2>>},
    {"setSpace", LibCall<setSpace>},
    {"getParticleSystem", LibCall<Target<I::getParticleSystem, 1>>},
    {"setParticleSystem", LibCall<Target<I::setParticleSystem, 2>>},
    {"getEmitter", LibCall<Target<I::getEmitter, 1>>},
    {"setEmitter", LibCall<Target<I::setEmitter, 2>>},
    {"getEmitterScale", LibCall<Target<I::getEmitterScale, 1>>},
    {"setEmitterScale", LibCall<Target<I::setEmitterScale, 2>>},
    {"getMoveParticlesTogether", LibCall<Target<I::getMoveParticlesTogether, 1>>},
    {"setMoveParticlesTogether", LibCall<Target<I::setMoveParticlesTogether, 2>>},
    {"getRotateParticlesTogether", LibCall<Target<I::getRotateParticlesTogether, 1>>},
    {"setRotateParticlesTogether", LibCall<Target<I::setRotateParticlesTogether, 2>>},
    {"getProgress", LibCall<Target<I::getProgress, 1>>},
    {"setProgress", LibCall<Target<I::setProgress, 2>>},
    {"getInterval1", LibCall<Target<I::getInterval1, 1>>},
    {"setInterval1", LibCall<Target<I::setInterval1, 2>>},
    {"getInterval2", LibCall<Target<I::getInterval2, 1>>},
    {"setInterval2", LibCall<Target<I::setInterval2, 2>>},
    {"getRandom", LibCall<Target<I::getRandom, 1>>},
    {"setRandom", LibCall<Target<I::setRandom, 2>>},
    {"getLoopMode", LibCall<Target<I::getLoopMode, 1>>},
    {"setLoopMode", LibCall<Target<I::setLoopMode, 2>>},
    {"getColorMode", LibCall<Target<I::getColorMode, 1>>},
    {"setColorMode", LibCall<Target<I::setColorMode, 2>>},
    {"getTint", LibCall<Target<I::getTint, 1>>},
    {"setTint", LibCall<Target<I::setTint, 4>>},
    {"getTintStrength", LibCall<Target<I::getTintStrength, 1>>},
    {"setTintStrength", LibCall<Target<I::setTintStrength, 2>>},
    {},
};
