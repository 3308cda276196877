/*
 * Declares the particle-system operation that several libraries share, and a template that builds,
 * for one library's particle target, the rows of its particle-system functions. Each library
 * defines its own target with its registry and class bit. CParticleSystemRows turns that target
 * into System, which carries the "Particle system not found" reason, and binds calls, getters and
 * property getter/setter pairs to it. setSpace is not among these rows: each library looks up the
 * space object itself and then calls CParticleSystemLibImpl::setSpace with it. Property rows go
 * through CPropertyOperations, so each setter runs the property's Set.
 */
#pragma once
#include "scene/CParticleSystem.h"
#include "scriptlib/CPropertyLibImpl.h"
#include "scriptlib/CScriptLib.h"

// The particle-system operation that the particleSystem, gui and layout
// window libraries share: setSpace takes the space object its caller found.
class CParticleSystemLibImpl {
public:
    // Passes the space to SetSpace just as the caller found it, which includes null when the
    // caller's lookup found no object. The Lua state and the library name go unused, and nothing
    // is pushed.
    static int setSpace(lua_State* L, const char* library, CParticleSystem* system, CGameObject* space);
};

// The rows of the particle-system operations for a library's particle
// target (setSpace is each library's own: it finds the space there).
template <const CLibTarget<CParticleSystem>& Target>
struct CParticleSystemRows {
    using Tint = CColorOperations<&CParticleSystem::GetTintProperty>;
    // Copies the library's target with this reason, so every library that uses these rows reports
    // a miss with the same text. The registry and class bit stay the library's own.
    [[maybe_unused]] static constexpr CLibTarget<CParticleSystem> System = Target.WithReason(
        "Particle system not found");

    // The trailing number of each Bind row counts the values read after the handles: 0 for start,
    // stop and the getters, 1 for setInterrupt, and 3 for setTint's red, green and blue. Property
    // rows take their count from the property's type. A library joins this array with its own
    // rows, as LibTable(Rows::Rows, ...) does with setSpace.
    [[maybe_unused]] static constexpr std::array Rows{
        Bind<"start", System, CallMember<&CParticleSystem::Start>, 0>,
        Bind<"stop", System, CallMember<&CParticleSystem::Stop>, 0>,
        Bind<"isPlaying", System, GetValue<&CParticleSystem::IsPlaying>, 0>,
        GetProperty<"getRandomStartDelay", System, &CParticleSystem::GetRandomStartDelayProperty>,
        SetProperty<"setRandomStartDelay", System, &CParticleSystem::GetRandomStartDelayProperty>,
        Bind<"getInterrupt", System, GetValue<&CParticleSystem::GetInterrupt>, 0>,
        Bind<"setInterrupt", System, CallWithValue<&CParticleSystem::SetInterrupt>, 1>,
        GetProperty<"getSpacePath", System, &CParticleSystem::GetSpacePathProperty>,
        SetProperty<"setSpacePath", System, &CParticleSystem::GetSpacePathProperty>,
        GetProperty<"getParticleSystem", System, &CParticleSystem::GetParticleSystemProperty>,
        SetProperty<"setParticleSystem", System, &CParticleSystem::GetParticleSystemProperty>,
        GetProperty<"getEmitter", System, &CParticleSystem::GetEmitterProperty>,
        SetProperty<"setEmitter", System, &CParticleSystem::GetEmitterProperty>,
        GetProperty<"getEmitterScale", System, &CParticleSystem::GetEmitterScaleProperty>,
        SetProperty<"setEmitterScale", System, &CParticleSystem::GetEmitterScaleProperty>,
        GetProperty<"getMoveParticlesTogether", System, &CParticleSystem::GetMoveParticlesTogetherProperty>,
        SetProperty<"setMoveParticlesTogether", System, &CParticleSystem::GetMoveParticlesTogetherProperty>,
        GetProperty<"getRotateParticlesTogether", System, &CParticleSystem::GetRotateParticlesTogetherProperty>,
        SetProperty<"setRotateParticlesTogether", System, &CParticleSystem::GetRotateParticlesTogetherProperty>,
        GetProperty<"getProgress", System, &CParticleSystem::GetProgressProperty>,
        SetProperty<"setProgress", System, &CParticleSystem::GetProgressProperty>,
        GetProperty<"getInterval1", System, &CParticleSystem::GetInterval1Property>,
        SetProperty<"setInterval1", System, &CParticleSystem::GetInterval1Property>,
        GetProperty<"getInterval2", System, &CParticleSystem::GetInterval2Property>,
        SetProperty<"setInterval2", System, &CParticleSystem::GetInterval2Property>,
        GetProperty<"getRandom", System, &CParticleSystem::GetRandomProperty>,
        SetProperty<"setRandom", System, &CParticleSystem::GetRandomProperty>,
        GetProperty<"getLoopMode", System, &CParticleSystem::GetLoopProperty>,
        SetProperty<"setLoopMode", System, &CParticleSystem::GetLoopProperty>,
        GetProperty<"getColorMode", System, &CParticleSystem::GetColorModeProperty>,
        SetProperty<"setColorMode", System, &CParticleSystem::GetColorModeProperty>,
        Bind<"getTint", System, Tint::getColor, 0>,
        Bind<"setTint", System, Tint::setColor, 3>,
        GetProperty<"getTintStrength", System, &CParticleSystem::GetTintStrengthProperty>,
        SetProperty<"setTintStrength", System, &CParticleSystem::GetTintStrengthProperty>,
    };
};
