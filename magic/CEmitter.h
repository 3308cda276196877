#pragma once
// A running emitter made from a file's emitter: its settings, its timeline
// and its sub-emitters, which hold the particles. Copying it gives an
// independent duplicate (sub-emitter handles are given out anew).
#include "magic/CSubEmitter.h"

#include <string>
#include <vector>

namespace magic {

class CEmitter {
public:
    explicit CEmitter(const SEmitterDesc& desc);
    CEmitter(const CEmitter& other) = default;
    CEmitter& operator=(const CEmitter&) = delete;

    const std::string& GetName() const { return m_name; }
    std::size_t GetSubEmitterCount() const { return m_subs.size(); }
    CSubEmitter* GetSubEmitter(std::size_t index) { return index < m_subs.size() ? &m_subs[index] : nullptr; }

    // Advances the timeline and the particles. False once ended or stopped.
    bool Update(double time);
    // No particles, timeline at 0 with the given seed, then simulated to
    // interval 1.
    void Restart(std::uint32_t seed);
    void Stop();
    std::uint32_t GetSeed() const { return m_seed; }

    bool SetEmitterPosition(float x, float y);
    bool SetEmitterDirection(float degrees);
    float GetScale() const { return m_scale; }
    bool SetScale(float scale);
    bool GetPositionMode() const { return m_positionMode; }
    void SetPositionMode(bool move) { m_positionMode = move; }
    bool GetDirectionMode() const { return m_directionMode; }
    void SetDirectionMode(bool turn) { m_directionMode = turn; }
    bool IsInterrupt() const { return m_interrupt; }
    void SetInterrupt(bool interrupt) { m_interrupt = interrupt; }
    double GetPosition() const { return m_position; }
    bool SetPosition(double position);
    double GetInterval1() const { return m_interval1; }
    bool SetInterval1(double position);
    double GetInterval2() const { return m_interval2; }
    bool SetInterval2(double position);
    bool IsRandomMode() const { return m_randomMode; }
    void SetRandomMode(bool random) { m_randomMode = random; }
    int GetLoopMode() const { return m_loopMode; }
    bool SetLoopMode(int mode);
    int GetColorMode() const { return m_colorMode; }
    bool SetColorMode(int mode);
    int GetTint() const { return int(m_tint); }
    void SetTint(int tint) { m_tint = std::uint32_t(tint) & 0xFFFFFFu; }
    float GetTintStrength() const { return m_tintStrength; }
    bool SetTintStrength(float strength);

private:
    void Step(double time);
    void FastForward(double target);
    void ClearParticles();
    std::size_t GetParticleCount() const;
    double WrapPosition(double position) const;

    std::string m_name;
    std::vector<CSubEmitter> m_subs; // never resized after construction
    CRandom m_random;
    std::uint32_t m_seed = 1;    // the file's seed
    std::uint32_t m_runSeed = 1; // the seed of the current run
    float m_x = 0.0f, m_y = 0.0f;
    float m_direction = 0.0f;
    float m_scale = 1.0f;
    bool m_positionMode = false;
    bool m_directionMode = false;
    bool m_interrupt = false;
    bool m_randomMode = false;
    int m_loopMode = MAGIC_LOOP_ONCE;
    int m_colorMode = MAGIC_COLOR_MIX;
    std::uint32_t m_tint = 0xFFFFFF;
    float m_tintStrength = 0.0f;
    double m_position = 0.0;
    double m_interval1 = 0.0, m_interval2 = 1000.0;
    bool m_ended = false;
    bool m_stopped = false;
};

} // namespace magic
