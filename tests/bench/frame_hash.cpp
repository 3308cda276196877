// Preloaded into a program that draws with OpenGL through SDL, to compare
// the frames of two builds byte for byte: before each SDL_GL_SwapWindow it
// reads the window's back buffer and appends a line "frame width height
// hash" (FNV-1a, 64 bits, over the RGBA bytes) to the file named by
// FRAME_HASH_FILE. With FRAME_DUMP_DIR set, the first frame of each new
// hash is also written there as a binary PPM named after the hash.
//
// With FRAME_CLOCK=1 the program's own calls to clock_gettime (those from
// the main executable; the libraries keep the real clock) see a clock that
// starts at 1000 s and moves one 60 Hz frame per presented frame (and a
// microsecond per call within a frame, so that waits for time to pass
// end), so that what a frame shows depends on how many frames came before
// it and not on how fast the machine drew them. With FRAME_CLOCK=2 it
// moves a microsecond per frame (and a nanosecond per call): what moves
// with time stands all but still, and every frame of a screen is the same
// wherever the input arrived.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <link.h>
#include <set>
#include <string>
#include <vector>

struct SDL_Window;

namespace {

using SwapFunction = void (*)(SDL_Window*);
using GetProcFunction = void* (*)(const char*);
using DrawableSizeFunction = void (*)(SDL_Window*, int*, int*);
using ClockFunction = int (*)(clockid_t, timespec*);
using GetIntegervFunction = void (*)(unsigned, int*);
using BindFramebufferFunction = void (*)(unsigned, unsigned);
using ReadBufferFunction = void (*)(unsigned);
using PixelStoreiFunction = void (*)(unsigned, int);
using ReadPixelsFunction = void (*)(int, int, int, int, unsigned, unsigned, void*);

constexpr unsigned kReadFramebuffer = 0x8CA8;
constexpr unsigned kReadFramebufferBinding = 0x8CAA;
constexpr unsigned kReadBufferSetting = 0x0C02;
constexpr unsigned kBack = 0x0405;
constexpr unsigned kPackAlignment = 0x0D05;
constexpr unsigned kRgba = 0x1908;
constexpr unsigned kUnsignedByte = 0x1401;

uint64_t g_frames = 0;
uint64_t g_clockCalls = 0; // this frame
std::set<uint64_t> g_dumped;

template <typename F>
F Sdl(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

template <typename F>
F Gl(const char* name)
{
    static auto getProc = Sdl<GetProcFunction>("SDL_GL_GetProcAddress");
    return getProc != nullptr ? reinterpret_cast<F>(getProc(name)) : nullptr;
}

void RecordFrame(SDL_Window* window)
{
    const char* path = std::getenv("FRAME_HASH_FILE");
    if (path == nullptr)
        return;
    static auto drawableSize = Sdl<DrawableSizeFunction>("SDL_GL_GetDrawableSize");
    static auto getIntegerv = Gl<GetIntegervFunction>("glGetIntegerv");
    static auto bindFramebuffer = Gl<BindFramebufferFunction>("glBindFramebuffer");
    static auto readBuffer = Gl<ReadBufferFunction>("glReadBuffer");
    static auto pixelStorei = Gl<PixelStoreiFunction>("glPixelStorei");
    static auto readPixels = Gl<ReadPixelsFunction>("glReadPixels");
    if (!drawableSize || !getIntegerv || !bindFramebuffer || !readBuffer || !pixelStorei || !readPixels)
        return;
    int w = 0, h = 0;
    drawableSize(window, &w, &h);
    if (w <= 0 || h <= 0)
        return;
    int framebuffer = 0, buffer = 0, alignment = 4;
    getIntegerv(kReadFramebufferBinding, &framebuffer);
    getIntegerv(kPackAlignment, &alignment);
    bindFramebuffer(kReadFramebuffer, 0);
    getIntegerv(kReadBufferSetting, &buffer);
    readBuffer(kBack);
    pixelStorei(kPackAlignment, 1);
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    readPixels(0, 0, w, h, kRgba, kUnsignedByte, pixels.data());
    pixelStorei(kPackAlignment, alignment);
    readBuffer(static_cast<unsigned>(buffer));
    bindFramebuffer(kReadFramebuffer, static_cast<unsigned>(framebuffer));

    uint64_t hash = 14695981039346656037ull;
    for (unsigned char b : pixels)
        hash = (hash ^ b) * 1099511628211ull;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%llu %d %d %016llx\n", static_cast<unsigned long long>(g_frames), w, h,
            static_cast<unsigned long long>(hash));
        std::fclose(f);
    }
    const char* dir = std::getenv("FRAME_DUMP_DIR");
    if (dir == nullptr || !g_dumped.insert(hash).second)
        return;
    char name[40];
    std::snprintf(name, sizeof name, "/%016llx.ppm", static_cast<unsigned long long>(hash));
    if (FILE* f = std::fopen((std::string(dir) + name).c_str(), "wb")) {
        std::fprintf(f, "P6\n%d %d\n255\n", w, h);
        // GL's rows run bottom up.
        for (int y = h - 1; y >= 0; --y)
            for (int x = 0; x < w; ++x)
                std::fwrite(&pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4], 1,
                    3, f);
        std::fclose(f);
    }
}

struct Range {
    uintptr_t begin = 0, end = 0;
};

int CollectMainSegments(dl_phdr_info* info, size_t, void* data)
{
    // The first object listed is the program itself.
    auto* ranges = static_cast<std::vector<Range>*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        if (ph.p_type == PT_LOAD)
            ranges->push_back({info->dlpi_addr + ph.p_vaddr, info->dlpi_addr + ph.p_vaddr + ph.p_memsz});
    }
    return 1;
}

bool FromMainExecutable(const void* address)
{
    static const std::vector<Range> ranges = [] {
        std::vector<Range> out;
        dl_iterate_phdr(CollectMainSegments, &out);
        return out;
    }();
    const auto at = reinterpret_cast<uintptr_t>(address);
    for (const Range& r : ranges)
        if (at >= r.begin && at < r.end)
            return true;
    return false;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(SDL_Window* window)
{
    static auto real = reinterpret_cast<SwapFunction>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    RecordFrame(window);
    if (real != nullptr)
        real(window);
    ++g_frames;
    g_clockCalls = 0;
}

extern "C" __attribute__((visibility("default"))) int clock_gettime(clockid_t clock, timespec* ts)
{
    static auto real = reinterpret_cast<ClockFunction>(dlsym(RTLD_NEXT, "clock_gettime"));
    static const char mode = [] {
        const char* env = std::getenv("FRAME_CLOCK");
        return env != nullptr ? env[0] : '0';
    }();
    if ((mode != '1' && mode != '2') || clock != CLOCK_MONOTONIC || !FromMainExecutable(__builtin_return_address(0)))
        return real(clock, ts);
    ++g_clockCalls;
    const uint64_t ns = mode == '1' ? 1000000000ull * 1000 + g_frames * 16666667ull + g_clockCalls * 1000ull
                                    : 1000000000ull * 1000 + g_frames * 1000ull + g_clockCalls;
    ts->tv_sec = static_cast<time_t>(ns / 1000000000ull);
    ts->tv_nsec = static_cast<long>(ns % 1000000000ull);
    return 0;
}
