#pragma once
#include "sound/CSoundFader.h"

// Lowers the sound from its volume to 0, then stops it.
class CSoundDescendFader : public CSoundFader {
public:
    CSoundDescendFader(CSound* sound, float duration, float startVolume);

    bool Update() override;

protected:
    void OnStart() override;
    void OnFinish() override;
};
