#pragma once
#include "sound/CSoundData.h"

// RIFF/WAVE PCM data (format tag 1, 8 or 16 bits, one or two channels):
// the "data" chunk's body is kept in memory as it is.
class CWavSoundData : public CSoundData {
public:
    explicit CWavSoundData(const std::string& id);

    bool Load(CStream* stream) override;
    void Seek(u32 offset) override;
    u32 Read(void* buffer, u32 count) override;
};
