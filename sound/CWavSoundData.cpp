#include "sound/CWavSoundData.h"

#include <cstring>

#include "core/CStream.h"

namespace {

constexpr u32 MEMORY_GROW_STEP = 1024;
constexpr u16 WAVE_FORMAT_PCM = 1;

u16 ReadU16(const u8* bytes)
{
    return static_cast<u16>(bytes[0] | (bytes[1] << 8));
}

u32 ReadU32(const u8* bytes)
{
    return static_cast<u32>(bytes[0]) | (static_cast<u32>(bytes[1]) << 8) | (static_cast<u32>(bytes[2]) << 16)
        | (static_cast<u32>(bytes[3]) << 24);
}

// Moves the stream forward by a chunk body's size; false when the body
// runs past the end (a forward seek by a size that does not fit an i32
// would otherwise move backwards).
bool SkipBytes(CStream* stream, u32 size)
{
    if (size > stream->GetRemaining())
        return false;
    stream->Seek(static_cast<i32>(size), 1);
    return true;
}

} // namespace

CWavSoundData::CWavSoundData(const std::string& id) : CSoundData(id, SOUND_DATA_WAV) {}

bool CWavSoundData::Load(CStream* stream)
{
    if (stream == nullptr)
        return false;
    stream->Seek(0, 0);

    u8 header[8];
    if (!stream->Read(header, 8) || std::memcmp(header, "RIFF", 4) != 0)
        return false;
    u8 wave[4];
    if (!stream->Read(wave, 4) || std::memcmp(wave, "WAVE", 4) != 0)
        return false;

    bool haveFormat = false;
    bool haveData = false;
    int chunksRead = 0;
    while (chunksRead < 2) {
        u8 chunk[8];
        if (!stream->Read(chunk, 8))
            return false;
        const u32 size = ReadU32(chunk + 4);

        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            u8 format[16];
            if (!stream->Read(format, 16))
                return false;
            if (ReadU16(format) != WAVE_FORMAT_PCM)
                return false;
            m_channels = ReadU16(format + 2);
            m_sampleRate = static_cast<i32>(ReadU32(format + 4));
            m_bits = ReadU16(format + 14);
            if (size > 16 && !SkipBytes(stream, size - 16))
                return false;
            haveFormat = true;
            ++chunksRead;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The size comes from the file: it must fit the bytes that are
            // there before anything is allocated for it.
            if (size > stream->GetRemaining())
                return false;
            auto memory = std::make_unique<CMemoryStream>(nullptr, size, MEMORY_GROW_STEP);
            if (size > 0 && !stream->Read(memory->GetBuffer(), size))
                return false;
            m_memory = std::move(memory);
            haveData = true;
            ++chunksRead;
        } else if (!SkipBytes(stream, size)) {
            return false;
        }
    }
    if (!haveData || !m_memory)
        return false;

    m_totalBytes = m_memory->GetSize();
    m_memory->Seek(0, 0);
    m_position = m_memory->GetPosition();
    m_blockAlign = (m_bits >> 3) * m_channels;

    if (!haveFormat || m_totalBytes == 0 || m_sampleRate <= 0 || m_blockAlign == 0 || m_channels > 2)
        return false;
    m_loaded = true;
    return true;
}

void CWavSoundData::Seek(u32 offset)
{
    if (!m_memory)
        return;
    // Offsets beyond an i32 are past any data we hold; the stream clamps.
    m_memory->Seek(offset > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<i32>(offset), 0);
    m_position = m_memory->GetPosition();
}

u32 CWavSoundData::Read(void* buffer, u32 count)
{
    if (!m_memory)
        return 0;
    const u32 left = m_totalBytes - m_position;
    const u32 n = count < left ? count : left;
    const bool ok = m_memory->Read(buffer, n);
    m_position = m_memory->GetPosition();
    return ok ? n : 0;
}
