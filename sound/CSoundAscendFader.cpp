/*
 * Fades a sound in: it restarts the sound silent at the given priority, raises the volume linearly
 * with elapsed time up to the target, and sets the target exactly on finish. The priority is saved
 * and loaded after the base fader's fields.
 */
#include "sound/CSoundAscendFader.h"

#include "core/CStream.h"
#include "sound/CSound.h"

CSoundAscendFader::CSoundAscendFader(CSound* sound, float duration, float targetVolume, u32 priority)
    : CSoundFader(sound, duration, targetVolume),
      m_priority(priority)
{
    m_type = SOUND_FADER_ASCEND;
}

void CSoundAscendFader::OnStart()
{
    CSoundFader::OnStart();
    m_sound->Stop();
    m_sound->SetVolume(0.0f);
    m_sound->Play(m_priority);
}

bool CSoundAscendFader::Update()
{
    if (!CSoundFader::Update())
        return false;
    // With duration 2, elapsed 0.5 and target 0.8 the volume is 0.2; a zero duration goes straight
    // to the target.
    float volume = m_duration > 0.0f ? m_elapsed / m_duration * m_volume : m_volume;
    if (!(volume >= 0.0f))
        volume = 0.0f;
    if (volume > m_volume)
        volume = m_volume;
    m_sound->SetVolume(volume);
    return true;
}

void CSoundAscendFader::OnFinish()
{
    m_sound->SetVolume(m_volume);
    CSoundFader::OnFinish();
}

bool CSoundAscendFader::Save(CStream* stream)
{
    return CSoundFader::Save(stream) && stream->WriteValue(m_priority);
}

bool CSoundAscendFader::Load(CStream* stream)
{
    return CSoundFader::Load(stream) && stream->ReadValue(m_priority);
}
