/*
 * Runs one emitter instance over time; its sub-emitters do the particle work, all drawing on one
 * shared random generator. Update advances through Step, which decides how long the sub-emitters
 * may emit and moves the timeline by the loop mode. SetPosition and Restart jump the timeline
 * through FastForward, which simulates only the last stretch in which particles can still be
 * alive. Stopping or reaching the end of a run makes Update return false, and Restart clears both.
 */
#include "magic/CEmitter.h"

#include <algorithm>
#include <cmath>

namespace magic {

namespace {

    // Step length while simulating ahead (restart to interval 1, moving the
    // timeline), and the most steps such a jump may take.
    constexpr double kForwardStep = 1000.0 / 30.0;
    constexpr double kMaxForwardSteps = 300.0;

} // namespace

// m_runSeed keeps the seed of the current run, so SetPosition can replay that run from the start.
// The tint keeps only its low 24 bits.
CEmitter::CEmitter(const SEmitterDesc& desc)
    : m_name(desc.name),
      m_random(desc.seed),
      m_seed(desc.seed),
      m_runSeed(desc.seed),
      m_direction(desc.direction),
      m_scale(desc.scale),
      m_positionMode(desc.positionMode),
      m_directionMode(desc.directionMode),
      m_interrupt(desc.interrupt),
      m_randomMode(desc.randomMode),
      m_loopMode(desc.loopMode),
      m_colorMode(desc.colorMode),
      m_tint(desc.tint & 0xFFFFFFu),
      m_tintStrength(desc.tintStrength),
      m_interval1(desc.interval1),
      m_interval2(desc.interval2)
{
    m_subs.reserve(desc.subEmitters.size());
    for (const SSubEmitterDesc& sub : desc.subEmitters)
        m_subs.emplace_back(sub);
}

bool CEmitter::Update(double time)
{
    if (m_stopped || m_ended)
        return false;
    // A zero, negative or non-finite step changes nothing and still reports the emitter as
    // running.
    if (!(time > 0.0) || !std::isfinite(time))
        return true;
    Step(time);
    return !m_ended;
}

void CEmitter::Step(double time)
{
    // With MAGIC_LOOP_ONCE, emission stops at interval 2: at position 980 with interval2 1000, a
    // 50 ms step emits for only 20 ms. Past interval 2 the clamp gives 0.
    double emitTime = m_interrupt ? 0.0 : time;
    if (m_loopMode == MAGIC_LOOP_ONCE)
        emitTime = std::clamp(m_interval2 - m_position, 0.0, emitTime);

    SEmitContext context;
    context.originX = m_x;
    context.originY = m_y;
    context.direction = m_direction;
    context.scale = m_scale;
    context.emitTime = emitTime;
    context.tint = m_tint;
    context.tintStrength = m_tintStrength;
    context.colorMode = m_colorMode;
    context.random = &m_random;
    for (CSubEmitter& sub : m_subs)
        sub.Update(time, context);

    m_position = WrapPosition(m_position + time);
    // The emitter ends only once emission is over and the last particle has died, so particles
    // still alive finish their lives first.
    const bool emissionOver = m_interrupt || (m_loopMode == MAGIC_LOOP_ONCE && m_position >= m_interval2);
    if (emissionOver && GetParticleCount() == 0)
        m_ended = true;
}

double CEmitter::WrapPosition(double position) const
{
    if (m_loopMode == MAGIC_LOOP_ONCE)
        return std::min(position, std::max(m_interval2, m_position));
    // A repeating emitter wraps into [interval1, interval2): with 100 and 500, a position of 520
    // becomes 100 + fmod(420, 400) = 120. With MAGIC_LOOP_FOREVER the position just grows.
    if (m_loopMode == MAGIC_LOOP_REPEAT && m_interval2 > m_interval1 && position >= m_interval2)
        return m_interval1 + std::fmod(position - m_interval1, m_interval2 - m_interval1);
    return position;
}

void CEmitter::FastForward(double target)
{
    double maxLife = 0.0;
    for (const CSubEmitter& sub : m_subs)
        maxLife = std::max(maxLife, double(sub.GetMaxLife()));
    // Whatever lives now is gone after maxLife, so a longer jump only needs
    // its last stretch simulated.
    const double window = maxLife + kForwardStep;
    double remaining = target - m_position;
    // Example: maxLife 2000 and a jump from 0 to 10000 give a window of about 2033. Particles are
    // cleared, the position moves to about 7967, and about 61 steps of 33.3 ms follow.
    if (remaining > window) {
        ClearParticles();
        m_position = target - window;
        remaining = window;
    }
    // A long window takes larger steps, so the step count stays near kMaxForwardSteps however long
    // particles live.
    const double step = std::max(kForwardStep, window / kMaxForwardSteps);
    while (remaining > 0.0 && !m_ended) {
        const double time = std::min(step, remaining);
        Step(time);
        remaining -= time;
    }
    // The timeline reads as set, even past interval 2 (a repeating emitter
    // wraps at its next update).
    m_position = target;
}

bool CEmitter::SetPosition(double position)
{
    if (!std::isfinite(position))
        return false;
    position = std::clamp(position, 0.0, kMaxInterval);
    // Going backward replays the run from 0 with the same seed, so the same time always shows the
    // same particles.
    if (position < m_position) {
        ClearParticles();
        m_random.Seed(m_runSeed);
        m_position = 0.0;
        m_ended = false;
    }
    FastForward(position);
    return true;
}

void CEmitter::Restart(std::uint32_t seed)
{
    ClearParticles();
    m_runSeed = seed;
    m_random.Seed(seed);
    m_position = 0.0;
    m_ended = false;
    m_stopped = false;
    // The emitter starts at interval 1 with particles as if it had run from 0.
    FastForward(m_interval1);
}

void CEmitter::Stop()
{
    ClearParticles();
    m_stopped = true;
}

void CEmitter::ClearParticles()
{
    for (CSubEmitter& sub : m_subs)
        sub.Clear();
}

std::size_t CEmitter::GetParticleCount() const
{
    std::size_t count = 0;
    for (const CSubEmitter& sub : m_subs)
        count += sub.GetParticleCount();
    return count;
}

bool CEmitter::SetEmitterPosition(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    // Only in position mode do living particles move with the emitter; otherwise they stay where
    // they were emitted.
    if (m_positionMode && (x != m_x || y != m_y)) {
        for (CSubEmitter& sub : m_subs)
            sub.Translate(x - m_x, y - m_y);
    }
    m_x = x;
    m_y = y;
    return true;
}

bool CEmitter::SetEmitterDirection(float degrees)
{
    if (!std::isfinite(degrees))
        return false;
    // fmod keeps the sign, so -450 becomes -90. Particles are rotated by the difference around the
    // emitter's point.
    degrees = std::fmod(degrees, 360.0f);
    if (m_directionMode && degrees != m_direction) {
        for (CSubEmitter& sub : m_subs)
            sub.Rotate(m_x, m_y, degrees - m_direction);
    }
    m_direction = degrees;
    return true;
}

bool CEmitter::SetScale(float scale)
{
    if (std::isnan(scale))
        return false;
    m_scale = std::clamp(scale, 0.0f, 1000.0f);
    return true;
}

bool CEmitter::SetInterval1(double position)
{
    if (std::isnan(position))
        return false;
    m_interval1 = std::clamp(position, 0.0, kMaxInterval);
    // Keeps interval1 <= interval2 by raising interval 2 when needed; SetInterval2 does the same
    // by lowering interval 1.
    m_interval2 = std::max(m_interval2, m_interval1);
    return true;
}

bool CEmitter::SetInterval2(double position)
{
    if (std::isnan(position))
        return false;
    m_interval2 = std::clamp(position, 0.0, kMaxInterval);
    m_interval1 = std::min(m_interval1, m_interval2);
    return true;
}

bool CEmitter::SetLoopMode(int mode)
{
    if (mode < MAGIC_LOOP_ONCE || mode > MAGIC_LOOP_FOREVER)
        return false;
    m_loopMode = mode;
    return true;
}

bool CEmitter::SetColorMode(int mode)
{
    if (mode < MAGIC_COLOR_MIX || mode > MAGIC_COLOR_MULTIPLY)
        return false;
    m_colorMode = mode;
    return true;
}

bool CEmitter::SetTintStrength(float strength)
{
    if (std::isnan(strength))
        return false;
    m_tintStrength = std::clamp(strength, 0.0f, 1.0f);
    return true;
}

} // namespace magic
