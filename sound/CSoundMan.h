#pragma once
#include <array>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <AL/alc.h>

#include "core/CRegistry.h"
#include "core/CSingleton.h"
#include "core/IRegistryListener.h"
#include "core/ISerializable.h"
#include "core/Types.h"
#include "sound/CSoundFader.h"
#include "sound/CSoundScheduler.h"
#include "sound/ISoundListener.h"

class CSound;
class CSoundChannel;
class CSoundChannelPool;
class CSoundUpdateThread;

// Sound priorities: 0 is music (the music volume applies), 1 to 4 are
// sounds (the sound volume applies); scripts play at 4 by default.
enum SoundPriority : u32 {
    SOUND_PRIORITY_MUSIC = 0,
    SOUND_PRIORITY_HIGHEST_SOUND = 1,
    SOUND_PRIORITY_DEFAULT = 4,
    SOUND_PRIORITY_COUNT = 5,
};

// Everything that sounds: the OpenAL device, the channel pool, the registry
// of sounds, the three volume categories, faders, scheduled stops, the
// sounds that scripts start or load, and the manager's part of a saved
// game.
//
// Threads: Update runs on the main thread every frame and on the sound
// update thread while the main thread loads or saves. Every public
// operation takes the update thread's (re-entrant) lock, so that calls
// made by the main thread while the thread runs never overlap a pass.
class CSoundMan : public CSingleton, public ISoundListener, public IRegistryListener, public ISerializable {
public:
    // The pool that Init creates.
    static constexpr int CHANNEL_COUNT = 10;
    static constexpr u32 CHANNEL_BUFFER_SIZE = 0x18000;
    static constexpr float MAX_MUSIC_VOLUME = 0.55f;

    CSoundMan();
    ~CSoundMan() override;

    CSoundMan(const CSoundMan&) = delete;
    CSoundMan& operator=(const CSoundMan&) = delete;

    // CSingleton
    bool Init() override;

    // ISoundListener
    void OnSoundDeleted(CSound* sound) override;
    void OnVolumeChanged(CSound* sound, float volume) override;
    void OnLoopChanged(CSound* sound, bool loop) override;
    void OnProgressChanged(CSound* sound, float seconds) override;

    // IRegistryListener
    void OnAdd(CRegistry* registry, CRegistryObject* object) override;
    void OnRemove(CRegistry* registry, CRegistryObject* object) override;
    void OnAttachAll(CRegistry* registry, const std::vector<CRegistryObject*>& objects) override;
    void OnClear(CRegistry* registry, const std::vector<CRegistryObject*>& objects) override;

    // ISerializable: the manager's part of a saved game.
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    void Clear();

    void SetSystemVolume(float volume);
    void SetSoundVolume(float volume);
    void SetMusicVolume(float volume);
    float GetSystemVolume() const;
    float GetSoundVolume() const;
    float GetMusicVolume() const;

    bool Play(CSound* sound, u32 priority);
    bool Stop(CSound* sound);
    CSound* GetPlayingSound(i32 priority) const;
    void SetPlayingSound(i32 priority, CSound* sound);

    void FadeIn(CSound* sound, u32 priority, float seconds);
    void FadeOut(CSound* sound, float seconds);
    void RemoveFader(CSound* sound);
    bool ScheduleStop(CSound* sound, float delay, float fadeTime);
    bool UnscheduleStop(CSound* sound);

    bool AddTemporarySound(CSound* sound);
    bool AddLoadedSound(CSound* sound);
    bool RemoveTemporarySound(CSound* sound);
    bool RemoveLoadedSound(CSound* sound);
    bool IsLoadedSound(CSound* sound) const;
    bool IsTemporarySound(CSound* sound) const;
    void UnloadAll();
    bool ForgetSound(CSound* sound);

    // The per-frame pass: due stops, faders, progress and streaming, and
    // the deletion of temporary sounds that stopped.
    void Update();

    // The registry of sounds; a sound's registry ID is its sound ID.
    // Register and unregister sounds through RegisterSound and
    // UnregisterSound (or hold a CSoundLock around direct registry calls).
    CRegistry& GetRegistry() { return m_registry; }
    bool IsRegistered(CSound* sound) const;
    CSound* GetSound(u32 id) const;
    u32 RegisterSound(CSound* sound);
    bool UnregisterSound(CSound* sound);

    // A sound whose record was read while it was registered keeps the
    // record's ID aside until the manager's own part of the saved game has
    // been read; it is then registered again under that ID.
    void AddPendingSound(CSound* sound);
    void RemovePendingSound(CSound* sound);
    bool RegisterPendingSounds();

    CSoundUpdateThread* GetUpdateThread() const { return m_updateThread.get(); }
    CSoundChannelPool* GetChannelPool() const { return m_channelPool.get(); }
    CSoundScheduler& GetScheduler() { return m_scheduler; }
    CSoundFader* GetFader(CSound* sound) const;
    CSoundChannel* GetChannel(CSound* sound) const;
    size_t GetPlayingCount() const { return m_playing.size(); }
    size_t GetFaderCount() const { return m_faders.size(); }

private:
    struct PlayingEntry {
        CSound* sound;
        CSoundChannel* channel;
        i32 priority;
    };
    using PlayingList = std::list<PlayingEntry>;
    // A channel left to play out an ended sound's audio: it keeps the
    // sound's priority for its volume category, and the sound's own volume
    // (the sound itself may be gone).
    struct PlayingOutEntry {
        CSoundChannel* channel;
        i32 priority;
        float volume;
    };

    float CategoryVolume(i32 priority) const;
    void ApplyGain(const PlayingEntry& entry);
    void RegainCategory(bool music);
    bool StartOnChannel(CSound* sound, i32 priority);
    bool StopPlaying(CSound* sound, bool playOut);
    void UpdatePlayingOut();
    void AddFader(CSound* sound, CSoundFader* fader);
    bool LoadSounds(CStream* stream, std::set<CSound*>& target);

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    std::unique_ptr<CSoundChannelPool> m_channelPool;
    CRegistry m_registry;
    PlayingList m_playing;
    std::map<CSound*, PlayingList::iterator> m_playingIndex;
    std::array<CSound*, SOUND_PRIORITY_COUNT> m_playingSound{};
    using FaderList = std::list<std::unique_ptr<CSoundFader>>;
    FaderList m_faders;
    std::map<CSound*, FaderList::iterator> m_faderIndex;
    CSoundScheduler m_scheduler;
    std::set<CSound*> m_temporarySounds;
    std::set<CSound*> m_loadedSounds;
    std::vector<CSound*> m_stoppedSounds;
    std::set<CSound*> m_pendingSounds;
    // Channels whose sound has reached its end by its clock while they still
    // held audio: they play it out at the volume settings and go back to the
    // pool once silent, or sooner when a new sound needs a channel.
    std::vector<PlayingOutEntry> m_playingOut;
    float m_systemVolume = 0.0f;
    float m_soundVolume = 0.0f;
    float m_musicVolume = 0.0f;
    std::unique_ptr<CSoundUpdateThread> m_updateThread;
};

extern CSoundMan* g_pSoundMan;
