#pragma once
#include <vorbis/vorbisfile.h>

#include "sound/CSoundData.h"

// Ogg Vorbis data, decoded with libvorbisfile while it is read, from an
// in-memory copy of the file. Output is always 16-bit.
class COggSoundData : public CSoundData {
public:
    explicit COggSoundData(const std::string& id);
    ~COggSoundData() override;

    bool Load(CStream* stream) override;
    void Seek(u32 offset) override;
    u32 Read(void* buffer, u32 count) override;

private:
    void CloseDecoder();
    // Channels, rate and length of the opened stream; false when it cannot be played.
    bool ReadFormat();

    OggVorbis_File m_vorbis{};
    bool m_decoderOpen = false;
    vorbis_info* m_info = nullptr;
};
