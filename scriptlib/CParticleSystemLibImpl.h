#pragma once
#include "scriptlib/CScriptLib.h"

class CParticleSystem;

// The particle-system operations that the particleSystem, gui and layout
// window libraries share, and their rows. Each takes the calling library's
// name, its particle system and the number of handle arguments before the
// values; setSpace takes the space object its caller found instead.
class CParticleSystemLibImpl {
public:
    static int start(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int stop(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int isPlaying(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getRandomStartDelay(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setRandomStartDelay(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getInterrupt(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setInterrupt(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getSpacePath(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setSpacePath(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setSpace(lua_State* L, const char* library, CParticleSystem* system, CGameObject* space);
    static int getParticleSystem(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setParticleSystem(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getEmitter(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setEmitter(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getEmitterScale(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setEmitterScale(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getMoveParticlesTogether(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setMoveParticlesTogether(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getRotateParticlesTogether(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setRotateParticlesTogether(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getProgress(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setProgress(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getInterval1(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setInterval1(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getInterval2(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setInterval2(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getRandom(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setRandom(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getLoopMode(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setLoopMode(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getColorMode(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setColorMode(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getTint(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setTint(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int getTintStrength(lua_State* L, const char* library, CParticleSystem* system, int handles);
    static int setTintStrength(lua_State* L, const char* library, CParticleSystem* system, int handles);
};

// The rows of the particle-system operations for a library's particle
// target (setSpace is each library's own: it finds the space there).
template <const CLibTarget<CParticleSystem>& Target>
struct CParticleSystemRows {
    using P = CParticleSystemLibImpl;
    [[maybe_unused]] static constexpr CLibTarget<CParticleSystem> System = Target.WithReason(
        "Particle system not found");

    [[maybe_unused]] static constexpr std::array Rows{
        Bind<"start", System, P::start, 0>,
        Bind<"stop", System, P::stop, 0>,
        Bind<"isPlaying", System, P::isPlaying, 0>,
        Bind<"getRandomStartDelay", System, P::getRandomStartDelay, 0>,
        Bind<"setRandomStartDelay", System, P::setRandomStartDelay, 1>,
        Bind<"getInterrupt", System, P::getInterrupt, 0>,
        Bind<"setInterrupt", System, P::setInterrupt, 1>,
        Bind<"getSpacePath", System, P::getSpacePath, 0>,
        Bind<"setSpacePath", System, P::setSpacePath, 1>,
        Bind<"getParticleSystem", System, P::getParticleSystem, 0>,
        Bind<"setParticleSystem", System, P::setParticleSystem, 1>,
        Bind<"getEmitter", System, P::getEmitter, 0>,
        Bind<"setEmitter", System, P::setEmitter, 1>,
        Bind<"getEmitterScale", System, P::getEmitterScale, 0>,
        Bind<"setEmitterScale", System, P::setEmitterScale, 1>,
        Bind<"getMoveParticlesTogether", System, P::getMoveParticlesTogether, 0>,
        Bind<"setMoveParticlesTogether", System, P::setMoveParticlesTogether, 1>,
        Bind<"getRotateParticlesTogether", System, P::getRotateParticlesTogether, 0>,
        Bind<"setRotateParticlesTogether", System, P::setRotateParticlesTogether, 1>,
        Bind<"getProgress", System, P::getProgress, 0>,
        Bind<"setProgress", System, P::setProgress, 1>,
        Bind<"getInterval1", System, P::getInterval1, 0>,
        Bind<"setInterval1", System, P::setInterval1, 1>,
        Bind<"getInterval2", System, P::getInterval2, 0>,
        Bind<"setInterval2", System, P::setInterval2, 1>,
        Bind<"getRandom", System, P::getRandom, 0>,
        Bind<"setRandom", System, P::setRandom, 1>,
        Bind<"getLoopMode", System, P::getLoopMode, 0>,
        Bind<"setLoopMode", System, P::setLoopMode, 1>,
        Bind<"getColorMode", System, P::getColorMode, 0>,
        Bind<"setColorMode", System, P::setColorMode, 1>,
        Bind<"getTint", System, P::getTint, 0>,
        Bind<"setTint", System, P::setTint, 3>,
        Bind<"getTintStrength", System, P::getTintStrength, 0>,
        Bind<"setTintStrength", System, P::setTintStrength, 1>,
    };
};
