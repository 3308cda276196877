// Entry point of every unit-test executable: the simulated platform is
// chosen before anything touches the platform layer.
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setenv("ENGINE_PLATFORM", "simulated", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
