// The game clock on the simulated performance counter.
#include <gtest/gtest.h>

#include <cstring>

#include "core/CMemoryStream.h"
#include "core/CTimeMan.h"
#include "platform/win32/Simulation.h"

namespace {

// The counter runs at 1000000 counts per second and already stands at 5000000, yet the tests
// expect times counted from zero. This shows that times are measured from Init, not from the
// counter's origin.
class TimeManTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        sim::SetFrequency(1000000);
        sim::SetClock(5000000);
    }
};

} // namespace

TEST_F(TimeManTest, ZeroFrequencyFailsInitAndSaysSo)
{
    // With a zero frequency, counts cannot be turned into seconds, so Init must fail and say so in
    // exactly one message box.
    sim::SetFrequency(0);
    sim::ClearMessageBoxes();
    CTimeMan clock;
    EXPECT_FALSE(clock.Init());
    ASSERT_EQ(sim::MessageBoxes().size(), 1u);
    EXPECT_EQ(sim::MessageBoxes()[0].text, "Error reading the performance counter");
}

TEST_F(TimeManTest, StartsPausedAndMeasuresFrames)
{
    CTimeMan clock;
    ASSERT_TRUE(clock.Init());
    EXPECT_TRUE(clock.IsPaused());

    // A stall between Init and the first update does not count.
    sim::AdvanceClockSeconds(3.0);
    // The first Update only takes a starting reading: dt stays 0 even though 3 seconds went by.
    clock.Update();
    EXPECT_EQ(clock.GetDt(), 0.0);

    clock.SetPaused(false);
    sim::AdvanceClockSeconds(0.5);
    clock.Update();
    EXPECT_DOUBLE_EQ(clock.GetDt(), 0.5);
    EXPECT_DOUBLE_EQ(clock.GetGameDt(), 0.5);
    EXPECT_DOUBLE_EQ(clock.GetRealTime(), 0.5);
    EXPECT_DOUBLE_EQ(clock.GetGameTime(), 0.5);
    // Idle time grows with real time until SetIdleTime clears it.
    EXPECT_DOUBLE_EQ(clock.GetIdleTime(), 0.5);

    // A long stall goes whole into every time: no cap.
    sim::AdvanceClockSeconds(30.0);
    clock.Update();
    EXPECT_DOUBLE_EQ(clock.GetDt(), 30.0);
    EXPECT_DOUBLE_EQ(clock.GetGameTime(), 30.5);
}

TEST_F(TimeManTest, PauseStopsGameTimeOnly)
{
    CTimeMan clock;
    ASSERT_TRUE(clock.Init());
    clock.SetPaused(false);
    clock.Update();
    sim::AdvanceClockSeconds(1.0);
    clock.Update();

    clock.SetPaused(true);
    clock.SetIdleTime(0.0); // input happened
    // While paused, real time runs on. Four frames of 0.25 s add 1 s to real time (1.0 to 2.0) and
    // to idle time (0 to 1.0), and nothing to game time.
    for (int i = 0; i < 4; ++i) {
        sim::AdvanceClockSeconds(0.25);
        clock.Update();
        EXPECT_EQ(clock.GetGameDt(), 0.0);
    }
    EXPECT_DOUBLE_EQ(clock.GetGameTime(), 1.0);
    EXPECT_DOUBLE_EQ(clock.GetRealTime(), 2.0);
    EXPECT_DOUBLE_EQ(clock.GetIdleTime(), 1.0);

    clock.SetPaused(false);
    sim::AdvanceClockSeconds(0.5);
    clock.Update();
    // Unpausing resumes game time from 1.0 and adds only the 0.5 s since then.
    EXPECT_DOUBLE_EQ(clock.GetGameTime(), 1.5);
}

TEST_F(TimeManTest, ResetZeroesTimesAndRestartsTheMeasurement)
{
    CTimeMan clock;
    ASSERT_TRUE(clock.Init());
    clock.SetPaused(false);
    clock.Update();
    sim::AdvanceClockSeconds(2.0);
    clock.Update();

    // Reset zeroes the three running totals but keeps dt and the pause flag.
    clock.Reset();
    EXPECT_EQ(clock.GetRealTime(), 0.0);
    EXPECT_EQ(clock.GetGameTime(), 0.0);
    EXPECT_EQ(clock.GetIdleTime(), 0.0);
    EXPECT_DOUBLE_EQ(clock.GetDt(), 2.0); // dt is left alone
    EXPECT_FALSE(clock.IsPaused());

    sim::AdvanceClockSeconds(5.0);
    // The first Update after Reset only takes a new starting reading, so the 5 s in between count
    // nowhere.
    clock.Update();
    EXPECT_EQ(clock.GetDt(), 0.0);
    EXPECT_EQ(clock.GetRealTime(), 0.0);
}

TEST_F(TimeManTest, SavedPartIsRealThenGameTime)
{
    CTimeMan clock;
    ASSERT_TRUE(clock.Init());
    clock.SetPaused(false);
    clock.Update();
    sim::AdvanceClockSeconds(1.25);
    clock.Update();
    // Game time stops at 1.25 while real time goes on to 1.75.
    clock.SetPaused(true);
    sim::AdvanceClockSeconds(0.5);
    clock.Update();

    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(clock.Save(&stream));
    // The save is two 8-byte doubles: real time first, then game time.
    ASSERT_EQ(stream.GetSize(), 16u);
    double values[2] = {};
    std::memcpy(values, stream.GetBuffer(), 16);
    EXPECT_DOUBLE_EQ(values[0], 1.75);
    EXPECT_DOUBLE_EQ(values[1], 1.25);

    CTimeMan other;
    ASSERT_TRUE(other.Init());
    other.SetIdleTime(9.0);
    stream.Seek(0, 0);
    ASSERT_TRUE(other.Load(&stream));
    EXPECT_DOUBLE_EQ(other.GetRealTime(), 1.75);
    EXPECT_DOUBLE_EQ(other.GetGameTime(), 1.25);
    EXPECT_DOUBLE_EQ(other.GetIdleTime(), 9.0); // not part of the save

    // 12 bytes are fewer than the 16 that the two doubles need, so Load must fail.
    CMemoryStream shortStream(values, 12, 64);
    EXPECT_FALSE(other.Load(&shortStream));
}
