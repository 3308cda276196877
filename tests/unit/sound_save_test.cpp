// The sound manager's part of a saved game: a full round trip, damaged and
// cut records, and the sounds of scene objects, which are read before the
// manager's part and must end up under their saved IDs.
#include "core/CMemoryStream.h"
#include "sound/CSoundAscendFader.h"
#include "sound/CSoundChannel.h"
#include "sound/CSoundChannelPool.h"
#include "sound/CSoundDescendFader.h"
#include "sound/CSoundFader.h"
#include "sound/CSoundScheduler.h"
#include "support/SoundManFixture.h"

namespace {

class SoundSaveTest : public SoundManFixture {
protected:
    // Saves the manager into a growable memory stream and copies the bytes out, since the stream
    // is local and its buffer ends with this call. A failed Save is reported through EXPECT_TRUE
    // while the bytes are still returned, so the test goes on.
    std::vector<u8> SaveManager()
    {
        CMemoryStream stream(nullptr, 0, 1024);
        EXPECT_TRUE(m_man->Save(&stream));
        return std::vector<u8>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
    }
    // Wraps the given bytes in a memory stream and loads the manager from it. The stream lasts
    // only for this call, so the bytes must stay alive until Load returns.
    bool LoadManager(const std::vector<u8>& bytes)
    {
        CMemoryStream stream(bytes.data(), static_cast<u32>(bytes.size()), 1024);
        return m_man->Load(&stream);
    }
    CSound* Find(u32 id) { return m_man->GetSound(id); }
};

// Writes the little-endian bytes of a value.
template <typename T>
void Put(std::vector<u8>& out, T value)
{
    // Copies the value's object bytes in memory order. The layout therefore follows the host, and
    // every hand-built record below depends on this helper matching what the Save methods write.
    const u8* bytes = reinterpret_cast<const u8*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

} // namespace

// Builds state of each kind the manager saves: a looped loaded sound on channel 0 with a scheduled
// stop, a fading temporary sound on channel 3, a temporary sound stopped before the save, and the
// three volumes. It then checks that each one comes back after a load.
TEST_F(SoundSaveTest, RoundTripKeepsSoundsEntriesFadersStopsAndVolumes)
{
    m_man->SetSoundVolume(0.8f);
    m_man->SetMusicVolume(0.3f);
    m_man->SetSystemVolume(0.9f);

    CSound* music = new CSound();
    music->SetDataID("long");
    music->SetLoop(true);
    m_man->RegisterSound(music);
    m_man->AddLoadedSound(music);
    // Channel 0 here and channel 3 below are the keys that GetPlayingSound must return the
    // reloaded sounds under.
    ASSERT_TRUE(m_man->Play(music, 0));

    CSound* effect = NewTemporarySound("tone4");
    effect->SetVolume(0.5f);
    ASSERT_TRUE(m_man->Play(effect, 3));
    // The fade-out and the scheduled stop are still running at save time, because only one second
    // passes before the save.
    m_man->FadeOut(effect, 2.0f);
    ASSERT_TRUE(m_man->ScheduleStop(music, 5.0f, 1.0f));

    // This sound is played and then stopped at once, so the update after Advance(1.0) removes it
    // before anything is saved.
    CSound* stopped = NewTemporarySound("short");
    ASSERT_TRUE(m_man->Play(stopped, 4));
    ASSERT_TRUE(m_man->Stop(stopped));

    Advance(1.0);
    m_man->Update();
    // The stopped temporary sound went in that update; make another one
    // that is stopped when the game is saved.
    CSound* pending = NewTemporarySound("short");
    ASSERT_TRUE(m_man->Play(pending, 4));
    ASSERT_TRUE(m_man->Stop(pending));

    // The IDs are read before the save because the reloaded sounds are new objects, found only by
    // these IDs.
    const u32 musicId = static_cast<u32>(music->GetId());
    const u32 effectId = static_cast<u32>(effect->GetId());
    const u32 pendingId = static_cast<u32>(pending->GetId());
    // The volume is read after the update, not taken from the 0.5 that was set, because the
    // running fade-out may already have changed it.
    const float effectVolume = effect->GetVolume();
    const std::vector<u8> saved = SaveManager();

    ASSERT_TRUE(LoadManager(saved));
    // An empty message-box list shows that the load reported nothing to the player.
    EXPECT_TRUE(sim::MessageBoxes().empty());

    CSound* music2 = Find(musicId);
    CSound* effect2 = Find(effectId);
    CSound* pending2 = Find(pendingId);
    ASSERT_TRUE(music2 && effect2 && pending2);
    EXPECT_TRUE(m_man->IsLoadedSound(music2));
    EXPECT_TRUE(m_man->IsTemporarySound(effect2));
    EXPECT_TRUE(music2->GetLoop());
    EXPECT_EQ(music2->GetDataID(), "long");
    // The duration is not set anywhere in this test, so a value of 8 shows that the reloaded sound
    // found its "long" data again.
    EXPECT_FLOAT_EQ(music2->GetDuration(), 8.0f);
    EXPECT_TRUE(music2->IsPlaying());
    EXPECT_TRUE(effect2->IsPlaying());
    EXPECT_FLOAT_EQ(effect2->GetVolume(), effectVolume);
    EXPECT_EQ(m_man->GetPlayingSound(0), music2);
    EXPECT_EQ(m_man->GetPlayingSound(3), effect2);
    // Exactly two sounds play: the stopped sound that is still pending counts as found, but not as
    // playing.
    EXPECT_EQ(m_man->GetPlayingCount(), 2u);
    ASSERT_NE(m_man->GetFader(effect2), nullptr);
    EXPECT_EQ(m_man->GetFader(effect2)->GetType(), SOUND_FADER_DESCEND);
    EXPECT_TRUE(m_man->GetFader(effect2)->IsActive());
    EXPECT_TRUE(m_man->GetScheduler().IsScheduled(music2));
    EXPECT_FLOAT_EQ(m_man->GetSoundVolume(), 0.8f);
    EXPECT_FLOAT_EQ(m_man->GetMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(m_man->GetSystemVolume(), 0.9f);
    // The channel gain is the sound's own volume scaled by the manager's sound volume of 0.8. With
    // an unchanged 0.5 this would be 0.4.
    EXPECT_FLOAT_EQ(m_man->GetChannel(effect2)->GetGain(), effectVolume * 0.8f);

    // The progress runs on from the saved clock, and the stopped temporary
    // sound goes in the next update.
    Advance(0.5);
    m_man->Update();
    // The music started at time 0. One second passed before the save and half a second after the
    // load, so the progress is 1.0 + 0.5 = 1.5. This shows that the saved clock carries on.
    EXPECT_NEAR(music2->GetProgress(), 1.5f, 1e-3);
    EXPECT_EQ(Find(pendingId), nullptr);

    // Saving again after the same load gives a record of the same size.
    ASSERT_TRUE(LoadManager(saved));
    EXPECT_EQ(SaveManager().size(), saved.size());
}

// The sound carries a fade-in and a scheduled stop at save time, so the record holds a fader entry
// and a scheduler entry as well as the sound and playing entries.
TEST_F(SoundSaveTest, EveryCutOfTheRecordFailsCleanly)
{
    CSound* music = new CSound();
    music->SetDataID("tone4");
    m_man->RegisterSound(music);
    m_man->AddLoadedSound(music);
    ASSERT_TRUE(m_man->Play(music, 0));
    m_man->FadeIn(music, 0, 3.0f);
    ASSERT_TRUE(m_man->ScheduleStop(music, 5.0f, 1.0f));
    const std::vector<u8> saved = SaveManager();

    // Every prefix from 0 bytes up to one byte short of the full record must fail to load,
    // whichever field the cut falls in.
    for (size_t cut = 0; cut < saved.size(); ++cut) {
        const std::vector<u8> part(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(LoadManager(part)) << "cut at " << cut;
    }
    // After all the failed loads, the full record still loads to exactly one playing sound and one
    // fader. This shows that failed loads leave nothing behind that adds to the next one.
    ASSERT_TRUE(LoadManager(saved));
    EXPECT_EQ(m_man->GetPlayingCount(), 1u);
    EXPECT_EQ(m_man->GetFaderCount(), 1u);
}

// Hand-builds manager records around the saved bytes of one real sound with ID 0. Each part
// (playing entries, faders, scheduled stops) can be swapped out, so one fault at a time is fed to
// Load.
TEST_F(SoundSaveTest, DamagedRecordsNeverLeaveASoundTwiceInALIst)
{
    // One loaded sound with ID 0, playing.
    CSound* sound = new CSound();
    sound->SetDataID("tone4");
    m_man->RegisterSound(sound);
    m_man->AddLoadedSound(sound);
    ASSERT_TRUE(m_man->Play(sound, 2));
    std::vector<u8> sounds;
    {
        CMemoryStream stream(nullptr, 0, 1024);
        // Only the sound's own record is taken from a real Save; every other field of the manager
        // record below is written by hand.
        ASSERT_TRUE(sound->Save(&stream));
        sounds.assign(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
    }
    // Field order as written here: the sound count and sound records, the temporary count, the
    // count of stopped IDs, the playing entries, the faders, the scheduled stops, and three
    // closing floats.
    auto record = [&](auto&& playing, auto&& faders, auto&& scheduler) {
        std::vector<u8> out;
        Put<u32>(out, 1);
        out.insert(out.end(), sounds.begin(), sounds.end());
        Put<u32>(out, 0); // temporary sounds
        Put<u32>(out, 0); // stopped IDs
        playing(out);
        faders(out);
        scheduler(out);
        // These are the three floats that end the record; the round-trip test saves the three
        // volumes in this place.
        Put<float>(out, 1.0f);
        Put<float>(out, 1.0f);
        Put<float>(out, 0.5f);
        return out;
    };
    auto noFaders = [](std::vector<u8>& out) { Put<u32>(out, 0); };
    auto noStops = [](std::vector<u8>& out) { Put<u32>(out, 0); };
    // Each playing entry is a u32 sound ID followed by an i32 channel. Both entries name sound 0,
    // once on channel 2 and once on channel 4.
    auto twoEntries = [](std::vector<u8>& out) {
        Put<u32>(out, 2);
        Put<u32>(out, 0);
        Put<i32>(out, 2);
        Put<u32>(out, 0);
        Put<i32>(out, 4);
    };
    auto noEntries = [](std::vector<u8>& out) { Put<u32>(out, 0); };
    // The fader type is written twice: once before the sound ID for the manager, and once as the
    // start of the fader's own record. That own record is 17 bytes for a descend fader and 21
    // bytes for an ascend fader, matching the sizes checked in FaderRecordsKeepTheirType.
    auto fader = [](std::vector<u8>& out, u32 type, u32 id) {
        Put<u32>(out, type);
        Put<u32>(out, id);
        Put<u32>(out, type);
        Put<float>(out, 1.0f);
        Put<float>(out, 1.0f);
        Put<float>(out, 0.0f);
        Put<u8>(out, 1);
        if (type == SOUND_FADER_ASCEND)
            Put<u32>(out, 1);
    };

    // Listed twice as playing: plays once.
    ASSERT_TRUE(LoadManager(record(twoEntries, noFaders, noStops)));
    // The first entry wins: the sound plays on channel 2 only, and channel 4 stays empty. One busy
    // pool channel confirms that no second channel was taken.
    EXPECT_EQ(m_man->GetPlayingCount(), 1u);
    EXPECT_EQ(m_man->GetChannelPool()->GetBusyCount(), 1u);
    EXPECT_EQ(m_man->GetPlayingSound(2), Find(0));
    EXPECT_EQ(m_man->GetPlayingSound(4), nullptr);

    // Two faders for one sound, a fader of an unknown sound or of an unknown
    // type, two scheduled stops for one sound, or one of an unknown sound.
    const std::vector<std::vector<u8>> bad = {
        record(
            noEntries,
            [&](std::vector<u8>& out) {
                // Two faders name the same sound 0. The first is a descend fader and the second an
                // ascend fader.
                Put<u32>(out, 2);
                fader(out, SOUND_FADER_DESCEND, 0);
                fader(out, SOUND_FADER_ASCEND, 0);
            },
            noStops),
        record(
            noEntries,
            [&](std::vector<u8>& out) {
                Put<u32>(out, 1);
                // ID 7 is not among the saved sounds, which hold only ID 0.
                fader(out, SOUND_FADER_DESCEND, 7);
            },
            noStops),
        record(
            noEntries,
            [&](std::vector<u8>& out) {
                Put<u32>(out, 1);
                // Type 3 is one of the tags CreateSoundFader refuses, as FaderRecordsKeepTheirType
                // checks.
                fader(out, 3, 0);
            },
            noStops),
        record(noEntries, noFaders,
            [](std::vector<u8>& out) {
                // Each scheduled stop is a u32 sound ID and two floats; both entries here name
                // sound 0.
                Put<u32>(out, 2);
                for (int i = 0; i < 2; ++i) {
                    Put<u32>(out, 0);
                    Put<float>(out, 9.0f);
                    Put<float>(out, 0.0f);
                }
            }),
        record(noEntries, noFaders,
            [](std::vector<u8>& out) {
                Put<u32>(out, 1);
                // ID 5 is not among the saved sounds.
                Put<u32>(out, 5);
                Put<float>(out, 9.0f);
                Put<float>(out, 0.0f);
            }),
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        EXPECT_FALSE(LoadManager(bad[i])) << "case " << i;
        // A load that fails partway may keep what it read before the fault, but never a second
        // fader or a second stop for the one sound.
        EXPECT_LE(m_man->GetFaderCount(), 1u);
        EXPECT_LE(m_man->GetScheduler().GetCount(), 1u);
        // Nothing dangles once the sound goes.
        m_man->Clear();
        // This update runs after Clear has removed the sound, so it would reach any fader or stop
        // left pointing at that sound.
        m_man->Update();
    }

    // A saved sound under an ID that no registry can hold fails the load.
    std::vector<u8> huge = record(noEntries, noFaders, noStops);
    // Bytes 4 to 7 follow the u32 sound count, so they replace the first four bytes of the sound's
    // own record, written byte by byte in little-endian order.
    huge[4] = 0xFE;
    huge[5] = 0xFF;
    huge[6] = 0xFF;
    huge[7] = 0xFF;
    EXPECT_FALSE(LoadManager(huge));
}

// Scene objects own their sounds and restore them before the manager's part is loaded. The manager
// must then place each one under the ID it had when saved, even if that ID was taken in between.
TEST_F(SoundSaveTest, SoundsOfSceneObjectsReturnUnderTheirSavedIds)
{
    // Before saving: a scene object's sound with ID 0 (made first) and a
    // script-loaded sound with ID 1.
    auto objectSound = std::make_unique<CSound>();
    objectSound->SetDataID("tone4");
    m_man->RegisterSound(objectSound.get());
    CSound* loaded = new CSound();
    loaded->SetDataID("short");
    m_man->RegisterSound(loaded);
    m_man->AddLoadedSound(loaded);
    ASSERT_TRUE(m_man->Play(objectSound.get(), 2));
    ASSERT_EQ(objectSound->GetId(), 0);
    ASSERT_EQ(loaded->GetId(), 1);

    CMemoryStream objectRecord(nullptr, 0, 1024);
    // The object's record is kept apart from the manager's record, as a scene object's own save
    // would be, and it holds the sound's ID of 0.
    ASSERT_TRUE(objectSound->Serialize(&objectRecord));
    const std::vector<u8> managerRecord = SaveManager();

    // Loading: the old scene goes, and the new scene object registers its
    // sound at once, under whatever ID is free.
    objectSound.reset();
    // After the clear, the next registrations take IDs 0 and 1, so the new object's sound is given
    // 1 instead of its saved 0.
    m_man->Clear();
    CSound* other = NewSound("short");
    auto newObjectSound = std::make_unique<CSound>();
    m_man->RegisterSound(newObjectSound.get());
    EXPECT_EQ(other->GetId(), 0);
    EXPECT_EQ(newObjectSound->GetId(), 1);

    objectRecord.Seek(0, 0);
    // Deserialize takes the saved ID 0 from the record and takes the sound out of the registry, so
    // the manager's load can later place it under that ID.
    ASSERT_TRUE(newObjectSound->Deserialize(&objectRecord));
    EXPECT_FALSE(m_man->IsRegistered(newObjectSound.get()));
    EXPECT_EQ(newObjectSound->GetId(), 0);
    // The manager record also holds loaded sound 1 and a playing entry for ID 0. The load must
    // match that entry to the object's sound and not make a new one.
    ASSERT_TRUE(LoadManager(managerRecord));

    EXPECT_EQ(m_man->GetSound(0), newObjectSound.get());
    EXPECT_EQ(newObjectSound->GetListener(), m_man.get());
    EXPECT_TRUE(newObjectSound->IsPlaying());
    EXPECT_EQ(m_man->GetPlayingCount(), 1u);
    CSound* loaded2 = m_man->GetSound(1);
    ASSERT_NE(loaded2, nullptr);
    EXPECT_TRUE(m_man->IsLoadedSound(loaded2));
    // The sound of the old registry (cleared by the load) is unregistered.
    EXPECT_EQ(other->GetId(), -1);
    EXPECT_TRUE(sim::MessageBoxes().empty());

    // Destroying the object's sound later leaves the registry consistent.
    newObjectSound.reset();
    // Destroying the object's sound empties slot 0, and the registry count drops to 1, so only the
    // loaded sound remains.
    EXPECT_EQ(m_man->GetSound(0), nullptr);
    EXPECT_EQ(m_man->GetRegistry().GetCount(), 1u);
}

// The loaded sound holds ID 0 in the manager record, and the object's record claims the same ID.
// The load must fail instead of letting two sounds share one ID.
TEST_F(SoundSaveTest, AnObjectSoundWhoseSavedIdIsTakenFailsTheLoad)
{
    CSound* loaded = new CSound();
    m_man->RegisterSound(loaded);
    m_man->AddLoadedSound(loaded); // ID 0
    const std::vector<u8> managerRecord = SaveManager();

    auto objectSound = std::make_unique<CSound>();
    m_man->RegisterSound(objectSound.get());
    // The object record is built by hand as an i32 ID, a u32 and three floats. Deserialize accepts
    // it, so only the clash with the manager record can make the load fail.
    CMemoryStream record(nullptr, 0, 64);
    std::vector<u8> bytes;
    Put<i32>(bytes, 0); // claims the loaded sound's ID
    Put<u32>(bytes, 0);
    Put<float>(bytes, 0.0f);
    Put<float>(bytes, 0.0f);
    Put<float>(bytes, 0.0f);
    record.Write(bytes.data(), static_cast<u32>(bytes.size()));
    record.Seek(0, 0);
    ASSERT_TRUE(objectSound->Deserialize(&record));
    // The failed load leaves the object's sound unregistered. The reset and the update after it
    // therefore find no registry slot pointing at the destroyed sound.
    EXPECT_FALSE(LoadManager(managerRecord));
    EXPECT_FALSE(m_man->IsRegistered(objectSound.get()));
    objectSound.reset();
    m_man->Update();
}

TEST_F(SoundSaveTest, FaderRecordsKeepTheirType)
{
    CSound* sound = NewSound();
    // Tags 0 and 3 give no fader, so the manager's load has no object to read such a record into.
    EXPECT_EQ(CreateSoundFader(0, sound), nullptr);
    EXPECT_EQ(CreateSoundFader(3, sound), nullptr);

    CSoundDescendFader descend(sound, 2.0f, 0.6f);
    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(descend.Save(&stream));
    // 17 bytes match the shape built by hand in the damaged-records test: a u32 type, three floats
    // and one byte.
    EXPECT_EQ(stream.GetSize(), 17u);
    stream.Seek(0, 0);
    std::unique_ptr<CSoundFader> ascend(CreateSoundFader(SOUND_FADER_ASCEND, sound));
    // The descend fader's own record starts with its type, so an ascend fader refuses to read it.
    EXPECT_FALSE(ascend->Load(&stream));
    stream.Seek(0, 0);
    std::unique_ptr<CSoundFader> copy(CreateSoundFader(SOUND_FADER_DESCEND, sound));
    ASSERT_TRUE(copy->Load(&stream));
    EXPECT_EQ(copy->GetDuration(), 2.0f);
    EXPECT_EQ(copy->GetVolume(), 0.6f);
    // The source fader was built and saved but never started, and the loaded copy keeps it
    // inactive.
    EXPECT_FALSE(copy->IsActive());

    CSoundAscendFader up(sound, 1.0f, 0.5f, 3);
    CMemoryStream upStream(nullptr, 0, 64);
    ASSERT_TRUE(up.Save(&upStream));
    // Four bytes more than the descend record: the same 17 bytes followed by a u32 priority.
    EXPECT_EQ(upStream.GetSize(), 21u);
    upStream.Seek(0, 0);
    std::unique_ptr<CSoundFader> upCopy(CreateSoundFader(SOUND_FADER_ASCEND, sound));
    ASSERT_TRUE(upCopy->Load(&upStream));
    // The cast holds because the factory was asked for an ascend fader. The priority 3 comes back
    // from the extra field.
    EXPECT_EQ(static_cast<CSoundAscendFader*>(upCopy.get())->GetPriority(), 3u);
}
