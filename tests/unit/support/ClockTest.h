#pragma once
// A fixture for tests on the game clock: the simulated platform reset, a
// running clock at zero and an animation manager, both installed as the
// globals until the test ends.
#include <gtest/gtest.h>

#include <memory>

#include "core/CTimeMan.h"
#include "scene/CAnimationMan.h"

class ClockTest : public ::testing::Test {
protected:
    // A fixture that overrides these calls them: SetUp first, TearDown
    // last, once its own objects are gone.
    void SetUp() override;
    void TearDown() override;

    // Moves the simulated clock on and lets the game clock read it.
    void Advance(double seconds);

    CTimeMan timeMan;
    std::unique_ptr<CAnimationMan> animationMan = std::make_unique<CAnimationMan>();
};
