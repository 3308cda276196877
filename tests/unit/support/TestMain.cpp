// Entry point of every unit-test executable: the simulated platform is
// chosen before anything touches the platform layer.
//
// The tests run in a child process. The engine ends the process on some
// start-up failures (ExitProcess, with code 0), and a test that reaches one
// would otherwise end the whole program "successfully" with the rest of its
// checks and the tests after it never run. The parent reports such an early
// end as a failure.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Death tests in the "threadsafe" style start this program again to run one
// statement that is meant to end the process: that run must not be wrapped.
bool IsDeathTestChild(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strstr(argv[i], "internal_run_death_test") != nullptr)
            return true;
    }
    return false;
}

// Runs the tests in a child; its exit status passes through, and an end
// before the tests finished becomes a failure.
int RunInChild()
{
    int finished[2];
    if (pipe2(finished, O_CLOEXEC) != 0)
        return RUN_ALL_TESTS();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(finished[0]);
        close(finished[1]);
        return RUN_ALL_TESTS();
    }
    if (child == 0) {
        close(finished[0]);
        const int result = RUN_ALL_TESTS();
        const char done = 1;
        if (write(finished[1], &done, 1) != 1)
            return 1;
        close(finished[1]);
        return result;
    }

    close(finished[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return 1;
    }
    // Read without waiting: a process the tests left behind may still hold
    // the pipe, but the child has ended and written whatever it wrote.
    fcntl(finished[0], F_SETFL, O_NONBLOCK);
    char done = 0;
    const bool completed = read(finished[0], &done, 1) == 1;
    close(finished[0]);

    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "The test program was killed by signal %d.\n", WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    if (!completed) {
        std::fprintf(stderr, "The test program ended (code %d) before its tests finished: a test ended the process.\n",
            code);
        return code != 0 ? code : 1;
    }
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("ENGINE_PLATFORM", "simulated", 0);
    // Before InitGoogleTest, which takes its own flags out of argv.
    const bool deathTestChild = IsDeathTestChild(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (deathTestChild)
        return RUN_ALL_TESTS();
    return RunInChild();
}
