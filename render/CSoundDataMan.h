#pragma once
#include "render/CResourceMan.h"

class CSoundData;

// The manager of sound data, listed in "sounds.xml". It makes the data by
// the path's extension (lower-cased): "ogg" Ogg Vorbis, "wav" RIFF/WAVE
// PCM, "mp3" data that never loads. Sound data is never swept: it stays
// cached until the manager is destroyed.
class CSoundDataMan : public CResourceMan {
public:
    CSoundDataMan();

    CResource* CreateResource(const std::string& id, const std::string& path) override;

    // A file that makes no sound data is told as such: "file of sound "x"
    // is not a sound of a known kind" (any other extension, an MP3, a WAV
    // that is not 8- or 16-bit PCM, a broken Ogg Vorbis file).
    std::string NotLoaded(const std::string& named, const std::string& path) const override;

    // Acquire, typed.
    CSoundData* AcquireSoundData(const std::string& id);
};

extern CSoundDataMan* g_pSoundDataMan;
