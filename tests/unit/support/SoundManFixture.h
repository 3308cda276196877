#pragma once
// A sound manager on OpenAL Soft's silent backend, a game clock that tests
// move by hand, and a sound list of generated WAV files:
//   "tone4"  4 s, mono 16-bit, 8000 Hz (64000 bytes: one buffer)
//   "long"   8 s, mono 16-bit, 8000 Hz (128000 bytes: streamed)
//   "short"  0.5 s, mono 8-bit, 8000 Hz
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/CFileSystemSource.h"
#include "core/CStore.h"
#include "core/CTimeMan.h"
#include "platform/win32/Simulation.h"
#include "render/CSoundDataMan.h"
#include "sound/CSound.h"
#include "sound/CSoundMan.h"
#include "support/SoundTestUtil.h"

class SoundManFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        sim::ClearMessageBoxes();
        soundtest::UseSilentOpenAL();

        m_dir = std::filesystem::temp_directory_path()
            / ("sound_test_" + std::to_string(getpid()) + "_" + std::to_string(s_counter++));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        WriteWav("tone4.wav", 1, 8000, 16, 64000);
        WriteWav("long.wav", 1, 8000, 16, 128000);
        WriteWav("short.wav", 1, 8000, 8, 4000);
        std::ofstream(m_dir / "sounds.xml") << "<SOUNDS>"
                                               "<SOUND ID=\"tone4\" path=\"tone4.wav\"/>"
                                               "<SOUND ID=\"long\" path=\"long.wav\"/>"
                                               "<SOUND ID=\"short\" path=\"short.wav\"/>"
                                               "</SOUNDS>";
        m_store = std::make_unique<CStore>();
        m_store->AddSource(new CFileSystemSource(m_dir.string()));
        g_pStore = m_store.get();

        m_time = std::make_unique<CTimeMan>();
        ASSERT_TRUE(m_time->Init());
        g_pTimeMan = m_time.get();
        m_time->Update();

        m_dataMan = std::make_unique<CSoundDataMan>();
        ASSERT_TRUE(m_dataMan->Init());
        g_pSoundDataMan = m_dataMan.get();

        m_man = std::make_unique<CSoundMan>();
        g_pSoundMan = m_man.get();
        ASSERT_TRUE(m_man->Init());
    }

    void TearDown() override
    {
        m_sounds.clear();
        m_man.reset();
        g_pSoundMan = nullptr;
        m_dataMan.reset();
        g_pSoundDataMan = nullptr;
        m_time.reset();
        g_pTimeMan = nullptr;
        m_store.reset();
        g_pStore = nullptr;
        std::filesystem::remove_all(m_dir);
    }

    void WriteWav(const std::string& name, u32 channels, u32 rate, u32 bits, u32 bytes)
    {
        const std::vector<u8> file = soundtest::MakeWav(channels, rate, bits, soundtest::PatternBytes(bytes));
        std::ofstream(m_dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }

    // Moves the game clock's real time on (the game may be paused).
    void Advance(double seconds)
    {
        sim::AdvanceClockSeconds(seconds);
        m_time->Update();
    }

    // A registered sound owned by the test, with the listed data.
    CSound* NewSound(const std::string& dataId = "tone4")
    {
        auto sound = std::make_unique<CSound>();
        if (!dataId.empty())
            sound->SetDataID(dataId);
        m_man->RegisterSound(sound.get());
        m_sounds.push_back(std::move(sound));
        return m_sounds.back().get();
    }

    // A registered sound that the manager owns and deletes once it stops.
    CSound* NewTemporarySound(const std::string& dataId = "tone4")
    {
        CSound* sound = new CSound();
        sound->SetDataID(dataId);
        m_man->RegisterSound(sound);
        EXPECT_TRUE(m_man->AddTemporarySound(sound));
        return sound;
    }

    size_t Panics(const std::string& text) const
    {
        size_t n = 0;
        for (const auto& box : sim::MessageBoxes())
            n += box.text == text;
        return n;
    }

    static inline int s_counter = 0;
    std::filesystem::path m_dir;
    std::unique_ptr<CStore> m_store;
    std::unique_ptr<CTimeMan> m_time;
    std::unique_ptr<CSoundDataMan> m_dataMan;
    std::unique_ptr<CSoundMan> m_man;
    std::vector<std::unique_ptr<CSound>> m_sounds;
};
