// Frame cost of drawing many textured 64 x 64 sprites through the renderer
// on the OpenGL device (real platform; run it under Xvfb or on a desktop).
//
//   Sprites/N             one world transform and one textured rectangle
//                         per sprite, as sprites draw through their
//                         materials;
//   TranslucentSprites/N  the same at alpha 128 everywhere (nothing hides
//                         anything);
//   TurnedSprites/N       the same turned clockwise by (i mod 7) x 0.1 rad
//                         about the sprite's upper left corner;
//   QuadBatch/N           the plain sprites through the particle quad batch.
// tests/bench/love_sprites draws the same scenes.
//
// Reported per frame: the time ("Time") and the CPU time of the whole
// process, the driver's threads included ("CPU"), frames per second ("fps")
// and the draw calls the renderer issued to the device ("draw_calls").
// Presentation does not wait for the vertical retrace (ENGINE_NO_VSYNC=1).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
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
#include "core/CMemoryStream.h"
#include "platform/win32/windows.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSpriteSize = 64;

struct Scene {
    fs::path folder;
    std::unique_ptr<CTexture> texture;
    std::vector<Vector2> positions;
};

Scene* g_scene = nullptr;

void AppendBytes(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

bool StartScene(Scene& scene)
{
    scene.folder = fs::temp_directory_path() / ("renderer_bench_" + std::to_string(getpid()));
    fs::create_directories(scene.folder);
    std::ofstream(scene.folder / "config.xml")
        << "<ROOT><CONFIG title=\"Renderer Bench\"/><SETTINGS fullscreen=\"0\"/></ROOT>";
    g_pConfigMan = new CConfigMan(scene.folder.string() + "/");
    g_pRenderer = new CRenderer();
    if (!g_pRenderer->Init())
        return false;

    // A sprite with a soft edge, so blending does real work.
    std::vector<unsigned char> rgba(kSpriteSize * kSpriteSize * 4);
    for (int y = 0; y < kSpriteSize; ++y) {
        for (int x = 0; x < kSpriteSize; ++x) {
            unsigned char* p = &rgba[(y * kSpriteSize + x) * 4];
            p[0] = static_cast<unsigned char>(x * 4);
            p[1] = static_cast<unsigned char>(y * 4);
            p[2] = 160;
            p[3] = (x < 4 || y < 4) ? 128 : 255;
        }
    }
    std::string png;
    stbi_write_png_to_func(AppendBytes, &png, kSpriteSize, kSpriteSize, 4, rgba.data(), kSpriteSize * 4);
    CMemoryStream stream(png.data(), static_cast<u32>(png.size()), 64);
    scene.texture = std::make_unique<CTexture>("sprite");
    if (!scene.texture->Load(&stream))
        return false;

    unsigned seed = 12345;
    for (int i = 0; i < 10000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const float x = static_cast<float>((seed >> 8) % (1024 - kSpriteSize));
        seed = seed * 1103515245u + 12345u;
        const float y = static_cast<float>((seed >> 8) % (768 - kSpriteSize));
        scene.positions.emplace_back(x, y);
    }
    return true;
}

void StopScene(Scene& scene)
{
    scene.texture.reset();
    delete g_pRenderer;
    g_pRenderer = nullptr;
    delete g_pConfigMan;
    g_pConfigMan = nullptr;
    fs::remove_all(scene.folder);
}

void PumpMessages()
{
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

template <typename DrawSprites>
void RunFrames(benchmark::State& state, DrawSprites drawSprites)
{
    const int count = static_cast<int>(state.range(0));
    u64 drawCalls = 0;
    auto frame = [&] {
        PumpMessages();
        if (!g_pRenderer->CheckDevice())
            return false;
        g_pRenderer->ClearFrame();
        g_pRenderer->BeginFrame();
        g_pRenderer->SetTexture(g_scene->texture.get());
        drawCalls += drawSprites(count);
        g_pRenderer->EndFrame();
        g_pRenderer->Present();
        return true;
    };
    // Ten frames first, unmeasured, as the LOVE scene draws them: the
    // driver compiles its shaders for the first ones.
    for (int i = 0; i < 10; ++i)
        frame();
    drawCalls = 0;
    u64 frames = 0;
    for (auto _ : state) {
        if (frame())
            ++frames;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = frames ? static_cast<double>(drawCalls) / static_cast<double>(frames) : 0.0;
    state.counters["sprites"] = count;
}

// Unturned sprites at the scene's places, each drawn on its own, tinted
// white at the given alpha.
u64 DrawUnturnedSprites(int count, u8 alpha)
{
    const RectF local(0, 0, kSpriteSize, kSpriteSize);
    for (int i = 0; i < count; ++i) {
        const Vector2& p = g_scene->positions[static_cast<size_t>(i)];
        g_pRenderer->SetWorldTransform(MakeTranslationMatrix(p));
        g_pRenderer->DrawTexturedRect(local, RectF(0, 0, 1, 1), Color(255, 255, 255, alpha));
    }
    g_pRenderer->SetWorldTransform(Matrix3());
    return static_cast<u64>(count);
}

void Sprites(benchmark::State& state)
{
    RunFrames(state, [](int count) { return DrawUnturnedSprites(count, 255); });
}

void TranslucentSprites(benchmark::State& state)
{
    RunFrames(state, [](int count) { return DrawUnturnedSprites(count, 128); });
}

void TurnedSprites(benchmark::State& state)
{
    RunFrames(state, [](int count) {
        // The upper left corner at the local origin (world y grows upward):
        // unturned, each sprite lies where Sprites puts it. A negative angle
        // turns clockwise on the screen, as LOVE's positive one does.
        const RectF local(0, -kSpriteSize, kSpriteSize, 0);
        for (int i = 0; i < count; ++i) {
            const Vector2& p = g_scene->positions[static_cast<size_t>(i)];
            const float angle = -0.1f * static_cast<float>(i % 7);
            g_pRenderer->SetWorldTransform(
                MakeRotationMatrix(angle) * MakeTranslationMatrix(Vector2(p.x, p.y + kSpriteSize)));
            g_pRenderer->DrawTexturedRect(local, RectF(0, 0, 1, 1), Color(255, 255, 255, 255));
        }
        g_pRenderer->SetWorldTransform(Matrix3());
        return static_cast<u64>(count);
    });
}

void QuadBatch(benchmark::State& state)
{
    RunFrames(state, [](int count) {
        const RectF texRect(0, 0, 1, 1);
        const Color white(255, 255, 255, 255);
        const float s = kSpriteSize;
        for (int i = 0; i < count; ++i) {
            const Vector2& p = g_scene->positions[static_cast<size_t>(i)];
            g_pRenderer->AddQuad(p, Vector2(p.x + s, p.y), Vector2(p.x + s, p.y + s), Vector2(p.x, p.y + s), texRect,
                white);
        }
        g_pRenderer->FlushBatch();
        const u64 perSegment = CRenderer::VerticesPerSegment / 4;
        return static_cast<u64>((count + perSegment - 1) / perSegment);
    });
}

// 1,000 and 10,000 sprites, three seconds each, as long as the LOVE scene
// measures.
void LoveSceneRuns(benchmark::internal::Benchmark* bench)
{
    bench->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(3.0)->MeasureProcessCPUTime()->UseRealTime();
}

BENCHMARK(Sprites)->Apply(LoveSceneRuns);
BENCHMARK(TranslucentSprites)->Apply(LoveSceneRuns);
BENCHMARK(TurnedSprites)->Apply(LoveSceneRuns);
BENCHMARK(QuadBatch)->Apply(LoveSceneRuns);

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::printf("renderer_bench: no display; run it under Xvfb (xvfb-run -a ./renderer_bench)\n");
        return 0;
    }
    setenv("ENGINE_NO_VSYNC", "1", 0);
    setenv("ENGINE_MESSAGEBOX", "stderr", 0);
    unsetenv("ENGINE_PLATFORM");

    Scene scene;
    g_scene = &scene;
    if (!StartScene(scene)) {
        std::fprintf(stderr, "renderer_bench: the renderer did not start\n");
        StopScene(scene);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopScene(scene);
    g_scene = nullptr;
    return 0;
}
