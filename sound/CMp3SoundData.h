#pragma once
#include "sound/CSoundData.h"

// An "mp3" entry of the sound list. MP3 is not decoded: the data never
// loads, so acquiring it always yields null.
class CMp3SoundData : public CSoundData {
public:
    explicit CMp3SoundData(const std::string& id);

    void Seek(u32 offset) override;
    u32 Read(void* buffer, u32 count) override;
};
