/*
 * Wraps one particle-library emitter handle. Most getters and setters pass straight through to the
 * library, while the tint pair converts between Color and a packed integer. The constructor can
 * also wrap the handle's sub-emitters. Whether the wrapper owns the handle decides if the
 * destructor unloads it, and the particle types are created bound to this wrapper.
 */
#include "render/CMagicEmitter.h"

#include "render/CMagicParticleTypes.h"

CMagicEmitter::CMagicEmitter(HM_EMITTER handle, bool ownsHandle, bool wrapChildren)
    : m_handle(handle),
      m_ownsHandle(ownsHandle),
      m_particleTypes(std::make_unique<CMagicParticleTypes>(this))
{
    // Children are made with wrapChildren false, so wrapping stops one level below a loaded or
    // duplicated emitter.
    if (!wrapChildren)
        return;
    const int count = Magic_GetEmitterCount(m_handle);
    for (int i = 0; i < count; ++i) {
        const HM_EMITTER child = Magic_GetEmitter(m_handle, i);
        // A zero handle from the library is skipped, so the children list can be shorter than the
        // library's count.
        if (child != 0)
            m_children.push_back(std::make_unique<CMagicEmitter>(child, false, false));
    }
}

// Teardown order matters: the particle types are unlocked and destroyed first, since they were
// made bound to this emitter. The children go next, because their handles belong to this emitter's
// handle. Only then is the handle unloaded.
CMagicEmitter::~CMagicEmitter()
{
    // A lock held through this emitter must not outlive it.
    m_particleTypes->Unlock();
    m_particleTypes.reset();
    m_children.clear();
    if (m_ownsHandle && m_handle != 0)
        Magic_UnloadEmitter(m_handle);
}

std::unique_ptr<CMagicEmitter> CMagicEmitter::Duplicate() const
{
    HM_EMITTER copy = 0;
    // A failed status and a zero handle both count as a refusal.
    if (Magic_DuplicateEmitter(m_handle, &copy) != MAGIC_SUCCESS || copy == 0)
        return nullptr;
    // The copy is wrapped as owning its handle, so it is unloaded when the returned pointer goes.
    return std::make_unique<CMagicEmitter>(copy, true, true);
}

const char* CMagicEmitter::GetName() const
{
    return Magic_GetEmitterName(m_handle);
}

void CMagicEmitter::SetEmitterPosition(float x, float y)
{
    Magic_SetEmitterPosition(m_handle, x, y);
}

void CMagicEmitter::SetEmitterDirection(float degrees)
{
    Magic_SetEmitterDirection(m_handle, degrees);
}

float CMagicEmitter::GetScale() const
{
    return Magic_GetScale(m_handle);
}

void CMagicEmitter::SetScale(float scale)
{
    Magic_SetScale(m_handle, scale);
}

bool CMagicEmitter::GetEmitterPositionMode() const
{
    return Magic_GetEmitterPositionMode(m_handle);
}

void CMagicEmitter::SetEmitterPositionMode(bool move)
{
    Magic_SetEmitterPositionMode(m_handle, move);
}

bool CMagicEmitter::GetEmitterDirectionMode() const
{
    return Magic_GetEmitterDirectionMode(m_handle);
}

void CMagicEmitter::SetEmitterDirectionMode(bool turn)
{
    Magic_SetEmitterDirectionMode(m_handle, turn);
}

bool CMagicEmitter::IsInterrupt() const
{
    return Magic_IsInterrupt(m_handle);
}

void CMagicEmitter::SetInterrupt(bool interrupt)
{
    Magic_SetInterrupt(m_handle, interrupt);
}

double CMagicEmitter::GetPosition() const
{
    return Magic_GetPosition(m_handle);
}

void CMagicEmitter::SetPosition(double position)
{
    Magic_SetPosition(m_handle, position);
}

double CMagicEmitter::GetInterval1() const
{
    return Magic_GetInterval1(m_handle);
}

void CMagicEmitter::SetInterval1(double position)
{
    Magic_SetInterval1(m_handle, position);
}

double CMagicEmitter::GetInterval2() const
{
    return Magic_GetInterval2(m_handle);
}

void CMagicEmitter::SetInterval2(double position)
{
    Magic_SetInterval2(m_handle, position);
}

bool CMagicEmitter::IsRandomMode() const
{
    return Magic_IsRandomMode(m_handle);
}

void CMagicEmitter::SetRandomMode(bool random)
{
    Magic_SetRandomMode(m_handle, random);
}

int CMagicEmitter::GetLoopMode() const
{
    return Magic_GetLoopMode(m_handle);
}

void CMagicEmitter::SetLoopMode(int mode)
{
    Magic_SetLoopMode(m_handle, mode);
}

int CMagicEmitter::GetColorMode() const
{
    return Magic_GetColorMode(m_handle);
}

void CMagicEmitter::SetColorMode(int mode)
{
    Magic_SetColorMode(m_handle, mode);
}

Color CMagicEmitter::GetTint() const
{
    const u32 tint = static_cast<u32>(Magic_GetTint(m_handle));
    // The low byte is red, the next byte green and the next blue; for example, 1971210 reads back
    // as red 10, green 20, blue 30.
    return Color(static_cast<u8>(tint), static_cast<u8>(tint >> 8), static_cast<u8>(tint >> 16), 255);
}

void CMagicEmitter::SetTint(const Color& tint)
{
    // Red 10, green 20 and blue 30 pack to 10 + 5120 + 1966080 = 1971210; alpha is dropped.
    const u32 packed = static_cast<u32>(tint.r) + static_cast<u32>(tint.g) * 256u + static_cast<u32>(tint.b) * 65536u;
    Magic_SetTint(m_handle, static_cast<int>(packed));
}

float CMagicEmitter::GetTintStrength() const
{
    return Magic_GetTintStrength(m_handle);
}

void CMagicEmitter::SetTintStrength(float strength)
{
    Magic_SetTintStrength(m_handle, strength);
}

bool CMagicEmitter::Update(double milliseconds)
{
    return Magic_Update(m_handle, milliseconds);
}

void CMagicEmitter::Restart()
{
    Magic_Restart(m_handle);
}

void CMagicEmitter::Stop()
{
    Magic_Stop(m_handle);
}
