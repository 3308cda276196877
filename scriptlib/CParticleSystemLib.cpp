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

const luaL_Reg ParticleSystemLibFunctions[] = {
    {"start", Target<I::start, 1>},
    {"stop", Target<I::stop, 1>},
    {"isPlaying", Target<I::isPlaying, 1>},
    {"getRandomStartDelay", Target<I::getRandomStartDelay, 1>},
    {"setRandomStartDelay", Target<I::setRandomStartDelay, 2>},
    {"getInterrupt", Target<I::getInterrupt, 1>},
    {"setInterrupt", Target<I::setInterrupt, 2>},
    {"getSpacePath", Target<I::getSpacePath, 1>},
    {"setSpacePath", Target<I::setSpacePath, 2>},
    {"setSpace", setSpace},
    {"getParticleSystem", Target<I::getParticleSystem, 1>},
    {"setParticleSystem", Target<I::setParticleSystem, 2>},
    {"getEmitter", Target<I::getEmitter, 1>},
    {"setEmitter", Target<I::setEmitter, 2>},
    {"getEmitterScale", Target<I::getEmitterScale, 1>},
    {"setEmitterScale", Target<I::setEmitterScale, 2>},
    {"getMoveParticlesTogether", Target<I::getMoveParticlesTogether, 1>},
    {"setMoveParticlesTogether", Target<I::setMoveParticlesTogether, 2>},
    {"getRotateParticlesTogether", Target<I::getRotateParticlesTogether, 1>},
    {"setRotateParticlesTogether", Target<I::setRotateParticlesTogether, 2>},
    {"getProgress", Target<I::getProgress, 1>},
    {"setProgress", Target<I::setProgress, 2>},
    {"getInterval1", Target<I::getInterval1, 1>},
    {"setInterval1", Target<I::setInterval1, 2>},
    {"getInterval2", Target<I::getInterval2, 1>},
    {"setInterval2", Target<I::setInterval2, 2>},
    {"getRandom", Target<I::getRandom, 1>},
    {"setRandom", Target<I::setRandom, 2>},
    {"getLoopMode", Target<I::getLoopMode, 1>},
    {"setLoopMode", Target<I::setLoopMode, 2>},
    {"getColorMode", Target<I::getColorMode, 1>},
    {"setColorMode", Target<I::setColorMode, 2>},
    {"getTint", Target<I::getTint, 1>},
    {"setTint", Target<I::setTint, 4>},
    {"getTintStrength", Target<I::getTintStrength, 1>},
    {"setTintStrength", Target<I::setTintStrength, 2>},
    {nullptr, nullptr},
};
