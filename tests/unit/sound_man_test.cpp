// The sound manager: volume categories, playing by priority with channel
// stealing, the sounds' own timing, faders and scheduled stops on real time
// (also while the game is paused), and temporary sounds.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <tinyxml.h>

#include <chrono>
#include <thread>

#include "sound/CSoundChannel.h"
#include "sound/CSoundChannelPool.h"
#include "sound/CSoundFader.h"
#include "sound/CSoundScheduler.h"
#include "sound/CSoundUpdateThread.h"
#include "support/SoundManFixture.h"

namespace {

class CountingListener : public ISoundListener {
public:
    void OnSoundDeleted(CSound*) override { ++deleted; }
    void OnVolumeChanged(CSound*, float v) override
    {
        ++volumeCalls;
        lastVolume = v;
    }
    void OnLoopChanged(CSound*, bool) override { ++loopCalls; }
    void OnProgressChanged(CSound*, float s) override
    {
        ++progressCalls;
        lastProgress = s;
    }
    int deleted = 0, volumeCalls = 0, loopCalls = 0, progressCalls = 0;
    float lastVolume = -1, lastProgress = -1;
};

using SoundManTest = SoundManFixture;

float Gain(CSoundMan& man, CSound* sound)
{
    CSoundChannel* channel = man.GetChannel(sound);
    return channel != nullptr ? channel->GetGain() : -1.0f;
}

// Stops or restarts the device's mixing. While it stands still every
// source keeps what it holds, so what the manager does with a channel that
// still sounds is seen whatever the machine's speed.
void PauseDevice(bool pause)
{
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(alcIsExtensionPresent(device, "ALC_SOFT_pause_device"));
    if (pause)
        reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"))(device);
    else
        reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device, "alcDeviceResumeSOFT"))(device);
}

// Updates the manager while the silent device plays on in real time, until
// the condition holds; false if it never does.
template <typename Condition>
bool UpdateUntil(CSoundMan& man, Condition condition)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        man.Update();
    }
    return true;
}

} // namespace

TEST_F(SoundManTest, StartsWithFullSoundAndCappedMusic)
{
    EXPECT_TRUE(m_man->IsInitialised());
    EXPECT_EQ(m_man->GetSystemVolume(), 1.0f);
    EXPECT_EQ(m_man->GetSoundVolume(), 1.0f);
    EXPECT_EQ(m_man->GetMusicVolume(), 0.55f);
    ASSERT_NE(m_man->GetChannelPool(), nullptr);
    EXPECT_EQ(m_man->GetChannelPool()->GetChannelCount(), 10u);
    EXPECT_EQ(m_man->GetChannelPool()->GetBufferSize(), 0x18000u);
    ASSERT_NE(m_man->GetUpdateThread(), nullptr);
    EXPECT_TRUE(m_man->GetUpdateThread()->IsSuspended());
}

TEST_F(SoundManTest, VolumeCategoriesClampAndRegainWhatPlays)
{
    m_man->SetMusicVolume(1.0f);
    EXPECT_EQ(m_man->GetMusicVolume(), 0.55f);
    m_man->SetSoundVolume(-1.0f);
    EXPECT_EQ(m_man->GetSoundVolume(), 0.0f);
    m_man->SetSystemVolume(2.0f);
    EXPECT_EQ(m_man->GetSystemVolume(), 1.0f);
    ALfloat listener = 0;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_EQ(listener, 1.0f);
    m_man->SetSoundVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(m_man->GetSoundVolume(), 0.0f);
    m_man->SetSoundVolume(1.0f);

    CSound* music = NewSound();
    CSound* effect = NewSound();
    CSound* odd = NewSound();
    music->SetVolume(0.5f);
    effect->SetVolume(0.5f);
    ASSERT_TRUE(m_man->Play(music, 0));
    ASSERT_TRUE(m_man->Play(effect, 3));
    ASSERT_TRUE(m_man->Play(odd, static_cast<u32>(-1)));
    EXPECT_FLOAT_EQ(Gain(*m_man, music), 0.275f);
    EXPECT_FLOAT_EQ(Gain(*m_man, effect), 0.5f);
    EXPECT_FLOAT_EQ(Gain(*m_man, odd), 1.0f);

    m_man->SetMusicVolume(0.2f);
    EXPECT_FLOAT_EQ(Gain(*m_man, music), 0.1f);
    EXPECT_FLOAT_EQ(Gain(*m_man, effect), 0.5f);
    m_man->SetSoundVolume(0.5f);
    EXPECT_FLOAT_EQ(Gain(*m_man, music), 0.1f);
    EXPECT_FLOAT_EQ(Gain(*m_man, effect), 0.25f);
    // A negative priority counts as a sound but keeps the gain it started with.
    EXPECT_FLOAT_EQ(Gain(*m_man, odd), 1.0f);

    effect->SetVolume(1.0f);
    EXPECT_FLOAT_EQ(Gain(*m_man, effect), 0.5f);
}

TEST_F(SoundManTest, PlayAndStopKeepThePlayingSoundOfEachPriority)
{
    CSound* unregistered = new CSound();
    EXPECT_FALSE(m_man->Play(unregistered, 4));
    EXPECT_FALSE(m_man->Stop(unregistered));
    delete unregistered;

    CSound* first = NewSound();
    CSound* second = NewSound();
    ASSERT_TRUE(m_man->Play(first, 4));
    CSoundChannel* channel = m_man->GetChannel(first);
    EXPECT_FALSE(m_man->Play(first, 4));
    EXPECT_EQ(m_man->GetChannel(first), channel);
    EXPECT_TRUE(first->IsPlaying());
    ASSERT_TRUE(second->Play(4));
    EXPECT_EQ(m_man->GetPlayingSound(4), second);
    EXPECT_EQ(m_man->GetPlayingSound(5), nullptr);
    EXPECT_EQ(m_man->GetPlayingSound(-1), nullptr);

    EXPECT_TRUE(first->Stop());
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_EQ(m_man->GetPlayingSound(4), second);
    EXPECT_TRUE(m_man->Stop(second));
    EXPECT_EQ(m_man->GetPlayingSound(4), nullptr);
    EXPECT_FALSE(m_man->Stop(second));
    EXPECT_EQ(m_man->GetChannelPool()->GetBusyCount(), 0u);
}

TEST_F(SoundManTest, FullPoolGivesTheOldestSoundsChannelAwayAndRefusesBelowMusic)
{
    std::vector<CSound*> sounds;
    for (int i = 0; i < 10; ++i) {
        sounds.push_back(NewSound());
        ASSERT_TRUE(m_man->Play(sounds.back(), 4));
    }
    CSoundChannel* oldest = m_man->GetChannel(sounds[0]);
    CSound* late = NewSound();
    ASSERT_TRUE(m_man->Play(late, 4));
    EXPECT_EQ(m_man->GetChannel(late), oldest);
    // The older sound still has its entry on the shared channel.
    EXPECT_EQ(m_man->GetChannel(sounds[0]), oldest);
    EXPECT_EQ(m_man->GetPlayingCount(), 11u);
    EXPECT_TRUE(m_man->Stop(sounds[0]));
    EXPECT_FALSE(oldest->IsPlaying());
    m_man->Update();
    EXPECT_FALSE(late->IsPlaying());

    m_man->Clear();
    PauseDevice(true);
    std::vector<CSound*> music;
    for (int i = 0; i < 10; ++i) {
        music.push_back(NewSound());
        ASSERT_TRUE(m_man->Play(music.back(), 0));
    }
    EXPECT_FALSE(m_man->Play(NewSound(), 4));
    // Once the music has ended, its channels playing out what they hold
    // keep no sound from playing.
    CSoundChannel* first = m_man->GetChannel(music[0]);
    Advance(5.0);
    m_man->Update();
    EXPECT_EQ(m_man->GetChannelPool()->GetBusyCount(), 10u);
    CSound* effect = NewSound();
    EXPECT_TRUE(m_man->Play(effect, 4));
    EXPECT_EQ(m_man->GetChannel(effect), first);
    EXPECT_TRUE(sim::MessageBoxes().empty());
    PauseDevice(false);
}

TEST_F(SoundManTest, ProgressRunsOnRealTimeAndEndsOrWraps)
{
    m_time->SetPaused(true);
    CSound* once = NewSound();
    CSound* looped = NewSound();
    looped->SetLoop(true);
    EXPECT_FLOAT_EQ(once->GetDuration(), 4.0f);
    once->SetProgress(3.0f);
    looped->SetProgress(3.0f);
    ASSERT_TRUE(m_man->Play(once, 2));
    ASSERT_TRUE(m_man->Play(looped, 2));

    Advance(2.0);
    m_man->Update();
    EXPECT_NEAR(looped->GetProgress(), 1.0f, 1e-4);
    EXPECT_TRUE(looped->IsPlaying());
    EXPECT_NEAR(once->GetProgress(), 5.0f, 1e-4);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_EQ(m_man->GetChannel(once), nullptr);
    EXPECT_EQ(m_man->GetPlayingCount(), 1u);

    // Moving the progress of a playing sound moves its clock too.
    looped->SetProgress(3.5f);
    Advance(0.25);
    m_man->Update();
    EXPECT_NEAR(looped->GetProgress(), 3.75f, 1e-4);
}

TEST_F(SoundManTest, SoundWithoutDataStopsInItsFirstUpdate)
{
    CSound* silent = NewSound("");
    CSound* unknown = NewSound("no such sound");
    EXPECT_EQ(unknown->GetDataID(), "");
    EXPECT_EQ(unknown->GetDuration(), 0.0f);
    ASSERT_TRUE(m_man->Play(silent, 4));
    ASSERT_TRUE(m_man->Play(unknown, 4));
    m_man->Update();
    EXPECT_FALSE(silent->IsPlaying());
    EXPECT_FALSE(unknown->IsPlaying());
    EXPECT_EQ(m_man->GetPlayingCount(), 0u);
}

TEST_F(SoundManTest, SoundPropertiesClampNotifyAndRefuse)
{
    CSound a;
    CSound b;
    EXPECT_EQ(std::stoul(b.GetName(), nullptr, 16), std::stoul(a.GetName(), nullptr, 16) + 1);
    EXPECT_EQ(a.GetProgress(), 0.0f);
    EXPECT_EQ(a.GetVolume(), 1.0f);
    EXPECT_FALSE(a.GetLoop());
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_EQ(a.GetDataID(), "");
    EXPECT_EQ(a.GetId(), -1);

    CountingListener listener;
    a.SetListener(&listener);
    a.SetVolume(1.5f);
    EXPECT_EQ(a.GetVolume(), 1.0f);
    EXPECT_EQ(listener.volumeCalls, 0);
    a.SetVolume(0.5f);
    a.SetVolume(0.5f);
    EXPECT_EQ(listener.volumeCalls, 1);
    a.SetLoop(true);
    a.SetLoop(true);
    EXPECT_EQ(listener.loopCalls, 1);

    a.SetDataID("tone4");
    ASSERT_NE(a.GetData(), nullptr);
    EXPECT_EQ(a.GetDataID(), "tone4");
    const int calls = listener.progressCalls;
    a.SetProgress(12.0f);
    EXPECT_EQ(a.GetProgress(), 4.0f);
    EXPECT_EQ(listener.lastProgress, 4.0f);
    a.SetProgress(-3.0f);
    EXPECT_EQ(a.GetProgress(), 0.0f);
    a.SetProgress(0.0f);
    EXPECT_EQ(listener.progressCalls, calls + 3);

    // Attaching the same data again changes nothing.
    a.SetProgress(2.0f);
    const int before = listener.progressCalls;
    a.SetData(a.GetData());
    EXPECT_EQ(listener.progressCalls, before);

    // "playing" is read-only.
    auto* playing = static_cast<CBoolProperty*>(a.GetProperties().FindProperty("playing"));
    ASSERT_NE(playing, nullptr);
    playing->Set(true);
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_EQ(Panics("Playing property is read-only"), 1u);

    a.SetListener(nullptr);
}

TEST_F(SoundManTest, FadesRunOnRealTimeWhileThePauseHoldsGameTime)
{
    m_time->SetPaused(true);
    CSound* in = NewSound();
    in->SetVolume(0.8f);
    m_man->FadeIn(in, 0, 2.0f);
    EXPECT_TRUE(in->IsPlaying());
    EXPECT_EQ(in->GetVolume(), 0.0f);
    ASSERT_NE(m_man->GetFader(in), nullptr);
    EXPECT_EQ(m_man->GetFader(in)->GetType(), SOUND_FADER_ASCEND);

    CSound* out = NewSound();
    out->SetVolume(0.6f);
    ASSERT_TRUE(m_man->Play(out, 3));
    m_man->FadeOut(out, 1.0f);

    const double gameTime = m_time->GetGameTime();
    Advance(0.25);
    m_man->Update();
    EXPECT_NEAR(out->GetVolume(), 0.45f, 1e-4);
    EXPECT_NEAR(Gain(*m_man, out), 0.45f, 1e-4);
    Advance(0.25);
    m_man->Update();
    EXPECT_NEAR(in->GetVolume(), 0.2f, 1e-4);
    EXPECT_NEAR(Gain(*m_man, in), 0.2f * 0.55f, 1e-4);

    Advance(0.5);
    m_man->Update();
    EXPECT_EQ(out->GetVolume(), 0.0f);
    EXPECT_FALSE(out->IsPlaying());
    EXPECT_EQ(m_man->GetFader(out), nullptr);

    Advance(1.0);
    m_man->Update();
    EXPECT_FLOAT_EQ(in->GetVolume(), 0.8f);
    EXPECT_EQ(m_man->GetFader(in), nullptr);
    EXPECT_TRUE(in->IsPlaying());
    EXPECT_EQ(m_time->GetGameTime(), gameTime);
}

TEST_F(SoundManTest, StoppingInTheMiddleOfAFadeLeavesTheVolumeReached)
{
    CSound* sound = NewSound();
    m_man->FadeIn(sound, 2, 2.0f);
    Advance(1.0);
    m_man->Update();
    EXPECT_NEAR(sound->GetVolume(), 0.5f, 1e-4);
    sound->Stop();
    Advance(0.5);
    m_man->Update();
    EXPECT_NEAR(sound->GetVolume(), 0.5f, 1e-4);
    EXPECT_EQ(m_man->GetFader(sound), nullptr);
}

TEST_F(SoundManTest, FadeTimesAtTheThreshold)
{
    CSound* sound = NewSound();
    m_man->FadeIn(sound, 4, 0.00005f);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(m_man->GetFaderCount(), 0u);

    sound->SetVolume(0.7f);
    ASSERT_TRUE(m_man->Play(sound, 4));
    m_man->FadeIn(sound, 4, 0.0002f);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(sound->GetVolume(), 0.0f);
    EXPECT_EQ(m_man->GetFaderCount(), 1u);

    // A fade-out of a silent sound only drops its fader.
    CSound* quiet = NewSound();
    m_man->FadeIn(quiet, 4, 1.0f);
    quiet->Stop();
    m_man->FadeOut(quiet, 1.0f);
    EXPECT_EQ(m_man->GetFader(quiet), nullptr);
    EXPECT_FALSE(quiet->IsPlaying());
}

TEST_F(SoundManTest, ScheduledStopsFadeOrStopInTheOrderScheduled)
{
    CSound* now = NewSound();
    CSound* fades = NewSound();
    CSound* later = NewSound();
    CSound* idle = NewSound();
    for (CSound* s : {now, fades, later})
        ASSERT_TRUE(m_man->Play(s, 3));

    EXPECT_TRUE(m_man->ScheduleStop(now, 0.0f, 0.0001f));
    EXPECT_FALSE(m_man->ScheduleStop(now, 5.0f, 0.0f));
    EXPECT_TRUE(m_man->ScheduleStop(fades, -1.0f, 0.0002f));
    EXPECT_TRUE(m_man->ScheduleStop(later, 1.0f, 0.0f));
    EXPECT_TRUE(m_man->ScheduleStop(idle, 0.5f, 0.0f));
    CSound unregistered;
    EXPECT_FALSE(m_man->ScheduleStop(&unregistered, 1.0f, 0.0f));

    m_man->Update();
    EXPECT_FALSE(now->IsPlaying());
    EXPECT_TRUE(fades->IsPlaying());
    ASSERT_NE(m_man->GetFader(fades), nullptr);
    EXPECT_EQ(m_man->GetFader(fades)->GetType(), SOUND_FADER_DESCEND);
    EXPECT_TRUE(later->IsPlaying());
    // The idle sound's stop is dropped, not kept for a later start.
    EXPECT_FALSE(m_man->GetScheduler().IsScheduled(idle));
    EXPECT_EQ(m_man->GetScheduler().GetCount(), 1u);

    Advance(1.0);
    m_man->Update();
    EXPECT_FALSE(later->IsPlaying());
    EXPECT_FALSE(fades->IsPlaying());
    EXPECT_EQ(m_man->GetScheduler().GetCount(), 0u);

    EXPECT_TRUE(m_man->ScheduleStop(later, 1.0f, 0.0f));
    EXPECT_TRUE(m_man->UnscheduleStop(later));
    EXPECT_FALSE(m_man->UnscheduleStop(later));
}

TEST_F(SoundManTest, TemporarySoundsAreDeletedOnceTheyStop)
{
    CSound* ended = NewTemporarySound("short");
    const u32 id = static_cast<u32>(ended->GetId());
    ASSERT_TRUE(m_man->Play(ended, 4));
    EXPECT_FALSE(m_man->AddTemporarySound(ended));
    Advance(1.0);
    m_man->Update();
    EXPECT_EQ(m_man->GetSound(id), nullptr);
    EXPECT_EQ(m_man->GetPlayingCount(), 0u);
    // Its ID is given again.
    CSound* next = NewSound();
    EXPECT_EQ(static_cast<u32>(next->GetId()), id);

    // Stopped and started again before the update: still deleted.
    CSound* restarted = NewTemporarySound();
    const u32 restartedId = static_cast<u32>(restarted->GetId());
    ASSERT_TRUE(m_man->Play(restarted, 4));
    ASSERT_TRUE(m_man->Stop(restarted));
    ASSERT_TRUE(m_man->Play(restarted, 4));
    m_man->Update();
    EXPECT_EQ(m_man->GetSound(restartedId), nullptr);
    EXPECT_EQ(m_man->GetPlayingCount(), 0u);
    // The first sound's channel plays out what it held; then the pool has
    // every channel back.
    EXPECT_TRUE(UpdateUntil(*m_man, [&] { return m_man->GetChannelPool()->GetBusyCount() == 0; }));
}

TEST_F(SoundManTest, AnEndedSoundsChannelPlaysOutWhatItHolds)
{
    // 1.5 s of 44.1 kHz stereo: nearly three buffers, so the stream is
    // refilled while it plays out.
    const u32 streamBytes = 264600;
    WriteWav("stream.wav", 2, 44100, 16, streamBytes);
    std::ofstream(m_dir / "sounds.xml") << "<SOUNDS>"
                                           "<SOUND ID=\"tone4\" path=\"tone4.wav\"/>"
                                           "<SOUND ID=\"stream\" path=\"stream.wav\"/>"
                                           "</SOUNDS>";
    ASSERT_TRUE(m_dataMan->Init());

    PauseDevice(true);
    CSound* whole = NewSound("tone4");
    whole->SetProgress(3.5f);
    whole->SetVolume(0.5f);
    CSound* stream = NewSound("stream");
    stream->SetVolume(0.5f);
    ASSERT_TRUE(m_man->Play(whole, 3));
    ASSERT_TRUE(m_man->Play(stream, 0));
    CSoundChannel* wholeChannel = m_man->GetChannel(whole);
    CSoundChannel* streamChannel = m_man->GetChannel(stream);
    ASSERT_TRUE(streamChannel->IsStreaming());

    // Their clocks reach the end while the device stands still: the sounds
    // end as scripts see them, and their channels keep what they hold.
    Advance(2.0);
    m_man->Update();
    EXPECT_FALSE(whole->IsPlaying());
    EXPECT_FALSE(stream->IsPlaying());
    EXPECT_NEAR(whole->GetProgress(), 5.5f, 1e-4);
    EXPECT_NEAR(stream->GetProgress(), 2.0f, 1e-4);
    EXPECT_EQ(m_man->GetChannel(whole), nullptr);
    EXPECT_EQ(m_man->GetChannel(stream), nullptr);
    EXPECT_EQ(m_man->GetPlayingCount(), 0u);
    EXPECT_EQ(m_man->GetPlayingSound(0), nullptr);
    EXPECT_EQ(m_man->GetPlayingSound(3), nullptr);
    for (CSoundChannel* channel : {wholeChannel, streamChannel}) {
        EXPECT_TRUE(m_man->GetChannelPool()->IsBusy(channel));
        EXPECT_EQ(channel->GetState(), AL_PLAYING);
    }

    // What still plays out is heard, so it follows the volume settings of
    // the category it played in.
    m_man->SetMusicVolume(0.2f);
    EXPECT_FLOAT_EQ(streamChannel->GetGain(), 0.1f);
    EXPECT_FLOAT_EQ(wholeChannel->GetGain(), 0.5f);
    m_man->SetSoundVolume(0.4f);
    EXPECT_FLOAT_EQ(wholeChannel->GetGain(), 0.2f);
    EXPECT_FLOAT_EQ(streamChannel->GetGain(), 0.1f);

    // Once the device plays, the stream is refilled up to the end of its
    // data, and each channel goes back to the pool when it falls silent:
    // the device mixes in real time, so not before its audio has lasted
    // (0.5 s left of the whole sound, 1.5 s of the stream).
    const auto resumed = std::chrono::steady_clock::now();
    PauseDevice(false);
    double wholeBack = -1.0;
    double streamBack = -1.0;
    EXPECT_TRUE(UpdateUntil(*m_man, [&] {
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - resumed).count();
        for (auto [channel, back] : {std::pair{wholeChannel, &wholeBack}, std::pair{streamChannel, &streamBack}}) {
            if (*back < 0.0 && !m_man->GetChannelPool()->IsBusy(channel))
                *back = now;
        }
        return m_man->GetChannelPool()->GetBusyCount() == 0;
    }));
    EXPECT_EQ(streamChannel->GetDataPosition(), streamBytes);
    EXPECT_GE(wholeBack, 0.45);
    EXPECT_GE(streamBack, 1.45);
}

TEST_F(SoundManTest, ATakenChannelServesItsNewSoundAlone)
{
    PauseDevice(true);

    // In a full pool, a channel playing out an ended sound is the first a
    // new sound takes, before older sounds that still play and whatever the
    // ended sound's priority; the new sound keeps it, also once its own
    // audio is over.
    std::vector<CSound*> older;
    for (int i = 0; i < 9; ++i) {
        older.push_back(NewSound());
        ASSERT_TRUE(m_man->Play(older.back(), 4));
    }
    CSound* ended = NewSound();
    ended->SetProgress(3.5f);
    ASSERT_TRUE(m_man->Play(ended, 0));
    CSoundChannel* channel = m_man->GetChannel(ended);
    Advance(1.0);
    m_man->Update();
    ASSERT_FALSE(ended->IsPlaying());
    ASSERT_TRUE(m_man->GetChannelPool()->IsBusy(channel));
    CSound* late = NewSound("short");
    ASSERT_TRUE(m_man->Play(late, 4));
    ASSERT_EQ(m_man->GetChannel(late), channel);
    for (CSound* sound : older)
        EXPECT_NE(m_man->GetChannel(sound), channel);
    PauseDevice(false);
    EXPECT_TRUE(UpdateUntil(*m_man, [&] { return channel->GetState() != AL_PLAYING; }));
    m_man->Update();
    EXPECT_TRUE(late->IsPlaying());
    EXPECT_EQ(m_man->GetChannel(late), channel);
    EXPECT_TRUE(m_man->GetChannelPool()->IsBusy(channel));

    // A channel that an older sound still names when it reaches its end
    // stops, so the sound that took it stops in the next update.
    m_man->Clear();
    PauseDevice(true);
    std::vector<CSound*> full;
    full.push_back(NewSound("short"));
    ASSERT_TRUE(m_man->Play(full.back(), 4));
    for (int i = 1; i < 10; ++i) {
        full.push_back(NewSound());
        ASSERT_TRUE(m_man->Play(full.back(), 4));
    }
    CSound* taker = NewSound();
    ASSERT_TRUE(m_man->Play(taker, 4));
    CSoundChannel* shared = m_man->GetChannel(taker);
    ASSERT_EQ(m_man->GetChannel(full[0]), shared);
    Advance(1.0);
    m_man->Update();
    EXPECT_FALSE(full[0]->IsPlaying());
    EXPECT_FALSE(shared->IsPlaying());
    m_man->Update();
    EXPECT_FALSE(taker->IsPlaying());
    EXPECT_EQ(m_man->GetChannelPool()->GetBusyCount(), 9u);
    PauseDevice(false);
}

TEST_F(SoundManTest, ASoundLeavingTheRegistryLeavesNoTrace)
{
    CSound* sound = NewSound();
    ASSERT_TRUE(m_man->Play(sound, 1));
    m_man->FadeOut(sound, 3.0f);
    m_man->ScheduleStop(sound, 2.0f, 0.0f);
    ASSERT_TRUE(m_man->Stop(sound));
    ASSERT_TRUE(m_man->Play(sound, 1));
    EXPECT_TRUE(m_man->AddLoadedSound(sound));
    EXPECT_TRUE(m_man->RemoveLoadedSound(sound));

    // Destroying it unregisters it and drops its entry, fader and stop.
    m_sounds.clear();
    EXPECT_EQ(m_man->GetPlayingCount(), 0u);
    EXPECT_EQ(m_man->GetFaderCount(), 0u);
    EXPECT_EQ(m_man->GetScheduler().GetCount(), 0u);
    EXPECT_EQ(m_man->GetPlayingSound(1), nullptr);
    EXPECT_EQ(m_man->GetRegistry().GetCount(), 0u);
    EXPECT_EQ(m_man->GetChannelPool()->GetBusyCount(), 0u);
    m_man->Update();
}

TEST_F(SoundManTest, UnloadAllAndClearDeleteOwnedSoundsOnly)
{
    CSound* owned = new CSound();
    m_man->RegisterSound(owned);
    ASSERT_TRUE(m_man->AddLoadedSound(owned));
    EXPECT_TRUE(m_man->IsLoadedSound(owned));
    CSound* external = NewSound();
    ASSERT_TRUE(m_man->Play(external, 2));
    m_man->UnloadAll();
    EXPECT_EQ(m_man->GetRegistry().GetCount(), 1u);

    NewTemporarySound();
    m_man->Clear();
    EXPECT_EQ(m_man->GetRegistry().GetCount(), 0u);
    EXPECT_EQ(external->GetId(), -1);
    EXPECT_EQ(external->GetListener(), nullptr);
    EXPECT_EQ(m_man->GetPlayingCount(), 0u);
    EXPECT_EQ(m_man->GetChannelPool()->GetBusyCount(), 0u);
}

TEST_F(SoundManTest, SoundReadsItsElementAndAttachesTheNamedData)
{
    TiXmlDocument document;
    document.Parse("<SOUND volume=\"0.25\" loop=\"1\" progress=\"2.5\" data=\"tone4\"/>");
    ASSERT_FALSE(document.Error());
    CSound* sound = NewSound("");
    EXPECT_TRUE(sound->LoadXml(document.RootElement()));
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.25f);
    EXPECT_TRUE(sound->GetLoop());
    EXPECT_FLOAT_EQ(sound->GetProgress(), 2.5f);
    EXPECT_EQ(sound->GetDataID(), "tone4");
    ASSERT_NE(sound->GetData(), nullptr);
    EXPECT_FLOAT_EQ(sound->GetDuration(), 4.0f);

    // An element without attributes gives the defaults; an unknown ID no data.
    TiXmlDocument plain;
    plain.Parse("<SOUND data=\"missing\"/>");
    EXPECT_TRUE(sound->LoadXml(plain.RootElement()));
    EXPECT_EQ(sound->GetVolume(), 1.0f);
    EXPECT_FALSE(sound->GetLoop());
    EXPECT_EQ(sound->GetData(), nullptr);
    EXPECT_EQ(sound->GetDataID(), "");
    EXPECT_EQ(sound->GetDuration(), 0.0f);
}
