// Present's own pacing where the swap does not wait for the retrace, on a
// clock the test moves.
#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d9/D3D9PresentPacer.h"

namespace {

using Ns = D3D9PresentPacer::Nanoseconds;
constexpr Ns kMs = 1000000;
constexpr Ns kPeriod60 = 16666666;

struct Frame {
    Ns work; // time spent before Present
    Ns swap; // time the swap itself takes
};

// Runs the frames and returns how long each present slept.
std::vector<Ns> Sleeps(bool paced, int refreshRate, const std::vector<Frame>& frames)
{
    Ns now = 0;
    Ns slept = 0;
    D3D9PresentPacer pacer([&now] { return now; },
        [&now, &slept](Ns due) {
            slept = due - now;
            now = due + kMs / 10; // a sleep overshoots a little
        });
    pacer.Configure(paced, refreshRate);
    std::vector<Ns> sleeps;
    for (const Frame& frame : frames) {
        now += frame.work;
        slept = 0;
        pacer.Present([&now, &frame] { now += frame.swap; });
        sleeps.push_back(slept);
    }
    return sleeps;
}

} // namespace

TEST(PresentPacer, SleepsOutThePeriodOnlyWhenTheSwapDidNotWait)
{
    const struct {
        const char* name;
        bool paced;
        int refreshRate;
        std::vector<Frame> frames;
        std::vector<Ns> sleeps;
    } cases[] = {
        // The first present has nothing to keep pace with; then each present
        // comes one period after the previous one was due (the overshoot of
        // a sleep does not add up).
        {"swap returns at once", true, 60, {{0, 0}, {2 * kMs, 0}, {1 * kMs, 0}},
            {0, kPeriod60 - 2 * kMs, kPeriod60 - 1 * kMs - kMs / 10}},
        {"unknown rate counts as 60 Hz", true, 0, {{0, 0}, {0, 0}}, {0, kPeriod60}},
        {"75 Hz", true, 75, {{0, 0}, {3 * kMs, 1 * kMs}}, {0, 13333333 - 4 * kMs}},
        {"swap waited for the retrace", true, 60, {{0, kPeriod60}, {2 * kMs, kPeriod60 - 2 * kMs}}, {0, 0}},
        // A swap slowed down by a busy machine, not by the retrace: it ends
        // before the period is out, and the present still keeps the pace.
        {"slow swap that did not wait", true, 60, {{0, 0}, {2 * kMs, 9 * kMs}, {1 * kMs, 12 * kMs}},
            {0, kPeriod60 - 11 * kMs, kPeriod60 - 13 * kMs - kMs / 10}},
        {"frame longer than a period", true, 60, {{0, 0}, {20 * kMs, 0}, {2 * kMs, 0}}, {0, 0, kPeriod60 - 2 * kMs}},
        {"immediate interval", false, 60, {{0, 0}, {1 * kMs, 0}, {1 * kMs, 0}}, {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sleeps(c.paced, c.refreshRate, c.frames), c.sleeps) << c.name;
}
