#pragma once
#include "core/ISerializable.h"
#include "core/Types.h"

class CSound;

enum SoundFaderType : u32 {
    SOUND_FADER_BASE = 0,
    SOUND_FADER_ASCEND = 1,
    SOUND_FADER_DESCEND = 2,
};

// Ramps the "volume" property of one sound linearly over a time of the
// clock's real time. The sound manager creates, starts, updates and deletes
// faders; it keeps at most one per sound.
class CSoundFader : public ISerializable {
public:
    CSoundFader(CSound* sound, float duration, float volume);
    ~CSoundFader() override = default;

    CSoundFader(const CSoundFader&) = delete;
    CSoundFader& operator=(const CSoundFader&) = delete;

    void Start();
    void Finish();
    // False once the fader is done; the manager then deletes it.
    virtual bool Update();

    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    u32 GetType() const { return m_type; }
    CSound* GetSound() const { return m_sound; }
    float GetDuration() const { return m_duration; }
    float GetVolume() const { return m_volume; }
    float GetStartTime() const { return m_startTime; }
    float GetElapsed() const { return m_elapsed; }
    bool IsActive() const { return m_active; }

protected:
    virtual void OnStart();
    virtual void OnFinish();

    u32 m_type = SOUND_FADER_BASE;
    CSound* m_sound = nullptr;
    float m_duration = 0.0f;
    float m_volume = 0.0f;
    float m_startTime = 0.0f;
    float m_elapsed = 0.0f;
    bool m_active = false;
};

// Makes an empty fader of a saved type (1 ascend, 2 descend) for loading;
// null for any other type.
CSoundFader* CreateSoundFader(u32 type, CSound* sound);
