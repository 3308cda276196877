#pragma once
#include <memory>
#include <string>

#include "core/CBoolProperty.h"
#include "core/CColorProperty.h"
#include "core/CFloatProperty.h"
#include "core/CIntProperty.h"
#include "core/CStringProperty.h"
#include "scene/CGameObject.h"
#include "scene/CObjectWatch.h"

class CMagicEmitter;
class CMagicParticleSystem;

// The scene object that shows one emitter of a particle-effect file. It
// acquires the effect resource named by `particle_system`, duplicates the
// emitter named by `emitter`, feeds it its world position and direction
// every frame, advances it by the real frame time while playing, and draws
// the particles of the emitter's sub-emitters through the renderer's quad
// batch (additive blending for intensive particle types).
//
// With a space object (an ancestor named by `space_path`) the emitter is
// placed relative to that object and the particles are drawn with its
// transform, so live particles move along with it. The space is let go of
// when it is de-initialised or ends, whichever comes first.
//
// The library counts milliseconds with y pointing down; the properties
// count seconds, and the scene has y pointing up.
//
// Record: the game-object record, then u8 playing and f32 pending start
// (game time of a delayed start, 0 for none).
class CParticleSystem : public CGameObject {
public:
    explicit CParticleSystem(const std::string& name);
    ~CParticleSystem() override;

    std::unique_ptr<CGameObject> Clone() override;
    const std::string& GetTypeName() const override;
    void Update() override;
    void Draw() override;
    bool LoadXml(TiXmlElement* element) override;
    void ResolveReferences() override;
    // A particle system is never the target of the mouse.
    bool HitTest(const Vector2& point) override;

    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;
    void OnLoaded() override;

    // Starts after a random delay of up to `random_start_delay` seconds of
    // game time, or at once when the delay comes out as 0.
    void Start();
    // Restarts the emitter now, placed where the object is.
    void StartNow();
    // Stops the emitter; a pending delayed start stays pending.
    void Stop();
    bool IsPlaying() const { return m_playing; }
    bool GetInterrupt() const;
    void SetInterrupt(bool interrupt);
    // Makes the object the space of the particles when this object lies in
    // its subtree; otherwise (or with null) there is none.
    void SetSpace(CGameObject* object);

    CGameObject* GetSpace() const { return m_space; }
    CMagicParticleSystem* GetResource() const { return m_resource; }
    CMagicEmitter* GetEmitter() const { return m_emitter.get(); }
    float GetPendingStart() const { return m_pendingStart; }

    CStringProperty& GetParticleSystemProperty() { return m_particleSystem; }
    CStringProperty& GetEmitterProperty() { return m_emitterName; }
    CStringProperty& GetSpacePathProperty() { return m_spacePath; }
    CBoolProperty& GetStartPlayingProperty() { return m_startPlaying; }
    CFloatProperty& GetRandomStartDelayProperty() { return m_randomStartDelay; }
    CFloatProperty& GetEmitterScaleProperty() { return m_emitterScale; }
    CBoolProperty& GetMoveParticlesTogetherProperty() { return m_moveParticlesTogether; }
    CBoolProperty& GetRotateParticlesTogetherProperty() { return m_rotateParticlesTogether; }
    CFloatProperty& GetProgressProperty() { return m_progress; }
    CFloatProperty& GetInterval1Property() { return m_interval1; }
    CFloatProperty& GetInterval2Property() { return m_interval2; }
    CBoolProperty& GetRandomProperty() { return m_random; }
    CIntProperty& GetLoopProperty() { return m_loop; }
    CIntProperty& GetColorModeProperty() { return m_colorMode; }
    CColorProperty& GetTintProperty() { return m_tint; }
    CFloatProperty& GetTintStrengthProperty() { return m_tintStrength; }

private:
    // Property setters: each decides what its property stores.
    void OnParticleSystemSet(CProperty* property, const std::string& id);
    void OnEmitterSet(CProperty* property, const std::string& name);
    void OnSpacePathSet(CProperty* property, const std::string& path);
    void OnEmitterScaleSet(CProperty* property, float value);
    void OnMoveParticlesTogetherSet(CProperty* property, bool value);
    void OnRotateParticlesTogetherSet(CProperty* property, bool value);
    void OnProgressSet(CProperty* property, float value);
    void OnInterval1Set(CProperty* property, float value);
    void OnInterval2Set(CProperty* property, float value);
    void OnRandomSet(CProperty* property, bool value);
    void OnLoopSet(CProperty* property, i32 value);
    void OnColorModeSet(CProperty* property, i32 value);
    void OnTintSet(CProperty* property, const Color& value);
    void OnTintStrengthSet(CProperty* property, float value);

    void OnParticleSystemChanged(const std::string& id);
    void OnEmitterChanged(const std::string& name);
    // Tells the author that the effect has no emitter of this name.
    void ReportMissingEmitter(const std::string& name) const;
    // The names of the effect's emitters, quoted ("\"flame\", \"smoke\""),
    // "none" when it has none.
    std::string EmitterNames() const;
    void OnSpacePathChanged(const std::string& path);
    // Reads every emitter setting into the properties (no callbacks).
    void SyncEmitterProperties();
    // Hands every property to the emitter, then reads the settings back.
    void SyncEmitterPropertiesTo();
    void UpdateEmitterTransform();
    void ReleaseResource();
    // The resource, emitter and playback of a copy or a loaded record,
    // rebuilt from the properties.
    void RebuildEmitter(bool playing);

    CStringProperty m_particleSystem;
    CStringProperty m_emitterName;
    CStringProperty m_spacePath;
    CBoolProperty m_startPlaying;
    CFloatProperty m_randomStartDelay;
    CFloatProperty m_emitterScale;
    CBoolProperty m_moveParticlesTogether;
    CBoolProperty m_rotateParticlesTogether;
    CFloatProperty m_progress;
    CFloatProperty m_interval1;
    CFloatProperty m_interval2;
    CBoolProperty m_random;
    CIntProperty m_loop;
    CIntProperty m_colorMode;
    CColorProperty m_tint;
    CFloatProperty m_tintStrength;

    CMagicParticleSystem* m_resource = nullptr;
    std::unique_ptr<CMagicEmitter> m_emitter;
    CGameObject* m_space = nullptr;
    CObjectWatch m_spaceWatch;
    bool m_playing = false;
    float m_pendingStart = 0.0f;
    // Drawing state, valid only while Draw runs.
    bool m_additive = false;
};
