/*
 * Particle-effect scene object. It acquires a named effect from the particle-system manager, owns
 * a duplicate of one named emitter, and mirrors the emitter's settings in properties whose hooks
 * pass each change to the emitter and store what it reports back. Update advances the emitter by
 * frame time and fires delayed starts. Draw places the emitter from the world matrix, optionally
 * relative to an ancestor space, and batches every particle quad with its texture and blend mode.
 * XML load, clone and record load all rebuild the emitter from the property values.
 */
#include "scene/CParticleSystem.h"

#include <cmath>
#include <tinyxml.h>

#include "core/CStream.h"
#include "core/CTimeMan.h"
#include "core/CXmlPlaceScope.h"
#include "core/ReportMistake.h"
#include "platform/crt/crt.h"
#include "render/CMagicEmitter.h"
#include "render/CMagicFile.h"
#include "render/CMagicParticleSystem.h"
#include "render/CMagicParticleSystemMan.h"
#include "render/CMagicParticleTypes.h"
#include "render/CRenderer.h"
#include "scene/GameObjectTypes.h"

namespace {

constexpr float kPi = 3.1415927410125732f;

// Falls back to zero when no time manager exists.
double GameTime()
{
    return g_pTimeMan != nullptr ? g_pTimeMan->GetGameTime() : 0.0;
}

// Changes the destination blend only while the device is ready; Draw uses it to switch between
// additive (ONE) and ordinary alpha (INVSRCALPHA) blending.
void SetDestinationBlend(DWORD factor)
{
    if (g_pRenderer != nullptr && g_pRenderer->IsDeviceReady())
        g_pRenderer->GetDevice()->SetRenderState(D3DRS_DESTBLEND, factor);
}

// Splits a packed ARGB word with alpha in the top byte, then red, green and blue. For example,
// 0x80FF8000 gives red 255, green 128, blue 0 and alpha 128.
Color ColorFromARGB(u32 argb)
{
    return Color(static_cast<u8>(argb >> 16), static_cast<u8>(argb >> 8), static_cast<u8>(argb),
        static_cast<u8>(argb >> 24));
}

} // namespace

// Most properties get a setter hook so that setting them reaches the emitter. start_playing and
// random_start_delay have none, since they are only read when loading and starting. Both
// space-watch hooks clear the space, so it is let go as soon as it is de-initialised.
CParticleSystem::CParticleSystem(const std::string& name)
    : CGameObject(name),
      m_particleSystem("particle_system", "", "", this, nullptr,
          static_cast<CStringProperty::Setter>(&CParticleSystem::OnParticleSystemSet)),
      m_emitterName("emitter", "", "", this, nullptr,
          static_cast<CStringProperty::Setter>(&CParticleSystem::OnEmitterSet)),
      m_spacePath("space_path", "", "", this, nullptr,
          static_cast<CStringProperty::Setter>(&CParticleSystem::OnSpacePathSet)),
      m_startPlaying("start_playing", false, false),
      m_randomStartDelay("random_start_delay", 0.0f, 0.0f),
      m_emitterScale("emitter_scale", 1.0f, 1.0f, this, nullptr,
          static_cast<CFloatProperty::Setter>(&CParticleSystem::OnEmitterScaleSet)),
      m_moveParticlesTogether("move_particles_together", false, false, this, nullptr,
          static_cast<CBoolProperty::Setter>(&CParticleSystem::OnMoveParticlesTogetherSet)),
      m_rotateParticlesTogether("rotate_particles_together", false, false, this, nullptr,
          static_cast<CBoolProperty::Setter>(&CParticleSystem::OnRotateParticlesTogetherSet)),
      m_progress("progress", 0.0f, 0.0f, this, nullptr,
          static_cast<CFloatProperty::Setter>(&CParticleSystem::OnProgressSet)),
      m_interval1("interval1", 0.0f, 0.0f, this, nullptr,
          static_cast<CFloatProperty::Setter>(&CParticleSystem::OnInterval1Set)),
      m_interval2("interval2", 0.0f, 0.0f, this, nullptr,
          static_cast<CFloatProperty::Setter>(&CParticleSystem::OnInterval2Set)),
      m_random("random", false, false, this, nullptr,
          static_cast<CBoolProperty::Setter>(&CParticleSystem::OnRandomSet)),
      m_loop("loop", 0, 0, this, nullptr, static_cast<CIntProperty::Setter>(&CParticleSystem::OnLoopSet)),
      m_colorMode("color_mode", 0, 0, this, nullptr,
          static_cast<CIntProperty::Setter>(&CParticleSystem::OnColorModeSet)),
      m_tint("tint", Color(255, 255, 255, 255), Color(255, 255, 255, 255), this, nullptr,
          static_cast<CColorProperty::Setter>(&CParticleSystem::OnTintSet)),
      m_tintStrength("tint_strength", 0.0f, 0.0f, this, nullptr,
          static_cast<CFloatProperty::Setter>(&CParticleSystem::OnTintStrengthSet)),
      m_spaceWatch([this](CGameObject* /*space*/) { SetSpace(nullptr); },
          [this](CGameObject* /*space*/) { SetSpace(nullptr); })
{
    SetType(TypeIdParticleSystem, ClassMask::ParticleSystem);
    // The order is that of the saved property set.
    CProperty* const properties[] = {&m_particleSystem, &m_emitterName, &m_spacePath, &m_startPlaying,
        &m_randomStartDelay, &m_emitterScale, &m_moveParticlesTogether, &m_rotateParticlesTogether, &m_progress,
        &m_interval1, &m_interval2, &m_random, &m_loop, &m_colorMode, &m_tint, &m_tintStrength};
    for (CProperty* property : properties)
        m_properties.AddProperty(property);
}

// DoDeInit runs first. The space subscription goes next, then the emitter duplicate is dropped
// before the effect reference is released. The set is emptied last because this class added
// properties to it.
CParticleSystem::~CParticleSystem()
{
    DoDeInit();
    SetSpace(nullptr);
    m_emitter.reset();
    ReleaseResource();
    m_properties.Clear();
}

const std::string& CParticleSystem::GetTypeName() const
{
    return GameObjectTypeName::ParticleSystem;
}

// Particles never take part in picking.
bool CParticleSystem::HitTest(const Vector2& /*point*/)
{
    return false;
}

// ------------------------------------------------------------ playback

void CParticleSystem::Start()
{
    // The delay is a random share of random_start_delay. A draw of half of CRT_RAND_MAX with a
    // delay of 2 gives 1, so the start is set for game time plus 1 and Update makes it. With no
    // delay, or a zero draw, the emitter starts at once.
    const float delay = static_cast<float>(crt_rand()) / static_cast<float>(CRT_RAND_MAX) * m_randomStartDelay.Get();
    if (delay != 0.0f) {
        m_pendingStart = static_cast<float>(GameTime() + delay);
        return;
    }
    StartNow();
}

// Does nothing without an emitter. The emitter is placed before Restart, so the first particles
// come out at the object's current position.
void CParticleSystem::StartNow()
{
    if (!m_emitter)
        return;
    UpdateEmitterTransform();
    m_emitter->Restart();
    m_playing = true;
}

// While not playing, Update does not advance the emitter and Draw draws no particles.
void CParticleSystem::Stop()
{
    if (m_emitter)
        m_emitter->Stop();
    m_playing = false;
}

bool CParticleSystem::GetInterrupt() const
{
    return m_emitter ? m_emitter->IsInterrupt() : false;
}

void CParticleSystem::SetInterrupt(bool interrupt)
{
    if (m_emitter)
        m_emitter->SetInterrupt(interrupt);
}

// ------------------------------------------------- resource and emitter

void CParticleSystem::ReleaseResource()
{
    // Leaves no reference held, so a second call releases nothing.
    if (m_resource != nullptr) {
        m_resource->Release();
        m_resource = nullptr;
    }
}

void CParticleSystem::OnParticleSystemSet(CProperty* /*property*/, const std::string& id)
{
    OnParticleSystemChanged(id);
}

// The ID is copied because the caller may pass this property's own value, which the steps below
// overwrite. The property keeps the ID only when the manager supplied the effect; otherwise it
// becomes empty.
void CParticleSystem::OnParticleSystemChanged(const std::string& id)
{
    const std::string wanted = id;
    ReleaseResource();
    if (g_pMagicParticleSystemMan != nullptr)
        m_resource = g_pMagicParticleSystemMan->AcquireParticleSystem(wanted);
    m_particleSystem.SetValue(m_resource != nullptr ? wanted : std::string());
    // An emitter of the same name in the new effect keeps the current one.
    if (m_resource != nullptr && m_resource->FindEmitter(m_emitterName.Get()) != nullptr)
        return;
    // The name is not in the new effect, or there is no effect. It is reported when an effect
    // exists and a name was given, then emptied with Set rather than SetValue, so the emitter tied
    // to the old effect does not stay.
    ReportMissingEmitter(m_emitterName.Get());
    m_emitterName.Set(std::string());
}

void CParticleSystem::ReportMissingEmitter(const std::string& name) const
{
    // Without an effect there is nothing to look in; a missing effect is
    // reported where it is loaded.
    if (m_resource == nullptr || name.empty())
        return;
    ReportMistake(CXmlPlaceScope::Current(),
        "emitter \"" + name + "\" of \"" + GetObjectName() + "\" is not in particle effect \"" + m_particleSystem.Get()
            + "\"",
        "no particles");
}

// Lists the effect's emitter names, quoted and comma-separated, e.g. "a", "b". It gives "none"
// when there is no effect or the effect has no emitters.
std::string CParticleSystem::EmitterNames() const
{
    std::string names;
    if (m_resource != nullptr)
        for (const CMagicEmitter* emitter : m_resource->GetEmitters())
            names += (names.empty() ? "\"" : ", \"") + std::string(emitter->GetName()) + "\"";
    return names.empty() ? "none" : names;
}

void CParticleSystem::OnEmitterSet(CProperty* /*property*/, const std::string& name)
{
    OnEmitterChanged(name);
}

// Looks the name up in the current effect and owns a duplicate of what it finds. An unknown name
// is reported and leaves no emitter and an empty name. Playing always stops, so a new emitter
// waits for a start.
void CParticleSystem::OnEmitterChanged(const std::string& name)
{
    const std::string wanted = name;
    CMagicEmitter* found = m_resource != nullptr ? m_resource->FindEmitter(wanted) : nullptr;
    if (found == nullptr)
        ReportMissingEmitter(wanted);
    m_emitterName.SetValue(found != nullptr ? wanted : std::string());
    m_emitter.reset();
    if (found != nullptr)
        m_emitter = found->Duplicate();
    m_playing = false;
}

// Each hook below follows one pattern. Without an emitter the value is stored as given. With one,
// the value is handed to the emitter and the property stores what the emitter then reports, so a
// value the emitter adjusts shows adjusted.
void CParticleSystem::OnEmitterScaleSet(CProperty* /*property*/, float value)
{
    if (!m_emitter) {
        m_emitterScale.SetValue(value);
        return;
    }
    m_emitter->SetScale(value);
    m_emitterScale.SetValue(m_emitter->GetScale());
}

void CParticleSystem::OnMoveParticlesTogetherSet(CProperty* /*property*/, bool value)
{
    if (!m_emitter) {
        m_moveParticlesTogether.SetValue(value);
        return;
    }
    m_emitter->SetEmitterPositionMode(value);
    m_moveParticlesTogether.SetValue(m_emitter->GetEmitterPositionMode());
}

void CParticleSystem::OnRotateParticlesTogetherSet(CProperty* /*property*/, bool value)
{
    if (!m_emitter) {
        m_rotateParticlesTogether.SetValue(value);
        return;
    }
    m_emitter->SetEmitterDirectionMode(value);
    m_rotateParticlesTogether.SetValue(m_emitter->GetEmitterDirectionMode());
}

void CParticleSystem::OnProgressSet(CProperty* /*property*/, float value)
{
    if (!m_emitter) {
        m_progress.SetValue(value);
        return;
    }
    // Properties hold seconds and the emitter holds milliseconds: 1.5 becomes 1500 on the way in,
    // and 1500 comes back as 1.5.
    m_emitter->SetPosition(static_cast<double>(value) * 1000.0);
    m_progress.SetValue(static_cast<float>(m_emitter->GetPosition() * 0.001));
}

void CParticleSystem::OnInterval1Set(CProperty* /*property*/, float value)
{
    if (!m_emitter) {
        m_interval1.SetValue(value);
        return;
    }
    m_emitter->SetInterval1(static_cast<double>(value) * 1000.0);
    m_interval1.SetValue(static_cast<float>(m_emitter->GetInterval1() * 0.001));
}

void CParticleSystem::OnInterval2Set(CProperty* /*property*/, float value)
{
    if (!m_emitter) {
        m_interval2.SetValue(value);
        return;
    }
    m_emitter->SetInterval2(static_cast<double>(value) * 1000.0);
    m_interval2.SetValue(static_cast<float>(m_emitter->GetInterval2() * 0.001));
}

void CParticleSystem::OnRandomSet(CProperty* /*property*/, bool value)
{
    if (!m_emitter) {
        m_random.SetValue(value);
        return;
    }
    m_emitter->SetRandomMode(value);
    m_random.SetValue(m_emitter->IsRandomMode());
}

void CParticleSystem::OnLoopSet(CProperty* /*property*/, i32 value)
{
    if (!m_emitter) {
        m_loop.SetValue(value);
        return;
    }
    m_emitter->SetLoopMode(value);
    m_loop.SetValue(m_emitter->GetLoopMode());
}

void CParticleSystem::OnColorModeSet(CProperty* /*property*/, i32 value)
{
    if (!m_emitter) {
        m_colorMode.SetValue(value);
        return;
    }
    m_emitter->SetColorMode(value);
    m_colorMode.SetValue(m_emitter->GetColorMode());
}

void CParticleSystem::OnTintSet(CProperty* /*property*/, const Color& value)
{
    if (!m_emitter) {
        m_tint.SetValue(value);
        return;
    }
    m_emitter->SetTint(value);
    m_tint.SetValue(m_emitter->GetTint());
}

void CParticleSystem::OnTintStrengthSet(CProperty* /*property*/, float value)
{
    if (!m_emitter) {
        m_tintStrength.SetValue(value);
        return;
    }
    m_emitter->SetTintStrength(value);
    m_tintStrength.SetValue(m_emitter->GetTintStrength());
}

// Copies the emitter's current settings into the properties with SetValue, converting milliseconds
// to seconds.
void CParticleSystem::SyncEmitterProperties()
{
    if (!m_emitter)
        return;
    m_emitterScale.SetValue(m_emitter->GetScale());
    m_moveParticlesTogether.SetValue(m_emitter->GetEmitterPositionMode());
    m_rotateParticlesTogether.SetValue(m_emitter->GetEmitterDirectionMode());
    m_progress.SetValue(static_cast<float>(m_emitter->GetPosition() * 0.001));
    m_interval1.SetValue(static_cast<float>(m_emitter->GetInterval1() * 0.001));
    m_interval2.SetValue(static_cast<float>(m_emitter->GetInterval2() * 0.001));
    m_random.SetValue(m_emitter->IsRandomMode());
    m_loop.SetValue(m_emitter->GetLoopMode());
    m_colorMode.SetValue(m_emitter->GetColorMode());
    m_tint.SetValue(m_emitter->GetTint());
    m_tintStrength.SetValue(m_emitter->GetTintStrength());
}

// Pushes every property value into the emitter, then reads them all back, so the properties end up
// holding what the emitter kept.
void CParticleSystem::SyncEmitterPropertiesTo()
{
    if (!m_emitter)
        return;
    m_emitter->SetScale(m_emitterScale.Get());
    m_emitter->SetEmitterPositionMode(m_moveParticlesTogether.Get());
    m_emitter->SetEmitterDirectionMode(m_rotateParticlesTogether.Get());
    m_emitter->SetPosition(static_cast<double>(m_progress.Get()) * 1000.0);
    m_emitter->SetInterval1(static_cast<double>(m_interval1.Get()) * 1000.0);
    m_emitter->SetInterval2(static_cast<double>(m_interval2.Get()) * 1000.0);
    m_emitter->SetRandomMode(m_random.Get());
    m_emitter->SetLoopMode(m_loop.Get());
    m_emitter->SetColorMode(m_colorMode.Get());
    m_emitter->SetTint(m_tint.Get());
    m_emitter->SetTintStrength(m_tintStrength.Get());
    SyncEmitterProperties();
}

// Reacquires the effect and emitter named by the properties and restores the emitter settings from
// them. It then starts at once, with no random delay, or stops. OnEmitterChanged clears the
// playing flag, so the wanted state is passed in.
void CParticleSystem::RebuildEmitter(bool playing)
{
    OnParticleSystemChanged(m_particleSystem.Get());
    OnEmitterChanged(m_emitterName.Get());
    SyncEmitterPropertiesTo();
    if (playing)
        StartNow();
    else
        Stop();
}

// ---------------------------------------------------------------- space

void CParticleSystem::OnSpacePathSet(CProperty* /*property*/, const std::string& path)
{
    OnSpacePathChanged(path);
}

// Walks up from the parent to the tree's root, so an object without a parent gets no space. The
// path's first segment is taken as the root's name without being compared: "Loc/Layer/Fire" looks
// up "Layer/Fire" under the root, and a path with no slash means the root itself. An empty path
// clears the space.
void CParticleSystem::OnSpacePathChanged(const std::string& path)
{
    const std::string wanted = path;
    CGameObject* root = GetParent();
    while (root != nullptr && root->GetParent() != nullptr)
        root = root->GetParent();

    CGameObject* space = nullptr;
    if (!wanted.empty() && root != nullptr) {
        // The path starts with the root's own name.
        const size_t slash = wanted.find('/');
        space = slash != std::string::npos ? root->FindObjectByPath(wanted.substr(slash + 1)) : root;
    }
    SetSpace(space);
}

// Only an ancestor of this object is accepted; anything else becomes null. The path property then
// holds the accepted object's path or nothing, and the watch follows exactly this one object, or
// none for null.
void CParticleSystem::SetSpace(CGameObject* object)
{
    m_space = object != nullptr && IsDescendantOf(object) ? object : nullptr;
    m_spacePath.SetValue(m_space != nullptr ? m_space->GetObjectPath() : std::string());
    m_spaceWatch.Watch({m_space});
}

// ---------------------------------------------------- update and draw

void CParticleSystem::UpdateEmitterTransform()
{
    // Without an emitter there is nothing to place.
    if (!m_emitter)
        return;
    // With a space, the world matrix is made relative to it by multiplying by the space's inverse
    // world matrix, following the row-vector order.
    Matrix3 m = GetWorldMatrix();
    if (m_space != nullptr) {
        Matrix3 inverse = m_space->GetWorldMatrix();
        // A space squashed to nothing has no inside; the world is used.
        if (inverse.Invert())
            m = m * inverse;
    }
    // Row vectors keep the translation in the third row, and its y is negated for the emitter.
    m_emitter->SetEmitterPosition(m.m[2][0], -m.m[2][1]);
    // The direction of the object's x axis, in degrees counter-clockwise.
    const float x = m.m[0][0];
    const float y = m.m[0][1];
    m_emitter->SetEmitterDirection(std::atan2(y, x) * 180.0f / kPi);
}

void CParticleSystem::Update()
{
    // The base update runs on_update and the animations first. A playing emitter then advances by
    // the frame time in milliseconds, and progress follows the emitter's position. An emitter that
    // reports it has finished stops playback.
    CGameObject::Update();
    if (m_playing && m_emitter) {
        const double dt = g_pTimeMan != nullptr ? g_pTimeMan->GetDt() : 0.0;
        const bool alive = m_emitter->Update(dt * 1000.0);
        m_progress.SetValue(static_cast<float>(m_emitter->GetPosition() * 0.001));
        if (!alive)
            Stop();
    }
    // A pending start of zero means none. Once game time has passed it, the emitter starts and the
    // pending start is cleared.
    if (m_pendingStart != 0.0f && m_pendingStart < static_cast<float>(GameTime())) {
        StartNow();
        m_pendingStart = 0.0f;
    }
}

void CParticleSystem::Draw()
{
    CGameObject::Draw();
    // The blend state is tracked as ordinary alpha at the start of every draw.
    m_additive = false;
    if (!m_playing || !m_emitter || g_pRenderer == nullptr)
        return;

    UpdateEmitterTransform();
    // The emitter was given positions in the space's coordinates (or world ones), with y negated.
    // So the world transform is ParticleFlipMatrix followed by the space's world matrix.
    g_pRenderer->SetWorldTransform(
        m_space != nullptr ? ParticleFlipMatrix * m_space->GetWorldMatrix() : ParticleFlipMatrix);

    const CMagicFile* file = m_resource != nullptr ? m_resource->GetFile() : nullptr;
    const RectF wholeTexture(0.0f, 0.0f, 1.0f, 1.0f);
    const auto& children = m_emitter->GetChildren();
    // Child emitters are drawn from last to first, and their particle types from the highest index
    // down.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        CTexture* bound = nullptr;
        CMagicParticleTypes& types = (*child)->GetParticleTypes();
        for (int index = types.GetCount() - 1; index >= 0; --index) {
            CMagicParticleType* type = types.Lock(index);
            if (type == nullptr)
                continue;
            const CMagicFile::TextureList* list = file != nullptr ? file->GetTextureList(type->GetTextureID())
                                                                  : nullptr;
            // The destination blend changes only when a type's intensive flag differs from the
            // current state, so two intensive types in a row switch it once.
            const bool intensive = type->IsIntensive();
            if (intensive != m_additive) {
                SetDestinationBlend(intensive ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
                m_additive = intensive;
            }
            if (list != nullptr) {
                for (CMagicParticle* particle = &type->GetFirstParticle(); particle->IsValid();
                     particle = &particle->Next()) {
                    const i32 frame = particle->GetFrame();
                    // Frames outside the type's texture list, and frames without a texture pair,
                    // are skipped.
                    if (frame < 0 || static_cast<size_t>(frame) >= list->size())
                        continue;
                    const MagicTexturePair* pair = (*list)[static_cast<size_t>(frame)].get();
                    if (pair == nullptr)
                        continue;
                    // A texture change flushes the batch first, so earlier quads draw with their
                    // own texture.
                    if (pair->texture.get() != bound) {
                        g_pRenderer->FlushBatch();
                        g_pRenderer->SetTexture(pair->texture.get());
                        bound = pair->texture.get();
                    }
                    const MAGIC_PARTICLE_VERTEXES* v = particle->GetRectangle(pair->record);
                    if (v == nullptr)
                        continue;
                    g_pRenderer->AddQuad(Vector2(v->x1, v->y1), Vector2(v->x2, v->y2), Vector2(v->x3, v->y3),
                        Vector2(v->x4, v->y4), wholeTexture, ColorFromARGB(particle->GetColor()));
                }
            }
            // Each type's quads are drawn before its lock is released.
            g_pRenderer->FlushBatch();
            types.Unlock();
        }
    }
    // Additive blending is undone, so later drawing gets ordinary alpha blending.
    if (m_additive) {
        SetDestinationBlend(D3DBLEND_INVSRCALPHA);
        m_additive = false;
    }
}

// ------------------------------------------------- XML, clone, records

bool CParticleSystem::LoadXml(TiXmlElement* element)
{
    // The base load fills the properties. The place scope makes the mistakes reported below point
    // at this element.
    if (!CGameObject::LoadXml(element))
        return false;
    const CXmlPlaceScope place(element);
    // The effect and emitter are acquired from the loaded names.
    OnParticleSystemChanged(m_particleSystem.Get());
    OnEmitterChanged(m_emitterName.Get());
    // An effect without an emitter named shows nothing; a named one that
    // the effect lacks has been told above.
    const char* emitter = element->Attribute("emitter");
    if (m_resource != nullptr && (emitter == nullptr || *emitter == '\0'))
        ReportMistake(XmlPlace(element),
            XmlElementWithName(element) + " without emitter; the emitters of particle effect \""
                + m_particleSystem.Get() + "\": " + EmitterNames(),
            "no particles");
    // The loaded emitter settings are then pushed into the new emitter.
    SyncEmitterPropertiesTo();
    // Loaded objects start at once; the random delay is for scripted starts.
    if (m_startPlaying.Get())
        StartNow();
    return true;
}

void CParticleSystem::ResolveReferences()
{
    // The space path is resolved only once the whole tree exists, since the lookup starts at the
    // root.
    CGameObject::ResolveReferences();
    OnSpacePathChanged(m_spacePath.Get());
}

std::unique_ptr<CGameObject> CParticleSystem::Clone()
{
    // The base clone copies the properties and the subtree; a result that is not a particle system
    // is returned as it is.
    std::unique_ptr<CGameObject> copy = CGameObject::Clone();
    if (copy == nullptr || copy->GetTypeId() != TypeIdParticleSystem)
        return copy;
    auto* system = static_cast<CParticleSystem*>(copy.get());
    // SetSpace keeps the space only if the copy already lies below it; otherwise the copy has
    // none.
    system->SetSpace(m_space);
    // The copied properties are silent: the copy acquires its own effect
    // reference and emitter, and plays when this object does.
    system->RebuildEmitter(m_playing);
    return copy;
}

bool CParticleSystem::Save(CStream* stream)
{
    if (!CGameObject::Save(stream))
        return false;
    // Record: the base record, then the playing flag as a u8 and the pending start time as a
    // float.
    const u8 playing = m_playing ? 1 : 0;
    return stream->WriteValue(playing) && stream->WriteValue(m_pendingStart);
}

bool CParticleSystem::Load(CStream* stream)
{
    if (!CGameObject::Load(stream))
        return false;
    u8 playing = 0;
    float pending = 0.0f;
    // A failed base load or a short read returns false, and the values are stored only when both
    // reads succeed.
    if (!stream->ReadValue(playing) || !stream->ReadValue(pending))
        return false;
    m_playing = playing != 0;
    m_pendingStart = pending;
    return true;
}

void CParticleSystem::OnLoaded()
{
    // After loading, the emitter is rebuilt from the loaded properties and left playing or stopped
    // as saved. A saved pending start stays and fires in Update.
    CGameObject::OnLoaded();
    RebuildEmitter(m_playing);
}
