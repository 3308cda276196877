// Frame cost of a particle system with about 10,000 live particles, driven
// through the engine: the particle-system object advances its duplicated
// emitter on the game clock and draws through the renderer's quad batch.
//
// The effect has two sub-emitters of 5,000 live particles each (one
// additive, one blended), one frame image per particle type, and emits
// forever, so the number of live particles stays put.
//
//   Update          CParticleSystem::Update alone (the simulation);
//   Draw            CParticleSystem::Render alone (read-out and quad batch);
//   Frame           update, clear, draw and present.
//
// Reported: time per frame, "particles" (live particles) and, on the
// simulated device, the device's "draw_calls" per frame (0 elsewhere). With a display (DISPLAY set and ENGINE_PLATFORM
// not "simulated") it runs on the OpenGL device without waiting for the vertical retrace; otherwise on the simulated
// device with its software rasteriser switched off, which measures the engine and the library alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "core/CConfigMan.h"
#include "core/CFileSystemSource.h"
#include "core/CStore.h"
#include "core/CTimeMan.h"
#include "magic/CEffectWriter.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/win32/Backend.h"
#include "platform/win32/Simulation.h"
#include "platform/win32/windows.h"
#include "render/CMagicEmitter.h"
#include "render/CMagicParticleSystemMan.h"
#include "render/CMagicParticleTypes.h"
#include "render/CRenderer.h"
#include "scene/CParticleSystem.h"

namespace fs = std::filesystem;

namespace {

// The scene holds the temporary asset folder, the particle system under test and, on a recording
// device only, the device's call recorder (otherwise null).
struct Scene {
    fs::path folder;
    std::unique_ptr<CParticleSystem> system;
    D3D9Recorder* recorder = nullptr;
};

// The benchmark functions take only a benchmark::State&, so they reach the scene through this
// pointer. main sets it before the benchmarks run and clears it afterwards.
Scene* g_scene = nullptr;

// This is the write callback for stbi_write_png_to_func: it appends each chunk of PNG bytes to the
// std::string passed as context.
void AppendBytes(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// SoftDot makes a 16 × 16 white image whose alpha falls with the squared distance from the centre,
// measured in doubled units so the centre lies between pixels. Pixel (7, 7) gives d = 2 and alpha
// 255 − 510/256 = 254. Pixel (0, 7) gives d = 226 and alpha 30. Corner (0, 0) gives d = 450 ≥ 256
// and alpha 0.
std::vector<char> SoftDot()
{
    constexpr int kSize = 16;
    std::vector<unsigned char> rgba(kSize * kSize * 4, 255);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int dx = 2 * x - kSize + 1;
            const int dy = 2 * y - kSize + 1;
            const int d = dx * dx + dy * dy;
            rgba[(y * kSize + x) * 4 + 3] = static_cast<unsigned char>(
                d >= kSize * kSize ? 0 : 255 - d * 255 / (kSize * kSize));
        }
    }
    std::string png;
    stbi_write_png_to_func(AppendBytes, &png, kSize, kSize, 4, rgba.data(), kSize * 4);
    return std::vector<char>(png.begin(), png.end());
}

// A rate of 5000 with a fixed life of 1000 gives the 5,000 steady particles per type, which stays
// under the cap of 6000.
magic::SParticleTypeDesc Type(const char* name, bool intensive, std::uint32_t argb)
{
    magic::SParticleTypeDesc type;
    type.name = name;
    type.maxParticles = 6000;
    type.rate = 5000.0f;
    type.lifeMin = 1000.0f;
    type.lifeMax = 1000.0f;
    type.speedMin = 30.0f;
    type.speedMax = 150.0f;
    type.spread = 360.0f;
    type.gravityY = 40.0f;
    type.areaWidth = 200.0f;
    type.areaHeight = 100.0f;
    type.sizeMin = 6.0f;
    type.sizeMax = 14.0f;
    type.sizeEnd = 0.5f;
    type.spinMin = -90.0f;
    type.spinMax = 90.0f;
    type.intensive = intensive;
    // Masking with 0x00FFFFFF keeps the colour and drops alpha to zero at the end of life. For
    // example, 0xFFFFA040 becomes 0x00FFA040.
    type.colors = {{0.0f, argb}, {1.0f, argb & 0x00FFFFFFu}};
    type.frames = {std::make_shared<const magic::CFrame>(SoftDot())};
    return type;
}

std::string BuildEffect()
{
    magic::SEmitterDesc emitter;
    emitter.name = "dense";
    // A fixed seed makes every run simulate the same particles.
    emitter.seed = 99;
    emitter.interval1 = 1500.0; // starts with the particle count already steady
    emitter.interval2 = 2000.0;
    emitter.loopMode = 2; // emits forever
    magic::SSubEmitterDesc glow;
    glow.name = "glow";
    glow.types = {Type("glow", true, 0xFFFFA040u)};
    magic::SSubEmitterDesc dust;
    dust.name = "dust";
    dust.types = {Type("dust", false, 0xC08080FFu)};
    // Glow becomes child 0 and dust child 1. Only glow is marked intensive.
    emitter.subEmitters = {glow, dust};
    magic::SEffectDesc effect;
    effect.root.entries.push_back({true, 0});
    effect.root.emitters.push_back(emitter);
    const std::vector<char> bytes = magic::CEffectWriter().Write(effect);
    // The effect is returned as a string so it can be streamed into the .ptc file.
    return std::string(bytes.begin(), bytes.end());
}

// StartScene writes config.xml, a particles.xml mapping ID "dense" to dense.ptc, and the effect
// into a folder named after the process ID. It then creates the managers through their globals. It
// returns false if any Init fails or the system is not playing.
bool StartScene(Scene& scene)
{
    scene.folder = fs::temp_directory_path() / ("particle_system_bench_" + std::to_string(getpid()));
    fs::create_directories(scene.folder / "Assets");
    std::ofstream(scene.folder / "config.xml")
        << "<ROOT><CONFIG title=\"Particle Bench\"/><SETTINGS fullscreen=\"0\"/></ROOT>";
    std::ofstream(scene.folder / "Assets" / "particles.xml")
        << "<PARTICLES><PARTICLE ID=\"dense\" path=\"dense.ptc\"/></PARTICLES>";
    std::ofstream(scene.folder / "Assets" / "dense.ptc", std::ios::binary) << BuildEffect();

    if (PlatformIsSimulated()) {
        sim::Reset();
        sim::SetFrequency(1000000);
        sim::SetInstantSleep(true);
    }
    // The trailing slash matters because the folder path is passed as a prefix string.
    g_pConfigMan = new CConfigMan(scene.folder.string() + "/");
    g_pTimeMan = new CTimeMan();
    g_pStore = new CStore();
    g_pStore->AddSource(new CFileSystemSource((scene.folder / "Assets").string()));
    g_pRenderer = new CRenderer();
    g_pMagicParticleSystemMan = new CMagicParticleSystemMan();
    // The checks stop at the first failure, so later managers are not initialised. StopScene still
    // deletes them all.
    if (!g_pTimeMan->Init() || !g_pRenderer->Init() || !g_pMagicParticleSystemMan->Init())
        return false;
    g_pTimeMan->SetPaused(false);
    // The recorder is null on devices that do not record. In that case no draw calls are counted,
    // and the software rasteriser is not switched off.
    scene.recorder = D3D9GetRecorder(g_pRenderer->GetDevice());
    if (scene.recorder != nullptr)
        scene.recorder->SetRasterize(false);

    scene.system = std::make_unique<CParticleSystem>("dense");
    scene.system->GetParticleSystemProperty().Set("dense");
    scene.system->GetEmitterProperty().Set("dense");
    scene.system->SetPosition(Vector2(512.0f, 384.0f));
    scene.system->Refresh();
    scene.system->StartNow();
    return scene.system->IsPlaying();
}

// StopScene frees everything in reverse order of creation, starting with the system that uses the
// managers, and resets each global to null. main also calls it after a failed start, where some
// globals may still be null.
void StopScene(Scene& scene)
{
    scene.system.reset();
    delete g_pMagicParticleSystemMan;
    g_pMagicParticleSystemMan = nullptr;
    delete g_pRenderer;
    g_pRenderer = nullptr;
    delete g_pStore;
    g_pStore = nullptr;
    delete g_pTimeMan;
    g_pTimeMan = nullptr;
    delete g_pConfigMan;
    g_pConfigMan = nullptr;
    fs::remove_all(scene.folder);
}

// LiveParticles counts live particles by walking every child emitter and every particle type. A
// type whose Lock returns null is skipped without an Unlock, and the particle list ends at the
// first invalid entry.
int LiveParticles()
{
    int count = 0;
    for (const auto& child : g_scene->system->GetEmitter()->GetChildren()) {
        CMagicParticleTypes& types = child->GetParticleTypes();
        for (int t = 0; t < types.GetCount(); ++t) {
            CMagicParticleType* type = types.Lock(t);
            if (type == nullptr)
                continue;
            for (CMagicParticle* p = &type->GetFirstParticle(); p->IsValid(); p = &p->Next())
                ++count;
            types.Unlock();
        }
    }
    return count;
}

// One frame of the clock: 1/60 s on the simulated clock, the real time
// elapsed on the real one.
void Tick()
{
    if (PlatformIsSimulated())
        sim::AdvanceClockSeconds(1.0 / 60.0);
    // On the real clock, Update picks up whatever time has passed since the previous tick.
    g_pTimeMan->Update();
}

// This drains every queued window message with PM_REMOVE before the frame.
void PumpMessages()
{
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void Report(benchmark::State& state, u64 frames, u64 drawCalls)
{
    state.counters["particles"] = LiveParticles();
    // The draw-call figure is averaged per drawn frame. With no frames, as in Update, it reports 0
    // instead of dividing by zero.
    state.counters["draw_calls"] = frames ? static_cast<double>(drawCalls) / static_cast<double>(frames) : 0.0;
}

// This counts the DrawIndexedPrimitive calls logged since the last clear, then clears the log, so
// each call to it sees only new draws.
u64 DrawCallsSinceClear()
{
    if (g_scene->recorder == nullptr)
        return 0;
    const u64 calls = g_scene->recorder->CountCalls(D3D9Call::DrawIndexedPrimitive);
    g_scene->recorder->ClearLog();
    return calls;
}

// The clock ticks once per iteration, and nothing is drawn.
void Update(benchmark::State& state)
{
    for (auto _ : state) {
        Tick();
        g_scene->system->Update();
    }
    Report(state, 0, 0);
}

// All iterations render inside one BeginFrame and EndFrame, with a single Present at the end.
// Because the clock never ticks, every iteration draws the same particles.
void Draw(benchmark::State& state)
{
    u64 frames = 0;
    u64 drawCalls = 0;
    g_pRenderer->CheckDevice();
    g_pRenderer->BeginFrame();
    // Calls logged before the loop are discarded, so only the loop's draws are counted.
    DrawCallsSinceClear();
    for (auto _ : state) {
        g_scene->system->Render();
        drawCalls += DrawCallsSinceClear();
        ++frames;
    }
    g_pRenderer->EndFrame();
    g_pRenderer->Present();
    Report(state, frames, drawCalls);
}

void Frame(benchmark::State& state)
{
    u64 frames = 0;
    u64 drawCalls = 0;
    for (auto _ : state) {
        PumpMessages();
        Tick();
        g_scene->system->Update();
        // A frame skipped because the device check fails is counted neither in frames nor in draw
        // calls.
        if (!g_pRenderer->CheckDevice())
            continue;
        g_pRenderer->ClearFrame();
        g_pRenderer->BeginFrame();
        g_scene->system->Render();
        g_pRenderer->EndFrame();
        g_pRenderer->Present();
        drawCalls += DrawCallsSinceClear();
        ++frames;
    }
    Report(state, frames, drawCalls);
}

// Each benchmark runs for at least one second and is timed by wall clock.
BENCHMARK(Update)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(Draw)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(Frame)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The platform is read before it may be overwritten, so the printout also honours an explicit
    // "simulated" setting.
    const char* platform = std::getenv("ENGINE_PLATFORM");
    if (std::getenv("DISPLAY") == nullptr)
        setenv("ENGINE_PLATFORM", "simulated", 1);
    // An overwrite flag of 0 keeps any value the user has already set.
    setenv("ENGINE_NO_VSYNC", "1", 0);
    setenv("ENGINE_MESSAGEBOX", "stderr", 0);
    std::printf("particle_system_bench: %s device\n",
        std::getenv("DISPLAY") == nullptr || (platform != nullptr && std::strcmp(platform, "simulated") == 0)
            ? "simulated (no rasterising)"
            : "OpenGL");

    // The scene lives on main's stack. g_scene points to it until the scene has been stopped.
    Scene scene;
    g_scene = &scene;
    if (!StartScene(scene)) {
        std::fprintf(stderr, "particle_system_bench: the scene did not start\n");
        StopScene(scene);
        return 1;
    }
    // The benchmarks are initialised only after the scene has started, so a failed start exits
    // before any benchmark runs.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopScene(scene);
    g_scene = nullptr;
    return 0;
}
