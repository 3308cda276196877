#pragma once
#include "sound/CSoundFader.h"

// Starts the sound at volume 0 and raises it to the target.
class CSoundAscendFader : public CSoundFader {
public:
    CSoundAscendFader(CSound* sound, float duration, float targetVolume, u32 priority);

    bool Update() override;
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;
    u32 GetPriority() const { return m_priority; }

protected:
    void OnStart() override;
    void OnFinish() override;

private:
    u32 m_priority;
};
