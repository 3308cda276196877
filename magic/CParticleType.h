#pragma once
// A particle type of a running sub-emitter: its parameters, its frames,
// the texture ID the caller stores with it, and a fixed pool of live
// particles reserved when the type is made. Updating and emitting never
// allocate.
#include "magic/CRandom.h"
#include "magic/EffectData.h"
#include "magic/magic.h"

#include <array>
#include <vector>

namespace magic {

// What the emitter hands its particle types for one step.
struct SEmitContext {
    float originX = 0.0f, originY = 0.0f; // emission point, pixels, y down
    float direction = 0.0f;               // emitter direction, degrees
    float scale = 1.0f;
    double emitTime = 0.0; // ms of the step during which particles are born
    std::uint32_t tint = 0xFFFFFF;
    float tintStrength = 0.0f;
    std::int32_t colorMode = MAGIC_COLOR_MIX;
    CRandom* random = nullptr;
};

class CParticleType {
public:
    explicit CParticleType(const SParticleTypeDesc& desc);
    // A copy with its own pool, reserved to the full size like the original.
    CParticleType(const CParticleType& other);
    CParticleType& operator=(const CParticleType&) = delete;

    void Update(double time, const SEmitContext& context);
    void Clear();
    // Moves every live particle by (dx, dy).
    void Translate(float dx, float dy);
    // Turns every live particle, its motion and its image by `degrees`
    // (counter-clockwise on screen) around (cx, cy).
    void Rotate(float cx, float cy, float degrees);

    std::size_t GetParticleCount() const { return m_particles.size(); }
    const MAGIC_PARTICLE* GetParticle(std::size_t index) const;
    std::size_t GetFrameCount() const { return m_desc.frames.size(); }
    const MAGIC_TEXTURE* GetTexture(std::size_t index) const;
    bool IsIntensive() const { return m_desc.intensive; }
    float GetMaxLife() const { return m_desc.lifeMax; }
    int GetTextureID() const { return m_textureId; }
    void SetTextureID(int id) { m_textureId = id; }

private:
    struct SParticle {
        MAGIC_PARTICLE out;  // position, size, angle, colour and frame as read out
        float vx, vy;        // pixels per second
        float age, life;     // ms
        float size0;         // size at birth
        float spin;          // degrees per second
        std::int32_t frame0; // the frame of a type that does not animate
    };

    void Spawn(float age, const SEmitContext& context);
    void Advance(SParticle& p, float seconds, float gravityX, float gravityY) const;
    void BuildPalette();
    void TintPalette(const SEmitContext& context);

    static constexpr int kPaletteSize = 256;

    SParticleTypeDesc m_desc;
    std::vector<SParticle> m_particles;
    std::array<std::uint32_t, kPaletteSize> m_palette{}; // ARGB over life
    std::array<std::uint32_t, kPaletteSize> m_tinted{};  // the same with the tint applied
    double m_carry = 0.0;                                // particles owed to the emission rate
    int m_textureId = -1;
};

} // namespace magic
