#pragma once
#include <memory>
#include <vector>

#include "core/Color.h"
#include "core/Types.h"
#include "magic/magic.h"

class CMagicParticleTypes;

// One emitter handle of the particle library. An emitter loaded from a
// file or duplicated owns its handle and unloads it when the wrapper goes;
// its sub-emitters are wrapped one level deep as children that own
// nothing (their handles belong to the library's emitter).
//
// Units as the library has them: times in milliseconds, positions in
// pixels with y pointing down, directions in degrees.
class CMagicEmitter {
public:
    CMagicEmitter(HM_EMITTER handle, bool ownsHandle, bool wrapChildren);
    ~CMagicEmitter();

    CMagicEmitter(const CMagicEmitter&) = delete;
    CMagicEmitter& operator=(const CMagicEmitter&) = delete;

    // An independent copy that owns its handle and wraps its children; its
    // particle types keep the texture IDs of this emitter's. Null when the
    // library refuses.
    std::unique_ptr<CMagicEmitter> Duplicate() const;

    HM_EMITTER GetHandle() const { return m_handle; }
    bool OwnsHandle() const { return m_ownsHandle; }
    const std::vector<std::unique_ptr<CMagicEmitter>>& GetChildren() const { return m_children; }
    CMagicParticleTypes& GetParticleTypes() { return *m_particleTypes; }

    // The emitter's name, or null.
    const char* GetName() const;

    void SetEmitterPosition(float x, float y);
    void SetEmitterDirection(float degrees);
    float GetScale() const;
    void SetScale(float scale);
    bool GetEmitterPositionMode() const;
    void SetEmitterPositionMode(bool move);
    bool GetEmitterDirectionMode() const;
    void SetEmitterDirectionMode(bool turn);
    bool IsInterrupt() const;
    void SetInterrupt(bool interrupt);
    double GetPosition() const;
    void SetPosition(double position);
    double GetInterval1() const;
    void SetInterval1(double position);
    double GetInterval2() const;
    void SetInterval2(double position);
    bool IsRandomMode() const;
    void SetRandomMode(bool random);
    int GetLoopMode() const;
    void SetLoopMode(int mode);
    int GetColorMode() const;
    void SetColorMode(int mode);
    // Red, green and blue of the tint; alpha always reads 255 and is
    // ignored when set.
    Color GetTint() const;
    void SetTint(const Color& tint);
    float GetTintStrength() const;
    void SetTintStrength(float strength);

    // Advances the emitter by a step in milliseconds; false once it has ended.
    bool Update(double milliseconds);
    void Restart();
    void Stop();

private:
    HM_EMITTER m_handle;
    bool m_ownsHandle;
    std::vector<std::unique_ptr<CMagicEmitter>> m_children;
    std::unique_ptr<CMagicParticleTypes> m_particleTypes;
};
