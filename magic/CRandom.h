#pragma once
// The deterministic random generator of an emitter (SplitMix64): the same
// seed gives the same sequence on every platform.
#include <cstdint>

namespace magic {

class CRandom {
public:
    explicit CRandom(std::uint32_t seed = 1) { Seed(seed); }
    void Seed(std::uint32_t seed);
    std::uint32_t Next();
    // Uniform in [0, 1).
    float Unit();
    // Uniform between low and high.
    float Range(float low, float high) { return low + (high - low) * Unit(); }

private:
    std::uint64_t m_state = 0;
};

} // namespace magic
