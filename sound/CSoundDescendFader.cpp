/*
 * Fades volume out in a straight line. OnStart sets the sound to the start volume, each Update
 * scales that volume by the time left, and OnFinish sets 0 and stops the sound.
 */
#include "sound/CSoundDescendFader.h"

#include "sound/CSound.h"

CSoundDescendFader::CSoundDescendFader(CSound* sound, float duration, float startVolume)
    : CSoundFader(sound, duration, startVolume)
{
    m_type = SOUND_FADER_DESCEND;
}

void CSoundDescendFader::OnStart()
{
    m_sound->SetVolume(m_volume);
    CSoundFader::OnStart();
}

bool CSoundDescendFader::Update()
{
    if (!CSoundFader::Update())
        return false;
    // With a duration of 2, 0.5 elapsed and a start volume of 0.8, this gives 1.5 / 2 × 0.8 = 0.6;
    // a zero duration gives 0 at once.
    float volume = m_duration > 0.0f ? (m_duration - m_elapsed) / m_duration * m_volume : 0.0f;
    // Written as a negated comparison so that a NaN volume also becomes 0.
    if (!(volume >= 0.0f))
        volume = 0.0f;
    if (volume > m_volume)
        volume = m_volume;
    m_sound->SetVolume(volume);
    return true;
}

void CSoundDescendFader::OnFinish()
{
    // Base bookkeeping runs first, then the sound is silenced and stopped.
    CSoundFader::OnFinish();
    m_sound->SetVolume(0.0f);
    m_sound->Stop();
}
