#pragma once
#include <memory>

#include "core/CMemoryStream.h"
#include "core/Types.h"
#include "render/CResource.h"

enum SoundDataKind : i32 {
    SOUND_DATA_NONE = 0,
    SOUND_DATA_OGG = 1,
    SOUND_DATA_WAV = 2,
    SOUND_DATA_MP3 = 3,
};

// A sound file held in memory that yields little-endian PCM bytes on
// demand: 16-bit samples signed, 8-bit samples unsigned, channels
// interleaved. The read position is shared by every reader of the same
// data, so every reader seeks before it reads.
class CSoundData : public CResource {
public:
    explicit CSoundData(const std::string& id, i32 kind);
    ~CSoundData() override = default;

    // Moves the read position to a byte offset in the PCM data.
    virtual void Seek(u32 offset) = 0;
    // Reads up to count PCM bytes at the position; returns how many came.
    virtual u32 Read(void* buffer, u32 count) = 0;

    float BytesToSeconds(i32 bytes) const;
    // A byte offset on a frame boundary, within 0..total bytes.
    u32 SecondsToBytes(float seconds) const;

    i32 GetKind() const { return m_kind; }
    u32 GetTotalBytes() const { return m_totalBytes; }
    u32 GetPosition() const { return m_position; }
    i32 GetChannels() const { return m_channels; }
    i32 GetBits() const { return m_bits; }
    i32 GetSampleRate() const { return m_sampleRate; }
    i32 GetBlockAlign() const { return m_blockAlign; }

protected:
    i32 m_kind = SOUND_DATA_NONE;
    std::unique_ptr<CMemoryStream> m_memory;
    u32 m_totalBytes = 0;
    u32 m_position = 0;
    i32 m_channels = 0;
    i32 m_bits = 0;
    i32 m_sampleRate = 0;
    i32 m_blockAlign = 0;
};
