/*
 * Keeps one sound's state, with the sound lock taken in the methods that change it. Its properties
 * live in a property set, each bound to a setter that clamps the value and tells the listener.
 * Data is attached by ID through the sound data manager, with its reference held while attached.
 * Progress advances from the sound clock between OnPlayStarted and OnPlayStopped. Save writes the
 * registry record, the properties and the timing in that order, and Load reads them back in the
 * same order.
 */
#include "sound/CSound.h"

#include <atomic>
#include <cmath>

#include "core/CStream.h"
#include "core/Panic.h"
#include "core/Utils.h"
#include "render/CSoundDataMan.h"
#include "sound/CSoundData.h"
#include "sound/CSoundLock.h"
#include "sound/CSoundMan.h"
#include "sound/ISoundListener.h"
#include "sound/SoundClock.h"

namespace {

// Sounds are named by a process-wide counter that only grows.
std::atomic<u32> g_soundNameCounter{0};

} // namespace

// fetch_add returns the old count, so the first sound is named "0" and the eleventh "a".
CSound::CSound()
    : m_name(Format("%x", g_soundNameCounter.fetch_add(1))),
      m_progress("progress", 0.0f, 0.0f, this, nullptr,
          static_cast<CFloatProperty::Setter>(static_cast<void (CSound::*)(CProperty*, float)>(&CSound::SetProgress))),
      m_volume("volume", 1.0f, 1.0f, this, nullptr,
          static_cast<CFloatProperty::Setter>(static_cast<void (CSound::*)(CProperty*, float)>(&CSound::SetVolume))),
      m_loop("loop", false, false, this, nullptr,
          static_cast<CBoolProperty::Setter>(static_cast<void (CSound::*)(CProperty*, bool)>(&CSound::SetLoop))),
      m_playing("playing", false, false, this, nullptr, static_cast<CBoolProperty::Setter>(&CSound::SetPlaying)),
      m_dataId("data", "", "", this, nullptr,
          static_cast<CStringProperty::Setter>(
              static_cast<void (CSound::*)(CProperty*, const std::string&)>(&CSound::SetDataID)))
{
    m_properties.AddProperty(&m_progress);
    m_properties.AddProperty(&m_volume);
    m_properties.AddProperty(&m_loop);
    m_properties.AddProperty(&m_playing);
    m_properties.AddProperty(&m_dataId);
}

CSound::~CSound()
{
    // The listener and the pending list hear of the deletion before the set is cleared and the
    // data reference is dropped.
    CSoundLock lock;
    if (m_listener != nullptr)
        m_listener->OnSoundDeleted(this);
    if (g_pSoundMan != nullptr)
        g_pSoundMan->RemovePendingSound(this);
    m_properties.Clear();
    if (m_data != nullptr) {
        m_data->Release();
        m_data = nullptr;
    }
}

std::string CSound::GetName() const
{
    return m_name;
}

void CSound::SetData(CSoundData* data)
{
    CSoundLock lock;
    // The ID is rewritten even when the data is unchanged, so "data" always names what is
    // attached; null leaves it empty.
    m_dataId.SetValue(data != nullptr ? data->GetID() : std::string());
    if (data == m_data)
        return;

    // The sound is stopped before the old data's reference is released.
    Stop();
    if (m_data != nullptr)
        m_data->Release();
    m_data = data;
    if (m_data != nullptr)
        m_data->AddRef();

    // Re-setting the current progress clamps it to the new duration; with no data the duration is
    // 0, so progress becomes 0.
    m_duration = m_data != nullptr ? m_data->BytesToSeconds(static_cast<i32>(m_data->GetTotalBytes())) : 0.0f;
    SetProgress(m_progress.Get());
}

bool CSound::Play(u32 priority)
{
    // False when there is no sound manager.
    return g_pSoundMan != nullptr && g_pSoundMan->Play(this, priority);
}

bool CSound::Stop()
{
    return g_pSoundMan != nullptr && g_pSoundMan->Stop(this);
}

void CSound::OnPlayStarted()
{
    m_playing.SetValue(true);
    // These two anchor UpdateProgress: progress is the start progress plus the real time elapsed
    // since this call.
    m_startTime = SoundRealTime();
    m_startProgress = m_progress.Get();
}

void CSound::OnPlayStopped()
{
    m_playing.SetValue(false);
}

void CSound::UpdateProgress()
{
    if (!m_playing.Get())
        return;
    const float now = SoundRealTime();
    // With no length there is nothing to play: progress goes to 0 and "playing" clears, without a
    // call to the manager.
    if (m_duration <= 0.0f) {
        m_progress.SetValue(0.0f);
        OnPlayStopped();
        return;
    }
    // Started at progress 2 at time 10, at time 13.5 this gives 5.5; with duration 4, looping
    // writes fmod 1.5, while not looping writes 5.5 unclamped (the setter is bypassed) and clears
    // "playing".
    const float p = m_startProgress + (now - m_startTime);
    if (m_loop.Get()) {
        m_progress.SetValue(std::fmod(p, m_duration));
    } else {
        m_progress.SetValue(p);
        if (p >= m_duration)
            OnPlayStopped();
    }
}

bool CSound::LoadXml(TiXmlElement* element)
{
    CSoundLock lock;
    m_properties.LoadXml(element);
    // The loaded ID is attached explicitly so the data, duration and progress clamp follow it.
    SetDataID(nullptr, m_dataId.Get());
    return true;
}

// The properties carry no changed callback, so setting one through the
// property system is exactly a call of its setter.
void CSound::SetProgress(float seconds)
{
    SetProgress(&m_progress, seconds);
}

void CSound::SetVolume(float volume)
{
    SetVolume(&m_volume, volume);
}

void CSound::SetLoop(bool loop)
{
    SetLoop(&m_loop, loop);
}

void CSound::SetDataID(const std::string& id)
{
    SetDataID(&m_dataId, id);
}

void CSound::SetProgress(CProperty* property, float value)
{
    CSoundLock lock;
    float progress = value;
    // The negated test also turns NaN into 0; -1 becomes 0, and 7 with a duration of 5 becomes 5.
    if (!(progress >= 0.0f))
        progress = 0.0f;
    if (progress > m_duration)
        progress = m_duration;
    m_progress.SetValue(progress);
    // Unlike volume and loop, the listener hears of progress even when it is unchanged.
    if (m_listener != nullptr)
        m_listener->OnProgressChanged(this, progress);
}

void CSound::SetVolume(CProperty* property, float value)
{
    CSoundLock lock;
    float volume = value;
    if (!(volume >= 0.0f))
        volume = 0.0f;
    if (volume > 1.0f)
        volume = 1.0f;
    if (volume == m_volume.Get())
        return;
    m_volume.SetValue(volume);
    if (m_listener != nullptr)
        m_listener->OnVolumeChanged(this, volume);
}

void CSound::SetLoop(CProperty* property, bool value)
{
    CSoundLock lock;
    if (value == m_loop.Get())
        return;
    m_loop.SetValue(value);
    if (m_listener != nullptr)
        m_listener->OnLoopChanged(this, value);
}

void CSound::SetPlaying(CProperty* property, bool value)
{
    // "playing" changes only through OnPlayStarted and OnPlayStopped, which write it directly.
    Panic("Playing property is read-only");
}

void CSound::SetDataID(CProperty* property, const std::string& id)
{
    CSoundLock lock;
    // An unknown ID or a missing manager gives null, which detaches the data and empties "data".
    CSoundData* data = g_pSoundDataMan != nullptr ? g_pSoundDataMan->AcquireSoundData(id) : nullptr;
    SetData(data);
    // SetData took its own reference, so the one acquired here is given back.
    if (data != nullptr)
        data->Release();
}

bool CSound::Save(CStream* stream)
{
    CSoundLock lock;
    // Load reads these fields back in this exact order.
    return CRegistryObject::Save(stream) && m_properties.Serialize(stream) && stream->WriteValue(m_startTime)
        && stream->WriteValue(m_startProgress) && stream->WriteValue(m_duration);
}

bool CSound::Load(CStream* stream)
{
    CSoundLock lock;
    i32 savedId = -1;
    if (!stream->ReadValue(savedId))
        return false;
    // A sound that is registered while its record is read (the sound of a
    // scene object, registered when the object was made) leaves the
    // registry now and enters it again under the saved ID once the sound
    // manager has read its own part of the saved game.
    const bool registered = g_pSoundMan != nullptr && g_pSoundMan->IsRegistered(this);
    if (registered)
        g_pSoundMan->UnregisterSound(this);
    // The saved ID is set while the sound is out of the registry.
    SetId(savedId);
    if (registered)
        g_pSoundMan->AddPendingSound(this);

    if (!m_properties.Deserialize(stream))
        return false;
    if (!stream->ReadValue(m_startTime) || !stream->ReadValue(m_startProgress) || !stream->ReadValue(m_duration))
        return false;
    // If this names the data already attached, SetData returns early and the saved duration
    // stands; otherwise the duration is recomputed and progress is clamped to it.
    SetDataID(nullptr, m_dataId.Get());
    return true;
}
