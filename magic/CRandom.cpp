/*
 * Next advances the state by a fixed increment and scrambles a copy into 32 bits.
 */
#include "magic/CRandom.h"

namespace magic {

void CRandom::Seed(std::uint32_t seed)
{
    m_state = 0x9E3779B97F4A7C15ull ^ seed;
}

std::uint32_t CRandom::Next()
{
    m_state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return std::uint32_t((z ^ (z >> 31)) >> 32);
}

float CRandom::Unit()
{
    // The top 24 bits fit a float exactly, so the result never rounds up to 1.
    return float(Next() >> 8) * (1.0f / 16777216.0f);
}

} // namespace magic
