/*
 * Owns the OpenAL device and context, the channel pool and the sound registry. It tracks playing
 * sounds in m_playing, with m_playingIndex mapping each sound to its entry, and also tracks
 * channels that play out ended sounds, faders held in a list with an index by sound, the stop
 * scheduler, and the temporary and loaded sound sets whose sounds it deletes. Each public entry
 * takes a CSoundLock. Update runs the scheduler, the faders, the playing-out channels and then
 * each playing sound, stops the sounds that have ended, and deletes temporary sounds that stopped.
 * Registry callbacks make a sound that leaves the registry drop out of every list. Save and Load
 * handle the same parts in one fixed order.
 */
#include "sound/CSoundMan.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

#include "core/CConfigMan.h"
#include "core/CStream.h"
#include "core/Panic.h"
#include "sound/CSound.h"
#include "sound/CSoundAscendFader.h"
#include "sound/CSoundChannel.h"
#include "sound/CSoundChannelPool.h"
#include "sound/CSoundDescendFader.h"
#include "sound/CSoundLock.h"
#include "sound/CSoundUpdateThread.h"

// CSoundLock reads this pointer to find the thread it locks.
CSoundMan* g_pSoundMan = nullptr;

namespace {

// The device that the engine asks for first; OpenAL implementations that do
// not know it get the default device instead.
const char* const PREFERRED_DEVICE = "Generic Software";

float ClampVolume(float value, float high)
{
    // A NaN volume becomes 0; 1.3 with a high of 1.0 gives 1.0.
    if (!(value >= 0.0f))
        return 0.0f;
    return value > high ? high : value;
}

CSound* AsSound(CRegistryObject* object)
{
    // Yields null for registry objects that are not sounds, which the callers skip.
    return dynamic_cast<CSound*>(object);
}

} // namespace

CSoundMan::CSoundMan()
{
    // The manager listens to the registry before anything is added, so every sound added is seen
    // by OnAdd.
    m_registry.SetListener(this);
    m_updateThread = std::make_unique<CSoundUpdateThread>();
}

CSoundMan::~CSoundMan()
{
    {
        CSoundLock lock;
        // Clear runs under the lock, so no pass of the update thread sees a half-cleared manager.
        Clear();
        m_pendingSounds.clear();
        // From here on no pass of the thread touches this manager, and sounds
        // destroyed later take no lock.
        if (g_pSoundMan == this)
            g_pSoundMan = nullptr;
    }
    // The thread is destroyed before the pool and context, so no later pass can use channels or
    // OpenAL objects that are gone.
    m_updateThread.reset();
    m_channelPool.reset();
    if (m_context != nullptr) {
        // The context is made not current before it is destroyed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        m_context = nullptr;
    }
    if (m_device != nullptr) {
        alcCloseDevice(m_device);
        m_device = nullptr;
    }
}

bool CSoundMan::Init()
{
    // Clears stale error flags so that later checks only see errors from this setup.
    alGetError();
    alcGetError(nullptr);

    m_device = alcOpenDevice(PREFERRED_DEVICE);
    if (m_device == nullptr) {
        // Clears the error left by the failed open before the default device is tried.
        alcGetError(nullptr);
        m_device = alcOpenDevice(nullptr);
    }
    if (m_device == nullptr) {
        Panic("Error opening OpenAL device");
        return false;
    }
    m_context = alcCreateContext(m_device, nullptr);
    if (m_context == nullptr) {
        Panic("Error creating OpenAL context");
        return false;
    }
    alcMakeContextCurrent(m_context);
    // AL_NONE turns off distance attenuation, so a source's gain alone sets its loudness.
    alDistanceModel(AL_NONE);

    // The pool is valid when at least one channel was made.
    m_channelPool = std::make_unique<CSoundChannelPool>(CHANNEL_COUNT, CHANNEL_BUFFER_SIZE);
    if (!m_channelPool->IsValid()) {
        m_channelPool.reset();
        Panic("Error allocation of sound channels");
        return false;
    }

    float soundVolume = 1.0f;
    float musicVolume = 1.0f;
    if (g_pConfigMan != nullptr) {
        const CSettings settings = g_pConfigMan->GetSettings();
        soundVolume = settings.GetSoundVolume();
        musicVolume = settings.GetMusicVolume();
    }
    // The system volume always starts at 1.0; only the sound and music volumes come from the
    // settings.
    SetSystemVolume(1.0f);
    SetSoundVolume(soundVolume);
    SetMusicVolume(musicVolume);

    m_initialised = true;
    return true;
}

// ------------------------------------------------------------- listeners

void CSoundMan::OnSoundDeleted(CSound* sound)
{
    CSoundLock lock;
    // Deleting from the registry reaches OnRemove, which clears the sound's listener and forgets
    // it everywhere.
    m_registry.Delete(sound);
}

void CSoundMan::OnVolumeChanged(CSound* sound, float volume)
{
    CSoundLock lock;
    auto found = m_playingIndex.find(sound);
    // Only a playing sound has a channel to change; its gain is the volume times the category
    // volume, so 0.5 × 0.8 gives 0.4.
    if (found != m_playingIndex.end())
        found->second->channel->SetGain(volume * CategoryVolume(found->second->priority));
}

void CSoundMan::OnLoopChanged(CSound* sound, bool loop)
{
    CSoundLock lock;
    auto found = m_playingIndex.find(sound);
    if (found != m_playingIndex.end())
        found->second->channel->SetLoop(loop);
}

void CSoundMan::OnProgressChanged(CSound* sound, float seconds)
{
    CSoundLock lock;
    auto found = m_playingIndex.find(sound);
    if (found == m_playingIndex.end())
        return;
    // The seek acts on the channel alone; a sound that is not playing keeps nothing of it here.
    found->second->channel->Seek(seconds);
    // The sound's clock restarts at the new position, so that its progress
    // and its end follow what is heard.
    sound->OnPlayStarted();
}

void CSoundMan::OnAdd(CRegistry* registry, CRegistryObject* object)
{
    if (CSound* sound = AsSound(object))
        sound->SetListener(this);
}

void CSoundMan::OnRemove(CRegistry* registry, CRegistryObject* object)
{
    if (CSound* sound = AsSound(object)) {
        // The listener is cleared before ForgetSound, so the sound reports nothing more to this
        // manager.
        sound->SetListener(nullptr);
        ForgetSound(sound);
    }
}

void CSoundMan::OnAttachAll(CRegistry* registry, const std::vector<CRegistryObject*>& objects)
{
    for (CRegistryObject* object : objects) {
        if (CSound* sound = AsSound(object))
            sound->SetListener(this);
    }
}

void CSoundMan::OnClear(CRegistry* registry, const std::vector<CRegistryObject*>& objects)
{
    for (CRegistryObject* object : objects) {
        if (CSound* sound = AsSound(object)) {
            sound->SetListener(nullptr);
            ForgetSound(sound);
        }
    }
}

// --------------------------------------------------------------- registry

bool CSoundMan::IsRegistered(CSound* sound) const
{
    CSoundLock lock;
    // Returns false for a null sound without asking the registry.
    return sound != nullptr && m_registry.Contains(sound);
}

CSound* CSoundMan::GetSound(u32 id) const
{
    CSoundLock lock;
    return AsSound(m_registry.Get(id));
}

u32 CSoundMan::RegisterSound(CSound* sound)
{
    CSoundLock lock;
    return m_registry.Add(sound);
}

bool CSoundMan::UnregisterSound(CSound* sound)
{
    CSoundLock lock;
    return m_registry.Delete(sound);
}

void CSoundMan::AddPendingSound(CSound* sound)
{
    CSoundLock lock;
    if (sound != nullptr)
        m_pendingSounds.insert(sound);
}

void CSoundMan::RemovePendingSound(CSound* sound)
{
    CSoundLock lock;
    m_pendingSounds.erase(sound);
}

bool CSoundMan::RegisterPendingSounds()
{
    CSoundLock lock;
    std::set<CSound*> pending;
    // Swapping empties the pending set even when some sounds fail, so a failed sound is dropped
    // and not tried again.
    pending.swap(m_pendingSounds);
    bool ok = true;
    for (CSound* sound : pending) {
        if (!m_registry.Set(sound))
            ok = false;
    }
    return ok;
}

// ---------------------------------------------------------------- volumes

float CSoundMan::CategoryVolume(i32 priority) const
{
    // Only priority 0 uses the music volume; every other priority, negative ones included, uses
    // the sound volume.
    return priority == SOUND_PRIORITY_MUSIC ? m_musicVolume : m_soundVolume;
}

void CSoundMan::ApplyGain(const PlayingEntry& entry)
{
    entry.channel->SetGain(entry.sound->GetVolume() * CategoryVolume(entry.priority));
}

void CSoundMan::SetSystemVolume(float volume)
{
    CSoundLock lock;
    m_systemVolume = ClampVolume(volume, 1.0f);
    if (m_context != nullptr)
        alListenerf(AL_GAIN, m_systemVolume);
}

// Re-applies the gain of everything heard in one category: the playing
// sounds and the channels that play out ended ones. The sound category
// takes priorities above 0: one of a negative priority keeps the gain it
// started with.
void CSoundMan::RegainCategory(bool music)
{
    // A negative priority is in neither category, so neither volume setter touches it.
    const auto inCategory = [music](i32 priority) { return music ? priority == SOUND_PRIORITY_MUSIC : priority > 0; };
    for (const PlayingEntry& entry : m_playing) {
        if (inCategory(entry.priority))
            ApplyGain(entry);
    }
    for (const PlayingOutEntry& entry : m_playingOut) {
        if (inCategory(entry.priority))
            entry.channel->SetGain(entry.volume * CategoryVolume(entry.priority));
    }
}

void CSoundMan::SetSoundVolume(float volume)
{
    CSoundLock lock;
    m_soundVolume = ClampVolume(volume, 1.0f);
    RegainCategory(false);
}

void CSoundMan::SetMusicVolume(float volume)
{
    CSoundLock lock;
    // Music is held to MAX_MUSIC_VOLUME, while the other volumes are held to 1.
    m_musicVolume = ClampVolume(volume, MAX_MUSIC_VOLUME);
    RegainCategory(true);
}

float CSoundMan::GetSystemVolume() const
{
    CSoundLock lock;
    return m_systemVolume;
}

float CSoundMan::GetSoundVolume() const
{
    CSoundLock lock;
    return m_soundVolume;
}

float CSoundMan::GetMusicVolume() const
{
    CSoundLock lock;
    return m_musicVolume;
}

// ---------------------------------------------------------- play and stop

bool CSoundMan::StartOnChannel(CSound* sound, i32 priority)
{
    if (!m_channelPool)
        return false;
    // A negative priority becomes a large unsigned value, which the pool takes as 4; -1 becomes
    // 0xFFFFFFFF and then 4.
    CSoundChannel* channel = m_channelPool->Allocate(static_cast<u32>(priority));
    if (channel == nullptr)
        return false;
    // A channel taken while it played out an ended sound's audio now plays
    // this sound.
    std::erase_if(m_playingOut, [channel](const PlayingOutEntry& entry) { return entry.channel == channel; });
    PlayingEntry entry{sound, channel, priority};
    // The sound is attached before the gain is set and before the channel plays, so the first
    // audio is already at the right level.
    channel->Attach(sound);
    ApplyGain(entry);
    channel->Play();
    m_playing.push_back(entry);
    // The stored iterator stays valid while other entries come and go, since m_playing is a list.
    m_playingIndex[sound] = std::prev(m_playing.end());
    // The slot records the latest sound started at this priority.
    SetPlayingSound(priority, sound);
    return true;
}

bool CSoundMan::Play(CSound* sound, u32 priority)
{
    CSoundLock lock;
    // A sound that already has a channel is not started a second time.
    if (!IsRegistered(sound) || m_playingIndex.count(sound) != 0)
        return false;
    if (!StartOnChannel(sound, static_cast<i32>(priority)))
        return false;
    // OnPlayStarted is called here only; when Load restarts a channel, the sound's saved clock is
    // kept.
    sound->OnPlayStarted();
    return true;
}

bool CSoundMan::Stop(CSound* sound)
{
    CSoundLock lock;
    return IsRegistered(sound) && StopPlaying(sound, false);
}

// Stops a playing sound. With playOut (a sound that has reached its end by
// its clock) a channel that still sounds is left to play out what it holds:
// the clock starts when the sound is asked for, and its audio starts later
// (a stream decodes its first buffers, the device mixes ahead) or pauses
// when a busy machine lets the source run dry, so at the clock's end the
// last of the sound may still be queued. A channel that another sound's
// entry also names (it was taken for that sound) stops as usual.
bool CSoundMan::StopPlaying(CSound* sound, bool playOut)
{
    auto found = m_playingIndex.find(sound);
    if (found == m_playingIndex.end())
        return false;
    // Copied because the list entry is erased below.
    const PlayingEntry entry = *found->second;
    if (GetPlayingSound(entry.priority) == sound)
        SetPlayingSound(entry.priority, nullptr);
    m_playing.erase(found->second);
    m_playingIndex.erase(found);
    // Checked after this entry is erased, so only other sounds' entries count.
    const bool shared = std::any_of(m_playing.begin(), m_playing.end(),
        [&](const PlayingEntry& other) { return other.channel == entry.channel; });
    // Without the pool, or when the channel is already silent, the channel is stopped at once.
    if (playOut && !shared && entry.channel->GetState() == AL_PLAYING && m_channelPool) {
        m_playingOut.push_back({entry.channel, entry.priority, sound->GetVolume()});
        m_channelPool->SetPlayingOut(entry.channel);
    } else {
        entry.channel->Stop();
        if (m_channelPool)
            m_channelPool->Free(entry.channel);
    }
    // The sound is queued in m_stoppedSounds so that Update can delete it if it is temporary.
    sound->OnPlayStopped();
    m_stoppedSounds.push_back(sound);
    return true;
}

CSound* CSoundMan::GetPlayingSound(i32 priority) const
{
    CSoundLock lock;
    // Priorities outside the slot range, negative ones included, have no slot.
    if (priority < 0 || priority >= static_cast<i32>(SOUND_PRIORITY_COUNT))
        return nullptr;
    return m_playingSound[static_cast<size_t>(priority)];
}

void CSoundMan::SetPlayingSound(i32 priority, CSound* sound)
{
    CSoundLock lock;
    if (priority < 0 || priority >= static_cast<i32>(SOUND_PRIORITY_COUNT))
        return;
    m_playingSound[static_cast<size_t>(priority)] = sound;
}

CSoundChannel* CSoundMan::GetChannel(CSound* sound) const
{
    CSoundLock lock;
    auto found = m_playingIndex.find(sound);
    return found == m_playingIndex.end() ? nullptr : found->second->channel;
}

// ------------------------------------------------------------------ fades

void CSoundMan::AddFader(CSound* sound, CSoundFader* fader)
{
    // m_faders owns the fader from here. The index entry is overwritten, so callers remove any
    // earlier fader first.
    m_faders.emplace_back(fader);
    m_faderIndex[sound] = std::prev(m_faders.end());
}

void CSoundMan::FadeIn(CSound* sound, u32 priority, float seconds)
{
    CSoundLock lock;
    if (!IsRegistered(sound))
        return;
    // A NaN or a time shorter than the scheduler's minimum fade time does nothing, so the sound is
    // not faded in.
    if (!(static_cast<double>(seconds) >= static_cast<double>(CSoundScheduler::MIN_FADE_TIME)))
        return;
    RemoveFader(sound);
    CSoundFader* fader = new CSoundAscendFader(sound, seconds, sound->GetVolume(), priority);
    AddFader(sound, fader);
    fader->Start();
}

void CSoundMan::FadeOut(CSound* sound, float seconds)
{
    CSoundLock lock;
    // Any fader is removed first, even for a sound that is not playing.
    RemoveFader(sound);
    if (m_playingIndex.count(sound) == 0)
        return;
    CSoundFader* fader = new CSoundDescendFader(sound, seconds, sound->GetVolume());
    AddFader(sound, fader);
    fader->Start();
}

void CSoundMan::RemoveFader(CSound* sound)
{
    CSoundLock lock;
    auto found = m_faderIndex.find(sound);
    if (found == m_faderIndex.end())
        return;
    // Erasing the list element destroys the fader it owns.
    m_faders.erase(found->second);
    m_faderIndex.erase(found);
}

CSoundFader* CSoundMan::GetFader(CSound* sound) const
{
    CSoundLock lock;
    auto found = m_faderIndex.find(sound);
    return found == m_faderIndex.end() ? nullptr : found->second->get();
}

bool CSoundMan::ScheduleStop(CSound* sound, float delay, float fadeTime)
{
    CSoundLock lock;
    if (!IsRegistered(sound))
        return false;
    return m_scheduler.Schedule(sound, delay, fadeTime);
}

bool CSoundMan::UnscheduleStop(CSound* sound)
{
    CSoundLock lock;
    return m_scheduler.Unschedule(sound);
}

// ------------------------------------------------------- owned sound sets

bool CSoundMan::AddTemporarySound(CSound* sound)
{
    CSoundLock lock;
    if (!IsRegistered(sound))
        return false;
    // False when the sound is already in the set.
    return m_temporarySounds.insert(sound).second;
}

bool CSoundMan::AddLoadedSound(CSound* sound)
{
    CSoundLock lock;
    if (!IsRegistered(sound))
        return false;
    return m_loadedSounds.insert(sound).second;
}

bool CSoundMan::RemoveTemporarySound(CSound* sound)
{
    CSoundLock lock;
    return m_temporarySounds.erase(sound) != 0;
}

bool CSoundMan::RemoveLoadedSound(CSound* sound)
{
    CSoundLock lock;
    return m_loadedSounds.erase(sound) != 0;
}

bool CSoundMan::IsLoadedSound(CSound* sound) const
{
    CSoundLock lock;
    return m_loadedSounds.count(sound) != 0;
}

bool CSoundMan::IsTemporarySound(CSound* sound) const
{
    CSoundLock lock;
    return m_temporarySounds.count(sound) != 0;
}

void CSoundMan::UnloadAll()
{
    CSoundLock lock;
    std::set<CSound*> loaded;
    // The set is swapped out first, so the loop walks a set that the deletions cannot change.
    loaded.swap(m_loadedSounds);
    for (CSound* sound : loaded)
        delete sound;
}

bool CSoundMan::ForgetSound(CSound* sound)
{
    CSoundLock lock;
    auto found = m_playingIndex.find(sound);
    if (found != m_playingIndex.end()) {
        // Copied before the entry is erased. Unlike StopPlaying, this path does not call
        // OnPlayStopped and does not queue the sound as stopped.
        const PlayingEntry entry = *found->second;
        if (GetPlayingSound(entry.priority) == sound)
            SetPlayingSound(entry.priority, nullptr);
        if (m_channelPool)
            m_channelPool->Free(entry.channel);
        m_playing.erase(found->second);
        m_playingIndex.erase(found);
    }
    // A sound that leaves the registry may be destroyed next: no list keeps
    // its address.
    m_stoppedSounds.erase(std::remove(m_stoppedSounds.begin(), m_stoppedSounds.end(), sound), m_stoppedSounds.end());
    RemoveTemporarySound(sound);
    RemoveLoadedSound(sound);
    RemoveFader(sound);
    // The result is only whether a stop had been scheduled for the sound.
    return UnscheduleStop(sound);
}

// ----------------------------------------------------------------- update

void CSoundMan::Update()
{
    CSoundLock lock;

    m_scheduler.Update();

    std::vector<CSound*> finished;
    // Finished faders are collected first, because RemoveFader erases from the list being walked.
    for (const auto& fader : m_faders) {
        if (!fader->Update())
            finished.push_back(fader->GetSound());
    }
    for (CSound* sound : finished)
        RemoveFader(sound);

    // Runs before the playing sounds, so a channel handed to play-out in this pass is first
    // updated in the next.
    UpdatePlayingOut();

    // A sound whose channel still plays when its clock reaches the end
    // leaves the channel to play out what it holds.
    std::vector<std::pair<CSound*, bool>> ended;
    for (const PlayingEntry& entry : m_playing) {
        entry.sound->UpdateProgress();
        const bool channelPlaying = entry.channel->Update();
        // A sound ends when its channel stops or its own clock says it no longer plays; a channel
        // that still plays lets it play out.
        if (!channelPlaying || !entry.sound->IsPlaying())
            ended.emplace_back(entry.sound, channelPlaying);
    }
    for (const auto& [sound, playOut] : ended)
        StopPlaying(sound, playOut);

    std::vector<CSound*> stopped;
    // Swapped out so that deletions cannot change the list being walked. A temporary sound is
    // deleted only after it has stopped.
    stopped.swap(m_stoppedSounds);
    for (CSound* sound : stopped) {
        if (m_temporarySounds.erase(sound) != 0)
            delete sound;
    }
}

// Channels that play out an ended sound's audio are refilled like any
// stream; each goes back to the pool once its source falls silent.
void CSoundMan::UpdatePlayingOut()
{
    std::vector<CSoundChannel*> silent;
    for (const PlayingOutEntry& entry : m_playingOut) {
        // A channel whose update reports no more playing, or whose source is no longer in the
        // AL_PLAYING state, goes back to the pool.
        if (!entry.channel->Update() || entry.channel->GetState() != AL_PLAYING)
            silent.push_back(entry.channel);
    }
    for (CSoundChannel* channel : silent) {
        std::erase_if(m_playingOut, [channel](const PlayingOutEntry& entry) { return entry.channel == channel; });
        if (m_channelPool)
            m_channelPool->Free(channel);
    }
}

// ------------------------------------------------------------------ clear

void CSoundMan::Clear()
{
    CSoundLock lock;
    // The sets are copied because deleting a sound can erase it from these sets while the loop
    // runs.
    const std::set<CSound*> temporary = m_temporarySounds;
    for (CSound* sound : temporary)
        delete sound;
    const std::set<CSound*> loaded = m_loadedSounds;
    for (CSound* sound : loaded)
        delete sound;

    m_playing.clear();
    m_playingIndex.clear();
    m_playingSound.fill(nullptr);
    m_temporarySounds.clear();
    m_loadedSounds.clear();
    m_stoppedSounds.clear();

    // Clearing the registry reaches OnClear for the sounds still in it, clearing their listeners.
    m_registry.Clear();
    m_playingOut.clear();
    // The playing-out list is emptied before FreeAll, which stops and frees every busy channel.
    if (m_channelPool)
        m_channelPool->FreeAll();

    // The index is cleared before the list that owns the faders, so no index entry names a
    // destroyed element.
    m_faderIndex.clear();
    m_faders.clear();
    m_scheduler.Clear();
}

// -------------------------------------------------------------- saved part

bool CSoundMan::Save(CStream* stream)
{
    CSoundLock lock;
    // Load reads each part back in exactly this order.
    if (!stream->WriteValue(static_cast<u32>(m_loadedSounds.size())))
        return false;
    for (CSound* sound : m_loadedSounds) {
        if (!sound->Serialize(stream))
            return false;
    }
    if (!stream->WriteValue(static_cast<u32>(m_temporarySounds.size())))
        return false;
    for (CSound* sound : m_temporarySounds) {
        if (!sound->Serialize(stream))
            return false;
    }

    // Only temporary sounds are recorded, since only those are deleted when their stop is handled.
    std::vector<u32> stoppedIds;
    for (CSound* sound : m_stoppedSounds) {
        if (m_temporarySounds.count(sound) != 0)
            stoppedIds.push_back(static_cast<u32>(sound->GetId()));
    }
    if (!stream->WriteValue(static_cast<u32>(stoppedIds.size())))
        return false;
    for (u32 id : stoppedIds) {
        if (!stream->WriteValue(id))
            return false;
    }

    if (!stream->WriteValue(static_cast<u32>(m_playing.size())))
        return false;
    for (const PlayingEntry& entry : m_playing) {
        if (!stream->WriteValue(static_cast<u32>(entry.sound->GetId())) || !stream->WriteValue(entry.priority))
            return false;
    }

    if (!stream->WriteValue(static_cast<u32>(m_faders.size())))
        return false;
    for (const auto& fader : m_faders) {
        // The type and sound ID come before the fader's own data, so Load can build the matching
        // fader before reading it.
        if (!stream->WriteValue(fader->GetType()) || !stream->WriteValue(static_cast<u32>(fader->GetSound()->GetId()))
            || !fader->Serialize(stream))
            return false;
    }

    if (!m_scheduler.Serialize(stream))
        return false;
    return stream->WriteValue(m_systemVolume) && stream->WriteValue(m_soundVolume) && stream->WriteValue(m_musicVolume);
}

bool CSoundMan::LoadSounds(CStream* stream, std::set<CSound*>& target)
{
    u32 count = 0;
    if (!stream->ReadValue(count))
        return false;
    for (u32 i = 0; i < count; ++i) {
        // The sound is freed if it fails before the set takes ownership.
        auto sound = std::make_unique<CSound>();
        if (!sound->Deserialize(stream) || !m_registry.Set(sound.get()))
            return false;
        target.insert(sound.release());
    }
    return true;
}

bool CSoundMan::Load(CStream* stream)
{
    CSoundLock lock;
    // Clear first, so loaded state never mixes with what was there before.
    Clear();

    if (!LoadSounds(stream, m_loadedSounds) || !LoadSounds(stream, m_temporarySounds))
        return false;
    // The sounds of scene objects, read before this part, take their saved
    // IDs back; a clash with another sound fails the load.
    if (!RegisterPendingSounds())
        return false;

    u32 count = 0;
    if (!stream->ReadValue(count))
        return false;
    for (u32 i = 0; i < count; ++i) {
        u32 id = 0;
        if (!stream->ReadValue(id))
            return false;
        CSound* sound = GetSound(id);
        // IDs that name no temporary sound are skipped.
        if (sound != nullptr && m_temporarySounds.count(sound) != 0)
            m_stoppedSounds.push_back(sound);
    }

    if (!stream->ReadValue(count))
        return false;
    for (u32 i = 0; i < count; ++i) {
        u32 id = 0;
        i32 priority = 0;
        if (!stream->ReadValue(id) || !stream->ReadValue(priority))
            return false;
        CSound* sound = GetSound(id);
        // A damaged record may list one sound twice: it plays once.
        if (sound == nullptr || !sound->IsPlaying() || m_playingIndex.count(sound) != 0)
            continue;
        // The sound's start time and start progress come from its record,
        // so its progress runs on.
        StartOnChannel(sound, priority);
    }

    if (!stream->ReadValue(count))
        return false;
    for (u32 i = 0; i < count; ++i) {
        u32 type = 0;
        u32 id = 0;
        if (!stream->ReadValue(type) || !stream->ReadValue(id))
            return false;
        CSound* sound = GetSound(id);
        // Unlike the stopped and playing records, a fader for an unknown sound fails the whole
        // load.
        if (sound == nullptr)
            return false;
        std::unique_ptr<CSoundFader> fader(CreateSoundFader(type, sound));
        if (!fader || !fader->Deserialize(stream))
            return false;
        // At most one fader per sound.
        if (m_faderIndex.count(sound) != 0)
            return false;
        AddFader(sound, fader.release());
    }

    if (!m_scheduler.Deserialize(stream))
        return false;

    float systemVolume = 0.0f;
    float soundVolume = 0.0f;
    float musicVolume = 0.0f;
    if (!stream->ReadValue(systemVolume) || !stream->ReadValue(soundVolume) || !stream->ReadValue(musicVolume))
        return false;
    // The setters clamp the read values and re-apply gains to the channels restarted above.
    SetSystemVolume(systemVolume);
    SetSoundVolume(soundVolume);
    SetMusicVolume(musicVolume);
    return true;
}
