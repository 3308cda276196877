// The sound update thread: created suspended, resumed and suspended once
// per call whatever the platform's counts, passes that really update the
// sound manager, platform failures, and main-thread calls into sound while
// the thread runs.
#include <algorithm>
#include <chrono>
#include <thread>

#include "sound/CSoundLock.h"
#include "sound/CSoundUpdateThread.h"
#include "support/SoundManFixture.h"

namespace {

using SoundThreadTest = SoundManFixture;

size_t Passes()
{
    const std::vector<DWORD> log = sim::SleepLog();
    return static_cast<size_t>(std::count(log.begin(), log.end(), CSoundUpdateThread::PASS_INTERVAL_MS));
}

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    const auto start = std::chrono::steady_clock::now();
    while (!condition()) {
        if (std::chrono::steady_clock::now() - start > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace

TEST_F(SoundThreadTest, SuspendAndResumeActOncePerStateChange)
{
    CSoundUpdateThread* thread = m_man->GetUpdateThread();
    ASSERT_TRUE(thread->IsCreated());
    EXPECT_TRUE(thread->IsSuspended());

    thread->Resume();
    EXPECT_FALSE(thread->IsSuspended());
    thread->Resume(); // not suspended: nothing happens
    thread->Suspend();
    thread->Suspend(); // suspends once
    EXPECT_TRUE(thread->IsSuspended());
    thread->Resume();
    EXPECT_FALSE(thread->IsSuspended());
    thread->Suspend();
    EXPECT_TRUE(sim::MessageBoxes().empty());
}

TEST_F(SoundThreadTest, ResumedThreadUpdatesTheManagerUntilSuspended)
{
    sim::ClearSleepLog();
    CSound* sound = NewSound();
    ASSERT_TRUE(m_man->Play(sound, 2));
    ASSERT_TRUE(m_man->ScheduleStop(sound, 0.0f, 0.0f));
    EXPECT_EQ(Passes(), 0u);

    CSoundUpdateThread* thread = m_man->GetUpdateThread();
    thread->Resume();
    EXPECT_TRUE(WaitFor([&] {
        CSoundLock lock;
        return !sound->IsPlaying();
    }));
    EXPECT_TRUE(WaitFor([] { return Passes() >= 2; }));
    thread->Suspend();
    const size_t passes = Passes();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(Passes(), passes);
}

TEST_F(SoundThreadTest, PassesComeEveryQuarterSecond)
{
    sim::ClearSleepLog();
    CSoundUpdateThread* thread = m_man->GetUpdateThread();
    const auto start = std::chrono::steady_clock::now();
    thread->Resume();
    // A busy machine gives the thread its turns later, never sooner: each
    // pass sleeps a quarter second before the next, so the passes counted
    // by the time the thread is suspended span at least that many quarters.
    EXPECT_TRUE(WaitFor([] { return Passes() >= 3; }));
    thread->Suspend();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const size_t passes = Passes();
    EXPECT_GE(elapsed, static_cast<long>(passes - 1) * std::chrono::milliseconds(CSoundUpdateThread::PASS_INTERVAL_MS));
}

TEST_F(SoundThreadTest, DestroyingASuspendedThreadRunsNoPass)
{
    sim::ClearSleepLog();
    m_man.reset();
    g_pSoundMan = nullptr;
    EXPECT_EQ(Passes(), 0u);
}

TEST_F(SoundThreadTest, DestroyingARunningThreadWaitsForItsPass)
{
    sim::SetInstantSleep(true);
    m_man->GetUpdateThread()->Resume();
    EXPECT_TRUE(WaitFor([] { return Passes() >= 3; }));
    m_man.reset();
    g_pSoundMan = nullptr;
    sim::SetInstantSleep(false);
}

TEST_F(SoundThreadTest, PlatformFailuresAreReported)
{
    CSoundUpdateThread* thread = m_man->GetUpdateThread();
    sim::FailNextResumeThread();
    thread->Resume();
    EXPECT_TRUE(thread->IsSuspended());
    EXPECT_EQ(Panics("Error resuming sound update thread"), 1u);

    thread->Resume();
    ASSERT_FALSE(thread->IsSuspended());
    sim::FailNextSuspendThread();
    thread->Suspend();
    EXPECT_FALSE(thread->IsSuspended());
    EXPECT_EQ(Panics("Error suspending sound update thread"), 1u);
    thread->Suspend();
    EXPECT_TRUE(thread->IsSuspended());

    sim::FailNextCreateThread();
    CSoundUpdateThread broken;
    EXPECT_FALSE(broken.IsCreated());
    EXPECT_EQ(Panics("Error creating sound update thread"), 1u);
    broken.Resume();
    EXPECT_EQ(Panics("Error resuming sound update thread"), 2u);
    EXPECT_TRUE(broken.IsSuspended());
}

TEST_F(SoundThreadTest, MainThreadCallsWhileTheThreadRunsDoNotOverlapItsPasses)
{
    // The main thread keeps making, playing, fading and deleting sounds (as
    // level scripts and scene objects do during a level load) while the
    // thread updates as fast as it can.
    sim::SetInstantSleep(true);
    m_man->GetUpdateThread()->Resume();
    const auto start = std::chrono::steady_clock::now();
    int rounds = 0;
    // At least 400 ms, and on a busy machine on until both sides have had
    // their turns (up to a minute).
    const auto enough = [&] {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        return elapsed >= std::chrono::seconds(60)
            || (elapsed >= std::chrono::milliseconds(400) && rounds > 10 && Passes() > 10u);
    };
    while (!enough()) {
        auto sound = std::make_unique<CSound>();
        sound->SetDataID(rounds % 2 ? "long" : "short");
        m_man->RegisterSound(sound.get());
        sound->Play(static_cast<u32>(rounds % 5));
        m_man->FadeOut(sound.get(), 0.5f);
        CSound* temporary = new CSound();
        temporary->SetDataID("short");
        m_man->RegisterSound(temporary);
        m_man->AddTemporarySound(temporary);
        temporary->Play(4);
        m_man->ScheduleStop(temporary, 0.0f, 0.0f);
        m_man->SetSoundVolume(static_cast<float>(rounds % 10) / 10.0f);
        sound->SetVolume(0.5f);
        sound->SetProgress(0.1f);
        Advance(0.01);
        ++rounds;
    }
    m_man->GetUpdateThread()->Suspend();
    sim::SetInstantSleep(false);
    EXPECT_GT(rounds, 10);
    EXPECT_GT(Passes(), 10u);
    m_man->Update();
    EXPECT_EQ(m_man->GetRegistry().GetCount(), 0u);
}
