/*
 * Simulates one particle type. Update first retints a 256-entry colour palette from the emitter's
 * context, then ages and moves the live particles, dropping the dead while keeping their order,
 * and finally births new ones from a fractional carry of the emission rate. Spawn places each
 * newborn in the emitter's turned spawn rectangle and advances it by its age, so births spread
 * over a step. Translate and Rotate shift the live particles between steps, and GetParticle
 * exposes their output records.
 */
#include "magic/CParticleType.h"

#include <algorithm>
#include <cmath>

namespace magic {

namespace {

    constexpr float kDegToRad = 3.14159265358979f / 180.0f;

    std::uint32_t Channel(std::uint32_t argb, int shift)
    {
        return (argb >> shift) & 0xFF;
    }

    std::uint32_t LerpColor(std::uint32_t a, std::uint32_t b, float t)
    {
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const float ca = float(Channel(a, shift));
            const float cb = float(Channel(b, shift));
            out |= std::uint32_t(std::lround(ca + (cb - ca) * t)) << shift;
        }
        return out;
    }

} // namespace

CParticleType::CParticleType(const SParticleTypeDesc& desc) : m_desc(desc)
{
    m_particles.reserve(m_desc.maxParticles);
    BuildPalette();
    m_tinted = m_palette;
}

CParticleType::CParticleType(const CParticleType& other)
    : m_desc(other.m_desc),
      m_palette(other.m_palette),
      m_tinted(other.m_tinted),
      m_carry(other.m_carry),
      m_textureId(other.m_textureId)
{
    // Reserving the whole pool before copying keeps the copy's capacity at maxParticles, so the
    // push_back in Spawn, bounded by the room Update computes, stays within it.
    m_particles.reserve(m_desc.maxParticles);
    m_particles.assign(other.m_particles.begin(), other.m_particles.end());
}

void CParticleType::BuildPalette()
{
    const std::vector<SColorKey>& keys = m_desc.colors;
    for (int i = 0; i < kPaletteSize; ++i) {
        const float t = float(i) / float(kPaletteSize - 1);
        if (keys.empty()) {
            m_palette[i] = 0xFFFFFFFFu;
            continue;
        }
        // Finds the last key whose t is at or below this entry's t. Entries before the first key
        // or after the last take that key's colour unchanged. With keys at 0 (red) and 1 (blue),
        // entry 128 has t = 128/255 ≈ 0.502 and gets a mix just past the middle.
        std::size_t k = 0;
        while (k + 1 < keys.size() && keys[k + 1].t <= t)
            ++k;
        if (k + 1 >= keys.size() || t <= keys[k].t) {
            m_palette[i] = keys[k].argb;
            continue;
        }
        const float span = keys[k + 1].t - keys[k].t;
        m_palette[i] = LerpColor(keys[k].argb, keys[k + 1].argb, span > 0 ? (t - keys[k].t) / span : 0);
    }
}

void CParticleType::TintPalette(const SEmitContext& context)
{
    const float s = context.tintStrength;
    if (s <= 0.0f) {
        m_tinted = m_palette;
        return;
    }
    // Tint channels are R (bits 0-7), G, B; palette colours are ARGB.
    const float tint[3] = {float(Channel(context.tint, 16)), float(Channel(context.tint, 8)),
        float(Channel(context.tint, 0))};
    const int shifts[3] = {0, 8, 16}; // B, G, R of the ARGB value
    for (int i = 0; i < kPaletteSize; ++i) {
        const std::uint32_t c = m_palette[i];
        std::uint32_t out = c & 0xFF000000u;
        for (int ch = 0; ch < 3; ++ch) {
            const float value = float(Channel(c, shifts[ch]));
            const float t = tint[ch];
            // Multiply scales the channel towards value × tint/255, and mix moves it towards the
            // tint itself. For channel 200, tint 128 and strength 0.5, multiply gives 200 × 0.749
            // ≈ 150 and mix gives 164. Alpha is kept as is.
            const float mixed = context.colorMode == MAGIC_COLOR_MULTIPLY ? value * (1.0f + (t / 255.0f - 1.0f) * s)
                                                                          : value + (t - value) * s;
            out |= std::uint32_t(std::clamp(std::lround(mixed), 0l, 255l)) << shifts[ch];
        }
        m_tinted[i] = out;
    }
}

void CParticleType::Advance(SParticle& p, float seconds, float gravityX, float gravityY) const
{
    p.vx += gravityX * seconds;
    p.vy += gravityY * seconds;
    p.out.x += p.vx * seconds;
    p.out.y += p.vy * seconds;
    p.out.angle += p.spin * seconds;
    const float t = p.age / p.life;
    // The life fraction maps to a palette entry by t × 256, clamped to 255; at half life the index
    // is 128.
    const int index = std::min(kPaletteSize - 1, int(t * float(kPaletteSize)));
    p.out.color = m_tinted[std::size_t(std::max(0, index))];
    // Size moves linearly from size0 at birth to size0 × sizeEnd at the end of life. Animated
    // frames are spread evenly over the life in the same way.
    p.out.size = p.size0 * (1.0f + (m_desc.sizeEnd - 1.0f) * t);
    const int frames = int(m_desc.frames.size());
    if (m_desc.animate && frames > 0)
        p.out.frame = std::min(frames - 1, int(t * float(frames)));
    else
        p.out.frame = p.frame0;
}

void CParticleType::Update(double time, const SEmitContext& context)
{
    TintPalette(context);
    const float seconds = float(time / 1000.0);
    const float gx = m_desc.gravityX * context.scale;
    const float gy = m_desc.gravityY * context.scale;

    // Age and move the live particles, keeping their order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_particles.size(); ++i) {
        SParticle p = m_particles[i];
        // Age is in ms like time, while motion uses seconds. A particle whose age reaches its life
        // is dropped before it moves.
        p.age += float(time);
        if (p.age >= p.life)
            continue;
        Advance(p, seconds, gx, gy);
        m_particles[kept++] = p;
    }
    m_particles.resize(kept);

    // Births, spread evenly over the emitting part of the step.
    if (context.emitTime <= 0.0 || m_desc.rate <= 0.0f)
        return;
    // Dead particles were removed above and births never exceed room, so size is at most
    // maxParticles and this cannot wrap.
    const std::size_t room = m_desc.maxParticles - m_particles.size();
    // The carry keeps the fraction between steps. At 10 per second and 16 ms steps it gains 0.16 a
    // step, so the seventh step reaches 1.12, births one particle and keeps 0.12.
    m_carry += double(m_desc.rate) * context.emitTime / 1000.0;
    const double owed = std::floor(m_carry);
    m_carry -= owed;
    const std::size_t count = std::size_t(std::min(owed, double(room)));
    if (count < owed)
        m_carry = 0.0; // a full pool does not store up a burst
    // The emitting part is the start of the step; the oldest is born first.
    for (std::size_t k = 0; k < count; ++k) {
        // Birth times are centred in equal slices of the emitting time measured from the step's
        // start. With time 16, emitTime 16 and one birth, the particle is 8 ms old.
        const double age = time - context.emitTime * (double(k) + 0.5) / double(count);
        Spawn(float(age), context);
    }
}

void CParticleType::Spawn(float age, const SEmitContext& context)
{
    CRandom& random = *context.random;
    SParticle p{};
    p.life = random.Range(m_desc.lifeMin, m_desc.lifeMax);
    const float speed = random.Range(m_desc.speedMin, m_desc.speedMax) * context.scale;
    // The heading adds the emitter and type directions and a uniform offset of up to half the
    // spread on either side.
    const float heading = (context.direction + m_desc.direction + (random.Unit() - 0.5f) * m_desc.spread) * kDegToRad;
    p.vx = speed * std::cos(heading);
    p.vy = -speed * std::sin(heading); // counter-clockwise on screen with y down
    const float ax = (random.Unit() - 0.5f) * m_desc.areaWidth * context.scale;
    const float ay = (random.Unit() - 0.5f) * m_desc.areaHeight * context.scale;
    const float turn = context.direction * kDegToRad;
    const float c = std::cos(turn), s = std::sin(turn);
    p.out.x = context.originX + ax * c + ay * s;
    p.out.y = context.originY - ax * s + ay * c;
    p.size0 = random.Range(m_desc.sizeMin, m_desc.sizeMax) * context.scale;
    p.out.angle = context.direction + random.Range(m_desc.angleMin, m_desc.angleMax);
    p.spin = random.Range(m_desc.spinMin, m_desc.spinMax);
    const std::size_t frames = m_desc.frames.size();
    p.frame0 = frames > 0 ? std::int32_t(random.Next() % frames) : 0;
    if (age >= p.life)
        return; // born and gone within the step
    p.age = age;
    // The newborn is moved for its age in seconds, so particles born early in a step are already
    // ahead of later ones.
    Advance(p, age / 1000.0f, m_desc.gravityX * context.scale, m_desc.gravityY * context.scale);
    m_particles.push_back(p); // within the reserved pool
}

void CParticleType::Clear()
{
    m_particles.clear();
    m_carry = 0.0;
}

void CParticleType::Translate(float dx, float dy)
{
    for (SParticle& p : m_particles) {
        p.out.x += dx;
        p.out.y += dy;
    }
}

void CParticleType::Rotate(float cx, float cy, float degrees)
{
    const float turn = degrees * kDegToRad;
    const float c = std::cos(turn), s = std::sin(turn);
    // Counter-clockwise on screen with y down: (x, y) -> (x c + y s, -x s + y c).
    for (SParticle& p : m_particles) {
        const float x = p.out.x - cx, y = p.out.y - cy;
        p.out.x = cx + x * c + y * s;
        p.out.y = cy - x * s + y * c;
        const float vx = p.vx, vy = p.vy;
        p.vx = vx * c + vy * s;
        p.vy = -vx * s + vy * c;
        p.out.angle += degrees;
    }
}

const MAGIC_PARTICLE* CParticleType::GetParticle(std::size_t index) const
{
    return index < m_particles.size() ? &m_particles[index].out : nullptr;
}

const MAGIC_TEXTURE* CParticleType::GetTexture(std::size_t index) const
{
    return index < m_desc.frames.size() ? m_desc.frames[index]->GetRecord() : nullptr;
}

} // namespace magic
