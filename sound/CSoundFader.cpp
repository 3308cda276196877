/*
 * Base fader that measures elapsed time against SoundRealTime from the time it was started. Start
 * and Finish are guarded by m_active, so OnStart and OnFinish each run once per activation. Update
 * returns false once the fader is inactive, its sound has stopped or its time is up; in the last
 * case it calls Finish first. Subclasses call this Update and set the volume only when it returns
 * true. Save and Load write and read the type, duration, volume, start time and active flag;
 * elapsed is not saved and is recomputed on the next Update.
 */
#include "sound/CSoundFader.h"

#include "core/CStream.h"
#include "sound/CSound.h"
#include "sound/CSoundAscendFader.h"
#include "sound/CSoundDescendFader.h"
#include "sound/SoundClock.h"

CSoundFader::CSoundFader(CSound* sound, float duration, float volume)
    : m_sound(sound),
      m_duration(duration),
      m_volume(volume)
{
}

void CSoundFader::Start()
{
    // Starting a fader that already runs keeps its original start time.
    if (m_active)
        return;
    OnStart();
    m_active = true;
}

void CSoundFader::Finish()
{
    if (!m_active)
        return;
    OnFinish();
    m_active = false;
}

bool CSoundFader::Update()
{
    if (!m_active)
        return false;
    // A sound that stopped ends its fade where it is.
    if (m_sound == nullptr || !m_sound->IsPlaying())
        return false;
    // After Load this uses the saved start time, so a fade resumes from where the real-time clock
    // puts it.
    m_elapsed = SoundRealTime() - m_startTime;
    // Finish runs the subclass's OnFinish, such as the descending fader stopping its sound.
    if (m_elapsed >= m_duration) {
        Finish();
        return false;
    }
    return true;
}

void CSoundFader::OnStart()
{
    m_startTime = SoundRealTime();
    m_elapsed = 0.0f;
}

void CSoundFader::OnFinish()
{
    m_startTime = 0.0f;
    m_elapsed = 0.0f;
}

bool CSoundFader::Save(CStream* stream)
{
    const u8 active = m_active ? 1 : 0;
    // Load reads the fields in this same order.
    return stream->WriteValue(m_type) && stream->WriteValue(m_duration) && stream->WriteValue(m_volume)
        && stream->WriteValue(m_startTime) && stream->WriteValue(active);
}

bool CSoundFader::Load(CStream* stream)
{
    u32 type = 0;
    // The type is written first, so a record of another kind of fader is refused here.
    if (!stream->ReadValue(type) || type != m_type)
        return false;
    u8 active = 0;
    if (!stream->ReadValue(m_duration) || !stream->ReadValue(m_volume) || !stream->ReadValue(m_startTime)
        || !stream->ReadValue(active))
        return false;
    // The active flag is set directly, without OnStart, so the saved start time is not reset.
    m_active = active != 0;
    return true;
}

CSoundFader* CreateSoundFader(u32 type, CSound* sound)
{
    switch (type) {
    case SOUND_FADER_ASCEND:
        // The duration and volume given here are replaced by what Load reads.
        return new CSoundAscendFader(sound, 1.0f, 1.0f, 1);
    case SOUND_FADER_DESCEND:
        return new CSoundDescendFader(sound, 1.0f, 1.0f);
    default:
        return nullptr;
    }
}
