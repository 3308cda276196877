// Preloaded into the game by tests/e2e/present_pace.sh: counts the frames
// the game presents. Every SDL_GL_SwapWindow goes on to SDL's own and then
// writes the running count, as decimal text, over the start of the file
// named by SWAP_COUNT_FILE.
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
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

} // namespace

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(SDL_Window* window)
{
    static auto real = reinterpret_cast<SwapFunction>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (real != nullptr)
        real(window);
    ++g_swaps;
    const int fd = CountFile();
    if (fd < 0)
        return;
    char text[32];
    const int length = std::snprintf(text, sizeof(text), "%020llu\n", g_swaps);
    if (length > 0 && pwrite(fd, text, static_cast<size_t>(length), 0) < 0)
        return;
}
