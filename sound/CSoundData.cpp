/*
 * Converts between seconds and byte counts of the PCM data, using the sample rate times the block
 * align as the bytes per second; both conversions give 0 while the data is not loaded.
 */
#include "sound/CSoundData.h"

#include <cmath>

CSoundData::CSoundData(const std::string& id, i32 kind) : CResource(id), m_kind(kind) {}

float CSoundData::BytesToSeconds(i32 bytes) const
{
    if (!m_loaded)
        return 0.0f;
    // Computed in 64 bits; 44100 Hz with a block align of 4 gives 176400 bytes per second.
    const i64 bytesPerSecond = static_cast<i64>(m_sampleRate) * m_blockAlign;
    if (bytesPerSecond == 0)
        return 0.0f;
    return static_cast<float>(bytes) / static_cast<float>(bytesPerSecond);
}

u32 CSoundData::SecondsToBytes(float seconds) const
{
    if (!m_loaded || m_blockAlign <= 0)
        return 0;
    // Adding 0.5 before truncation rounds to the nearest byte: 1.5 seconds at 44100 Hz with a
    // block align of 4 gives 264600.5, then 264600.
    const double v = static_cast<double>(static_cast<float>(m_sampleRate) * seconds * static_cast<float>(m_blockAlign))
        + 0.5;
    // Truncated toward zero, then held within the data.
    i64 bytes = 0;
    if (std::isnan(v) || v <= 0.0)
        bytes = 0;
    else if (v >= static_cast<double>(m_totalBytes))
        bytes = m_totalBytes;
    else
        bytes = static_cast<i64>(v);
    // Rounds down to a whole frame, so 10 bytes with a block align of 4 becomes 8.
    bytes -= bytes % m_blockAlign;
    return static_cast<u32>(bytes);
}
