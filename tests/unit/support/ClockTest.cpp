/*
 * Installs the fixture's clock and animation manager as globals over a freshly reset simulated
 * platform, with the clock running. TearDown destroys the animation manager before clearing both
 * globals.
 */
#include "support/ClockTest.h"

#include "platform/win32/Simulation.h"

void ClockTest::SetUp()
{
    sim::Reset();
    g_pTimeMan = &timeMan;
    ASSERT_TRUE(timeMan.Init());
    timeMan.Reset();
    timeMan.SetPaused(false);
    timeMan.Update();
    g_pAnimationMan = animationMan.get();
}

void ClockTest::TearDown()
{
    animationMan.reset();
    g_pAnimationMan = nullptr;
    g_pTimeMan = nullptr;
}

void ClockTest::Advance(double seconds)
{
    sim::AdvanceClockSeconds(seconds);
    timeMan.Update();
}
