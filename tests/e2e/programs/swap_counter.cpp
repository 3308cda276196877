// Preloaded into the game by the end-to-end tests: counts the frames the
// game presents. Every SDL_GL_SwapWindow goes on to SDL's own and then
// writes the running count, as decimal text, over the start of the file
// named by SWAP_COUNT_FILE.
//
// It can also hold the game on a presented frame, so that a test sees a
// picture that would otherwise last only a moment for as long as it needs:
// while the file named by SWAP_GATE_FILE holds a number and the count has
// reached it, the swap waits (the game stands still, its last frame on
// screen) until the file holds a larger number or is gone. Without the
// file the game runs freely.
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

struct SDL_Window;

namespace {

using SwapFunction = void (*)(SDL_Window*);

unsigned long long g_swaps = 0;

int CountFile()
{
    static int fd = -2;
    if (fd == -2) {
        const char* path = std::getenv("SWAP_COUNT_FILE");
        fd = path != nullptr ? open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0600) : -1;
    }
    return fd;
}

// The frame count up to which the game may run; -1 without a limit.
long long GateLimit()
{
    static const char* path = std::getenv("SWAP_GATE_FILE");
    if (path == nullptr)
        return -1;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[32] = {};
    const ssize_t length = read(fd, text, sizeof(text) - 1);
    close(fd);
    if (length <= 0)
        return -1;
    char* end = nullptr;
    const long long limit = std::strtoll(text, &end, 10);
    return end != text ? limit : -1;
}

void WaitAtGate()
{
    for (;;) {
        const long long limit = GateLimit();
        if (limit < 0 || g_swaps < static_cast<unsigned long long>(limit))
            return;
        const timespec pause{0, 2000000};
        nanosleep(&pause, nullptr);
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(SDL_Window* window)
{
    static auto real = reinterpret_cast<SwapFunction>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (real != nullptr)
        real(window);
    ++g_swaps;
    const int fd = CountFile();
    if (fd >= 0) {
        char text[32];
        const int length = std::snprintf(text, sizeof(text), "%020llu\n", g_swaps);
        const bool written = length > 0 && pwrite(fd, text, static_cast<size_t>(length), 0) == length;
        static_cast<void>(written); // a count not written is read again after the next frame
    }
    WaitAtGate();
}
