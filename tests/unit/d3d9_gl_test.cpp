// The OpenGL Direct3D 9 device, on a real (or Xvfb + Mesa llvmpipe) X
// display: the renderer's frame must show the pixels Direct3D 9 would show,
// and match the recording device's software rasterisation.
//
// The unit-test main selects the simulated platform, so this test makes its
// own SDL window and creates the GL device directly (PlatformCreateGLDevice)
// instead of going through Direct3DCreate9. It is skipped when DISPLAY is
// not set; tests/e2e/d3d9_gl_pixels.sh runs it under Xvfb.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "d3d9_test_scene.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/D3D9Platform.h"
#include "platform/d3d9/D3D9Recording.h"

namespace {

// The parameter: whether the window is made as the game's window (alpha
// bits, no depth or stencil buffer), so that the back buffer is the
// window's own framebuffer (left for an off-screen one with a stencil
// buffer by frames whose stencil work is more than rectangles); without
// alpha bits it is an off-screen framebuffer copied into the window.
class GLDevice : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no X display (DISPLAY unset)";
        setenv("ENGINE_NO_VSYNC", "1", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, GetParam() ? 8 : 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        window = SDL_CreateWindow("d3d9_gl_test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
            static_cast<int>(d3d9scene::kWidth), static_cast<int>(d3d9scene::kHeight),
            SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        D3DPRESENT_PARAMETERS pp = d3d9scene::Parameters();
        ASSERT_EQ(PlatformCreateGLDevice(window, &pp, &device), D3D_OK);
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override
    {
        if (device) {
            EXPECT_EQ(device->Release(), 0u);
        }
        if (window)
            SDL_DestroyWindow(window);
        SDL_Quit();
    }

    std::vector<uint32_t> Frame()
    {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(PlatformReadBackBuffer(device, pixels, w, h));
        EXPECT_EQ(w, static_cast<int>(d3d9scene::kWidth));
        EXPECT_EQ(h, static_cast<int>(d3d9scene::kHeight));
        return pixels;
    }

    // Draws the same frame on this device and on the recording device's
    // software rasteriser; the pixels that differ by more than rounding.
    int DifferingFromRecording(const std::function<void(IDirect3DDevice9*)>& draw, const std::string& what)
    {
        draw(device);
        const std::vector<uint32_t> gl = Frame();
        IDirect3D9* d3d = PlatformCreateDirect3D9Recording();
        IDirect3DDevice9* reference = nullptr;
        D3DPRESENT_PARAMETERS pp = d3d9scene::Parameters();
        EXPECT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, 0, &pp, &reference), D3D_OK);
        draw(reference);
        std::vector<uint32_t> soft;
        int w = 0, h = 0;
        EXPECT_TRUE(PlatformReadBackBuffer(reference, soft, w, h));
        reference->Release();
        d3d->Release();
        EXPECT_EQ(gl.size(), soft.size());
        int differing = 0;
        for (size_t i = 0; i < gl.size() && i < soft.size(); ++i) {
            if (!d3d9scene::Near(gl[i] & 0xffffff, soft[i] & 0xffffff, 3) && ++differing <= 10)
                ADD_FAILURE() << what << ", pixel (" << i % d3d9scene::kWidth << ", " << i / d3d9scene::kWidth
                              << "): GL " << std::hex << (gl[i] & 0xffffff) << ", software " << (soft[i] & 0xffffff);
        }
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        return differing;
    }

    SDL_Window* window = nullptr;
    IDirect3DDevice9* device = nullptr;
};

struct CornerVertex {
    float x, y, z, rhw;
    D3DCOLOR c;
    float u, v;
};

// A quad in screen pixels (pre-transformed), corners clockwise from the
// upper left, with a colour and texture coordinates at each.
void Quad(IDirect3DDevice9* d, float left, float top, float right, float bottom, const D3DCOLOR (&c)[4],
    float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f)
{
    const CornerVertex v[4] = {{left, top, 0, 1, c[0], u0, v0}, {right, top, 0, 1, c[1], u1, v0},
        {right, bottom, 0, 1, c[2], u1, v1}, {left, bottom, 0, 1, c[3], u0, v1}};
    d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof v[0]);
}

TEST_P(GLDevice, DrawsTheRendererFrameAsDirect3DWould)
{
    d3d9scene::Draw(device);
    const std::vector<uint32_t> gl = Frame();
    d3d9scene::CheckExpectations(gl, static_cast<int>(d3d9scene::kWidth), 2);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_P(GLDevice, MatchesTheRecordingDevicePixelForPixel)
{
    d3d9scene::Draw(device);
    const std::vector<uint32_t> gl = Frame();

    IDirect3D9* d3d = PlatformCreateDirect3D9Recording();
    IDirect3DDevice9* reference = nullptr;
    D3DPRESENT_PARAMETERS pp = d3d9scene::Parameters();
    ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, 0, &pp, &reference), D3D_OK);
    d3d9scene::Draw(reference);
    std::vector<uint32_t> soft;
    int w = 0, h = 0;
    ASSERT_TRUE(PlatformReadBackBuffer(reference, soft, w, h));
    reference->Release();
    d3d->Release();

    ASSERT_EQ(gl.size(), soft.size());
    int differing = 0;
    for (size_t i = 0; i < gl.size(); ++i) {
        if (!d3d9scene::Near(gl[i] & 0xffffff, soft[i] & 0xffffff, 3)) {
            if (differing < 200)
                ADD_FAILURE() << "pixel (" << i % d3d9scene::kWidth << ", " << i / d3d9scene::kWidth << "): GL "
                              << std::hex << (gl[i] & 0xffffff) << ", software " << (soft[i] & 0xffffff);
            ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
}

// Clips as the renderer draws them, with edges on, near and between pixel
// centres, nested, and of shapes other than rectangles (which need the
// stencil buffer itself), over two frames: every pixel as the recording
// device's software rasteriser has it.
TEST_P(GLDevice, ClipsOfEveryShapeMatchTheRecordingDevice)
{
    using Points = std::vector<std::pair<float, float>>;
    const Points rectA = {{10.5f, 8.25f}, {10.5f, 60.7f}, {90.0004f, 60.7f}, {90.0004f, 8.25f}};
    const Points rectB = {{20.0f, 12.0f}, {20.0f, 50.5f}, {70.3f, 50.5f}, {70.3f, 12.0f}};
    const Points diamond = {{45.0f, 10.0f}, {25.0f, 30.0f}, {45.0f, 50.0f}, {65.0f, 30.0f}};
    const Points rectC = {{100.0f, 5.0f}, {100.0f, 40.0f}, {140.5f, 40.0f}, {140.5f, 5.0f}};
    const Points whole = {{0, 0}, {0, 200}, {300, 200}, {300, 0}};
    auto clip = [](IDirect3DDevice9* d, const Points& shape, DWORD& depth, bool push) {
        if (push && depth == 0) {
            d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
            d->SetRenderState(D3DRS_STENCILMASK, 255);
        }
        d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
        d->SetRenderState(D3DRS_STENCILREF, depth);
        d->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
        d->SetRenderState(D3DRS_STENCILPASS, push ? D3DSTENCILOP_INCR : D3DSTENCILOP_DECR);
        d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
        d3d9scene::FilledPolygon(d, shape, 0xffffffff);
        d->SetRenderState(D3DRS_COLORWRITEENABLE, 15);
        d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
        depth = push ? depth + 1 : depth - 1;
        d->SetRenderState(D3DRS_STENCILREF, depth);
        if (depth == 0)
            d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    };
    auto frame = [&](IDirect3DDevice9* d, bool withDiamond) {
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xff000000, 1.0f, 0);
        d->BeginScene();
        d3d9scene::DefaultStates(d);
        DWORD depth = 0;
        d3d9scene::FilledPolygon(d, whole, 0xff202020);
        clip(d, rectA, depth, true);
        d3d9scene::FilledPolygon(d, whole, 0xffff0000);
        clip(d, rectB, depth, true);
        d3d9scene::FilledPolygon(d, whole, 0xff00ff00);
        if (withDiamond) {
            clip(d, diamond, depth, true);
            d3d9scene::FilledPolygon(d, whole, 0xff0000ff);
            clip(d, diamond, depth, false);
        }
        d3d9scene::FilledPolygon(d, whole, 0x80ffff00);
        clip(d, rectB, depth, false);
        clip(d, rectA, depth, false);
        clip(d, rectC, depth, true);
        d3d9scene::FilledPolygon(d, whole, 0xffff00ff);
        clip(d, rectC, depth, false);
        d3d9scene::FilledRect(d, {0, 70, 300, 80}, 0xff00ffff);
        d->EndScene();
    };

    IDirect3D9* d3d = PlatformCreateDirect3D9Recording();
    IDirect3DDevice9* reference = nullptr;
    D3DPRESENT_PARAMETERS pp = d3d9scene::Parameters();
    ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, 0, &pp, &reference), D3D_OK);
    for (bool withDiamond : {true, false, true}) {
        frame(device, withDiamond);
        const std::vector<uint32_t> gl = Frame();
        frame(reference, withDiamond);
        std::vector<uint32_t> soft;
        int w = 0, h = 0;
        ASSERT_TRUE(PlatformReadBackBuffer(reference, soft, w, h));
        ASSERT_EQ(gl.size(), soft.size());
        int differing = 0;
        for (size_t i = 0; i < gl.size(); ++i) {
            if (!d3d9scene::Near(gl[i] & 0xffffff, soft[i] & 0xffffff, 3)) {
                if (differing < 20)
                    ADD_FAILURE() << "diamond " << withDiamond << ", pixel (" << i % d3d9scene::kWidth << ", "
                                  << i / d3d9scene::kWidth << "): GL " << std::hex << (gl[i] & 0xffffff)
                                  << ", software " << (soft[i] & 0xffffff);
                ++differing;
            }
        }
        EXPECT_EQ(differing, 0) << "diamond " << withDiamond;
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        EXPECT_EQ(reference->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    reference->Release();
    d3d->Release();
}

TEST_P(GLDevice, MergedDrawsKeepTextureContentsOfTheirTime)
{
    // Two draws with equal state may merge; a texture rewritten between
    // them must still show its old pixels in the first one.
    IDirect3DTexture9* tex = d3d9scene::MakeTexture(device, 1, 1, {0xffff0000u});
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.0f, 0);
    device->BeginScene();
    d3d9scene::DefaultStates(device);
    device->SetTexture(0, tex);
    d3d9scene::TexturedRect(device, {0, 0, 10, 10}, 0xffffffff);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    *static_cast<uint32_t*>(lr.pBits) = 0xff0000ffu;
    tex->UnlockRect(0);
    d3d9scene::TexturedRect(device, {20, 0, 30, 10}, 0xffffffff);
    d3d9scene::TexturedRect(device, {40, 0, 50, 10}, 0xff00ff00);
    device->EndScene();
    device->SetTexture(0, nullptr);
    tex->Release();
    const std::vector<uint32_t> pixels = Frame();
    EXPECT_EQ(pixels[5 * d3d9scene::kWidth + 5] & 0xffffff, 0xff0000u);
    EXPECT_EQ(pixels[5 * d3d9scene::kWidth + 25] & 0xffffff, 0x0000ffu);
    EXPECT_EQ(pixels[5 * d3d9scene::kWidth + 45] & 0xffffff, 0x000000u) << "blue texture times green colour";
    EXPECT_EQ(pixels[5 * d3d9scene::kWidth + 15] & 0xffffff, 0x000000u);
}

// A render texture's pass (cleared whole, then drawn into) that repeats the
// pass that made its pixels need not be drawn again; every use must still
// show what its own pass draws: after a change of the draws, of a texture's
// pixels, of what the render texture holds, and of a render texture a pass
// reads.
TEST_P(GLDevice, RenderTexturePassesShowWhatTheyDraw)
{
    auto target = [&](IDirect3DTexture9*& texture, IDirect3DSurface9*& surface) {
        ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                      nullptr),
            D3D_OK);
        texture->GetSurfaceLevel(0, &surface);
    };
    IDirect3DTexture9 *rt = nullptr, *rt2 = nullptr;
    IDirect3DSurface9 *rtSurface = nullptr, *rt2Surface = nullptr, *back = nullptr;
    target(rt, rtSurface);
    target(rt2, rt2Surface);
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    IDirect3DTexture9* source = d3d9scene::MakeTexture(device, 1, 1, {0xffff0000u});
    auto repaint = [&](uint32_t argb) {
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(source->LockRect(0, &lr, nullptr, 0), D3D_OK);
        *static_cast<uint32_t*>(lr.pBits) = argb;
        source->UnlockRect(0);
    };
    // One texel to one pixel over the whole 8 x 8 target.
    auto pass = [&](IDirect3DSurface9* into, IDirect3DTexture9* from, D3DCOLOR colour) {
        device->SetRenderTarget(0, into);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device->SetTexture(0, from);
        Quad(device, -0.5f, -0.5f, 7.5f, 7.5f, {colour, colour, colour, colour});
    };
    auto show = [&](IDirect3DTexture9* what, float x) {
        device->SetRenderTarget(0, back);
        device->SetTexture(0, what);
        Quad(device, x - 0.5f, -0.5f, x + 7.5f, 7.5f, {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu});
    };
    // Draws a frame over black; the colours at (3, 3) and (23, 3).
    auto frame = [&](const std::function<void()>& draw) {
        device->SetRenderTarget(0, back);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.0f, 0);
        device->BeginScene();
        d3d9scene::DefaultStates(device);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        draw();
        device->EndScene();
        device->SetTexture(0, nullptr);
        const std::vector<uint32_t> pixels = Frame();
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        return std::array<uint32_t, 2>{pixels[3 * d3d9scene::kWidth + 3] & 0xffffff,
            pixels[3 * d3d9scene::kWidth + 23] & 0xffffff};
    };
    struct Case {
        const char* what;
        std::function<void()> draw;
        uint32_t first, second; // expected at (3, 3) and (23, 3)
    };
    const Case cases[] = {
        {"first pass", [&] { pass(rtSurface, source, 0xffffffffu), show(rt, 0); }, 0xff0000, 0},
        {"the same pass again", [&] { pass(rtSurface, source, 0xffffffffu), show(rt, 0); }, 0xff0000, 0},
        {"another colour", [&] { pass(rtSurface, source, 0xff808080u), show(rt, 0); }, 0x800000, 0},
        {"the texture's pixels changed",
            [&] { repaint(0xff0000ffu), pass(rtSurface, source, 0xff808080u), show(rt, 0); }, 0x000080, 0},
        {"drawn over without a clear",
            [&] {
                device->SetRenderTarget(0, rtSurface);
                device->SetTexture(0, nullptr);
                Quad(device, -0.5f, -0.5f, 7.5f, 7.5f, {0xff00ff00u, 0xff00ff00u, 0xff00ff00u, 0xff00ff00u});
                show(rt, 0);
            },
            0x00ff00, 0},
        {"the pass before the drawing over", [&] { pass(rtSurface, source, 0xff808080u), show(rt, 0); }, 0x000080, 0},
        {"two passes into one texture in a frame",
            [&] {
                pass(rtSurface, source, 0xffffffffu), show(rt, 0);
                pass(rtSurface, source, 0xff808080u), show(rt, 20);
            },
            0x0000ff, 0x000080},
        {"a pass reading a render texture",
            [&] { pass(rtSurface, source, 0xffffffffu), pass(rt2Surface, rt, 0xffffffffu), show(rt2, 0); }, 0x0000ff,
            0},
        {"the same, the texture it reads drawn anew",
            [&] {
                repaint(0xffff0000u);
                pass(rtSurface, source, 0xffffffffu), pass(rt2Surface, rt, 0xffffffffu), show(rt2, 0);
            },
            0xff0000, 0},
        {"the texture repainted after a pass drew it",
            [&] { pass(rtSurface, source, 0xff808080u), repaint(0xff00ff00u), show(rt, 0); }, 0x800000, 0},
    };
    for (const Case& c : cases) {
        const std::array<uint32_t, 2> got = frame(c.draw);
        EXPECT_TRUE(d3d9scene::Near(got[0], c.first, 2)) << c.what << ": " << std::hex << got[0];
        EXPECT_TRUE(d3d9scene::Near(got[1], c.second, 2)) << c.what << ": " << std::hex << got[1];
    }
    source->Release();
    back->Release();
    rtSurface->Release();
    rt2Surface->Release();
    rt->Release();
    rt2->Release();
}

TEST_P(GLDevice, ThousandsOfDrawsInAFrameEachKeepTheirColour)
{
    // Ten thousand one-pixel quads in one state: the device hands them to
    // the driver in parts while the frame is drawn, and the parts with only
    // white vertices take a program of their own. Each pixel must show the
    // texel times its own vertex colour.
    IDirect3DTexture9* tex = d3d9scene::MakeTexture(device, 1, 1, {0xff336699u});
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xff000000, 1.0f, 0);
    device->BeginScene();
    d3d9scene::DefaultStates(device);
    device->SetTexture(0, tex);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    constexpr int kSide = 100;
    const D3DCOLOR tints[4] = {0xffffffffu, 0xffff0000u, 0xff00ff00u, 0xff0000ffu};
    // The upper half white, the lower half mixed.
    auto tintOf = [&](int x, int y) { return y < kSide / 2 ? tints[0] : tints[(x + y) % 4]; };
    struct {
        float x, y, z, rhw;
        D3DCOLOR c;
        float u, v;
    } quad[4];
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float l = static_cast<float>(x), t = static_cast<float>(y);
            const D3DCOLOR c = tintOf(x, y);
            quad[0] = {l, t, 0, 1, c, 0.5f, 0.5f};
            quad[1] = {l + 1, t, 0, 1, c, 0.5f, 0.5f};
            quad[2] = {l + 1, t + 1, 0, 1, c, 0.5f, 0.5f};
            quad[3] = {l, t + 1, 0, 1, c, 0.5f, 0.5f};
            ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof quad[0]), D3D_OK);
        }
    }
    device->EndScene();
    device->SetTexture(0, nullptr);
    tex->Release();
    const std::vector<uint32_t> pixels = Frame();
    int wrong = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const uint32_t expected = 0x336699u & tintOf(x, y) & 0xffffffu;
            const size_t at = static_cast<size_t>(y) * d3d9scene::kWidth + static_cast<size_t>(x);
            const uint32_t actual = pixels[at] & 0xffffffu;
            if (actual != expected && ++wrong <= 20)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << actual << ", expected "
                              << expected;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(pixels[static_cast<size_t>(kSide) * d3d9scene::kWidth + kSide] & 0xffffffu, 0u) << "outside the quads";
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_P(GLDevice, RenderTargetWiderThanTheBackBufferAndReset)
{
    IDirect3DTexture9* rt = nullptr;
    ASSERT_EQ(device->CreateTexture(2 * d3d9scene::kWidth, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                  D3DPOOL_DEFAULT, &rt, nullptr),
        D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    rt->GetSurfaceLevel(0, &surface);
    ASSERT_EQ(device->SetRenderTarget(0, surface), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0), D3D_OK);
    device->BeginScene();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    struct {
        float x, y, z, rhw;
        D3DCOLOR c;
    } quad[4] = {{300, 4, 0, 1, 0x8040ff20}, {390, 4, 0, 1, 0x8040ff20}, {390, 12, 0, 1, 0x8040ff20},
        {300, 12, 0, 1, 0x8040ff20}};
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof quad[0]), D3D_OK);
    device->EndScene();
    IDirect3DSurface9* sys = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(2 * d3d9scene::kWidth, 16, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &sys,
                  nullptr),
        D3D_OK);
    ASSERT_EQ(device->GetRenderTargetData(surface, sys), D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(sys->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* px = static_cast<const uint32_t*>(lr.pBits);
    const size_t stride = static_cast<size_t>(lr.Pitch) / 4;
    EXPECT_EQ(px[8 * stride + 350], 0x8040ff20u) << "alpha and colour written, beyond the back buffer's width";
    EXPECT_EQ(px[4 * stride + 300], 0x8040ff20u) << "top-left pixel of the quad";
    EXPECT_EQ(px[12 * stride + 300], 0u) << "bottom edge excluded";
    EXPECT_EQ(px[8 * stride + 390], 0u) << "right edge excluded";
    sys->UnlockRect();
    sys->Release();

    // Default-pool objects block Reset; a managed texture survives it.
    IDirect3DTexture9* managed = d3d9scene::MakeTexture(device, 1, 1, {0xff336699u});
    IDirect3DSurface9* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    device->SetRenderTarget(0, back);
    back->Release();
    surface->Release();
    D3DPRESENT_PARAMETERS pp = d3d9scene::Parameters();
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 32;
    EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
    rt->Release();
    ASSERT_EQ(device->Reset(&pp), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.0f, 0);
    device->BeginScene();
    d3d9scene::DefaultStates(device);
    device->SetTexture(0, managed);
    const float H = static_cast<float>(d3d9scene::kHeight);
    d3d9scene::TexVertex v[4] = {{0, H, 0, 0xffffffff, 0, 0}, {0, H - 40, 0, 0xffffffff, 0, 1},
        {40, H - 40, 0, 0xffffffff, 1, 1}, {40, H, 0, 0xffffffff, 1, 0}};
    // The projection maps the scene's 200 x 150 onto the new 64 x 32.
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof v[0]);
    device->EndScene();
    device->SetTexture(0, nullptr);
    managed->Release();
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(PlatformReadBackBuffer(device, pixels, w, h));
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 32);
    EXPECT_EQ(pixels[2 * 64 + 2], 0xff336699u);
    EXPECT_EQ(pixels[20 * 64 + 40], 0xff000000u);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

// Draws whose source alpha is 0 everywhere are left out where blending
// keeps every destination pixel; each case's cell must show what the
// software rasteriser draws, over a red ground.
TEST_P(GLDevice, TransparentDrawsChangeWhatTheyWouldChange)
{
    using RenderStates = std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>>;
    using StageStates = std::vector<std::pair<D3DTEXTURESTAGESTATETYPE, DWORD>>;
    constexpr D3DCOLOR kClear = 0x0000ff00; // green, alpha 0
    struct Case {
        const char* name;
        RenderStates render;
        StageStates stage;
        D3DCOLOR corners[4];
        bool stencilFill; // then blue where the stencil count is 1
    };
    const Case cases[] = {
        {"alpha 0 blended over (left out)", {}, {}, {kClear, kClear, kClear, kClear}, false},
        {"no colour written (left out)", {{D3DRS_COLORWRITEENABLE, 0}}, {},
            {0xff00ff00, 0xff00ff00, 0xff00ff00, 0xff00ff00}, false},
        {"source added whatever its alpha", {{D3DRS_SRCBLEND, D3DBLEND_ONE}}, {}, {kClear, kClear, kClear, kClear},
            false},
        {"blending off", {{D3DRS_ALPHABLENDENABLE, FALSE}}, {}, {kClear, kClear, kClear, kClear}, false},
        {"minimum of source and destination", {{D3DRS_BLENDOP, D3DBLENDOP_MIN}}, {}, {kClear, kClear, kClear, kClear},
            false},
        {"complemented vertex alpha", {},
            {{D3DTSS_ALPHAARG1, D3DTA_DIFFUSE | D3DTA_COMPLEMENT}, {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}},
            {kClear, kClear, kClear, kClear}, false},
        {"alpha of the texture factor", {{D3DRS_TEXTUREFACTOR, 0xff000000}},
            {{D3DTSS_ALPHAARG1, D3DTA_TFACTOR}, {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}}, {kClear, kClear, kClear, kClear},
            false},
        {"one opaque corner", {}, {}, {kClear, 0xff00ff00, kClear, kClear}, false},
        {"alpha 0 counted into the stencil buffer",
            {{D3DRS_STENCILENABLE, TRUE}, {D3DRS_STENCILFUNC, D3DCMP_ALWAYS}, {D3DRS_STENCILPASS, D3DSTENCILOP_INCR}},
            {}, {kClear, kClear, kClear, kClear}, true},
    };
    auto frame = [&](IDirect3DDevice9* d) {
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xffff0000, 1.0f, 0);
        d->BeginScene();
        float left = 2.0f;
        for (const Case& c : cases) {
            d3d9scene::DefaultStates(d);
            for (const auto& [state, value] : c.render)
                d->SetRenderState(state, value);
            for (const auto& [state, value] : c.stage)
                d->SetTextureStageState(0, state, value);
            // Diagonal corners, so that the quad's two triangles differ.
            Quad(d, left, 10.0f, left + 18.0f, 40.0f, c.corners);
            d3d9scene::DefaultStates(d);
            d->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
            d->SetRenderState(D3DRS_COLORWRITEENABLE, 15);
            if (c.stencilFill) {
                d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
                d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
                d->SetRenderState(D3DRS_STENCILREF, 1);
                d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
                const D3DCOLOR blue[4] = {0xff0000ff, 0xff0000ff, 0xff0000ff, 0xff0000ff};
                Quad(d, 0.0f, 0.0f, static_cast<float>(d3d9scene::kWidth), 60.0f, blue);
                d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
            }
            left += 22.0f;
        }
        d->EndScene();
    };
    EXPECT_EQ(DifferingFromRecording(frame, "transparent draws"), 0);
    // The cells of the cases that change pixels do show a change.
    const std::vector<uint32_t> pixels = Frame();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const size_t x = 2 + 22 * i + 12, y = 15; // in the triangle with the upper-right corner
        const bool unchanged = i < 2;
        EXPECT_EQ((pixels[y * d3d9scene::kWidth + x] & 0xffffff) == 0xff0000u, unchanged) << cases[i].name;
    }
}

// A draw hiding the whole target leaves out the draw queued before it;
// each case draws a full-screen fill and then a cover that hides all of
// it or not, and must show what the software rasteriser shows.
TEST_P(GLDevice, DrawsUnderAFullCoverAreLeftOutOnlyWhereHidden)
{
    const float W = static_cast<float>(d3d9scene::kWidth), H = static_cast<float>(d3d9scene::kHeight);
    const D3DCOLOR opaque[4] = {0xff3060c0, 0xff3060c0, 0xff3060c0, 0xff3060c0};
    const D3DCOLOR partly[4] = {0xff3060c0, 0x803060c0, 0xff3060c0, 0xff3060c0};
    struct Case {
        const char* name;
        std::function<void(IDirect3DDevice9*)> setup;
        const D3DCOLOR (&corners)[4];
        float left, top, right, bottom;
        bool textureWithHole;
    };
    const Case cases[] = {
        {"opaque over all (left out)", [](IDirect3DDevice9*) {}, opaque, -0.5f, -0.5f, W - 0.5f, H - 0.5f, false},
        {"opaque texture over all (left out)", [](IDirect3DDevice9*) {}, opaque, -0.5f, -0.5f, W - 0.5f, H - 0.5f,
            false},
        {"one corner half transparent", [](IDirect3DDevice9*) {}, partly, -0.5f, -0.5f, W - 0.5f, H - 0.5f, false},
        {"a transparent texel", [](IDirect3DDevice9*) {}, opaque, -0.5f, -0.5f, W - 0.5f, H - 0.5f, true},
        {"a pixel short", [](IDirect3DDevice9*) {}, opaque, 0.5f, -0.5f, W - 0.5f, H - 0.5f, false},
        {"smaller viewport",
            [](IDirect3DDevice9* d) {
                D3DVIEWPORT9 vp{10, 10, 100, 100, 0.0f, 1.0f};
                d->SetViewport(&vp);
            },
            opaque, -0.5f, -0.5f, W - 0.5f, H - 0.5f, false},
        {"inside a clip",
            [](IDirect3DDevice9* d) {
                DWORD depth = 0;
                d3d9scene::PushClip(d, {20, 20, 120, 90}, depth);
            },
            opaque, -0.5f, -0.5f, W - 0.5f, H - 0.5f, false},
        {"blue not written", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xb); }, opaque, -0.5f,
            -0.5f, W - 0.5f, H - 0.5f, false},
        {"blended with the destination", [](IDirect3DDevice9* d) { d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE); },
            opaque, -0.5f, -0.5f, W - 0.5f, H - 0.5f, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const bool textured = i == 1 || c.textureWithHole;
        auto frame = [&](IDirect3DDevice9* d) {
            IDirect3DTexture9* tex = nullptr;
            if (textured) {
                std::vector<uint32_t> texels(16, 0xffffffffu);
                if (c.textureWithHole)
                    texels[5] = 0x00ffffffu;
                tex = d3d9scene::MakeTexture(d, 4, 4, texels);
            }
            d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xff000000, 1.0f, 0);
            d->BeginScene();
            d3d9scene::DefaultStates(d);
            const D3DCOLOR yellow[4] = {0xffffff00, 0xffffff00, 0xffffff00, 0xffffff00};
            Quad(d, 5.0f, 5.0f, W - 5.0f, H - 5.0f, yellow);
            // The fill is queued; the texture of the cover is known.
            d->SetTexture(0, tex);
            d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
            d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
            c.setup(d);
            Quad(d, c.left, c.top, c.right, c.bottom, c.corners);
            d->EndScene();
            D3DVIEWPORT9 vp{0, 0, d3d9scene::kWidth, d3d9scene::kHeight, 0.0f, 1.0f};
            d->SetViewport(&vp);
            d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
            d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xf);
            d->SetTexture(0, nullptr);
            if (tex)
                tex->Release();
        };
        EXPECT_EQ(DifferingFromRecording(frame, c.name), 0) << c.name;
    }
}

// A linear filter reads exactly the texel where a pixel centre meets a
// texel centre, so the device samples such draws as points; anything else
// (half a pixel off, scaled, one quad of a draw off) keeps the filter.
TEST_P(GLDevice, LinearFilterKeptUnlessTexelsMeetPixels)
{
    std::vector<uint32_t> stripes;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            stripes.push_back((x + y) % 2 ? 0xffffffffu : 0xff000000u | static_cast<uint32_t>(0x20 * x) << 8);
    auto frame = [&](IDirect3DDevice9* d) {
        IDirect3DTexture9* tex = d3d9scene::MakeTexture(d, 8, 8, stripes);
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000080, 1.0f, 0);
        d->BeginScene();
        d3d9scene::DefaultStates(d);
        d->SetTexture(0, tex);
        d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        const D3DCOLOR white[4] = {0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff};
        // Texel for pixel: pixel centres lie on whole numbers.
        Quad(d, 9.5f, 9.5f, 17.5f, 17.5f, white);
        // Half a pixel to the right: every pixel between two texels.
        Quad(d, 30.0f, 9.5f, 38.0f, 17.5f, white);
        // Twice the size.
        Quad(d, 49.5f, 9.5f, 65.5f, 25.5f, white);
        // Part of the texture, texel for pixel.
        Quad(d, 79.5f, 9.5f, 83.5f, 13.5f, white, 0.25f, 0.5f, 0.75f, 1.0f);
        // One draw of two quads, the second half a pixel down.
        const CornerVertex two[12] = {{99.5f, 9.5f, 0, 1, white[0], 0, 0}, {107.5f, 9.5f, 0, 1, white[0], 1, 0},
            {107.5f, 17.5f, 0, 1, white[0], 1, 1}, {99.5f, 9.5f, 0, 1, white[0], 0, 0},
            {107.5f, 17.5f, 0, 1, white[0], 1, 1}, {99.5f, 17.5f, 0, 1, white[0], 0, 1},
            {119.5f, 10.0f, 0, 1, white[0], 0, 0}, {127.5f, 10.0f, 0, 1, white[0], 1, 0},
            {127.5f, 18.0f, 0, 1, white[0], 1, 1}, {119.5f, 10.0f, 0, 1, white[0], 0, 0},
            {127.5f, 18.0f, 0, 1, white[0], 1, 1}, {119.5f, 18.0f, 0, 1, white[0], 0, 1}};
        d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 4, two, sizeof two[0]);
        // Texel for pixel beyond the texture's edge, wrapped.
        d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        Quad(d, 139.5f, 9.5f, 155.5f, 17.5f, white, 0.0f, 0.0f, 2.0f, 1.0f);
        d->EndScene();
        d->SetTexture(0, nullptr);
        tex->Release();
    };
    EXPECT_EQ(DifferingFromRecording(frame, "filtered textures"), 0);
    const std::vector<uint32_t> pixels = Frame();
    auto at = [&](size_t x, size_t y) { return pixels[y * d3d9scene::kWidth + x] & 0xffffff; };
    EXPECT_EQ(at(10, 10), 0x000000u) << "texel (0, 0)";
    EXPECT_EQ(at(11, 10), 0xffffffu) << "texel (1, 0)";
    EXPECT_EQ(at(80, 10), 0x004000u) << "texel (2, 4)";
    EXPECT_NE(at(31, 10), 0x000000u) << "between texels";
    EXPECT_NE(at(31, 10), 0xffffffu) << "between texels";
}

// Quads of one merged draw hide the quads drawn before them where their
// texels and vertices have alpha 1 and blending keeps such a source; the
// device leaves out the hidden ones. Each case draws a red-tinted quad of
// the sprite, then white ones with the same state, and must show what the
// software rasteriser shows (the tinted quad wherever any of it shows).
TEST_P(GLDevice, QuadsHiddenByLaterQuadsOfADrawAreLeftOutOnlyWhereHidden)
{
    // 8 x 8 texels, the two left columns and the top row half transparent.
    std::vector<uint32_t> sprite;
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            sprite.push_back((x < 2 || y < 1 ? 0x80000000u : 0xff000000u) | (x * 32) << 16 | (y * 32) << 8 | 0x90);
    struct Rect {
        float left, top, right, bottom;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    };
    struct Case {
        const char* name;
        Rect under;
        std::vector<Rect> over; // drawn after `under`, white
        bool translucentCorner = false;
        DWORD destBlend = D3DBLEND_INVSRCALPHA;
        bool underLast = false; // `under` drawn after the others instead
    };
    // An 8 x 8 quad at whole coordinates reads, for pixel column k, texels
    // k - 1 and k: columns 3..7 and rows 2..7 read only opaque texels.
    const Case cases[] = {
        {"under the opaque texels (left out)", {13, 12, 18, 18}, {{10, 10, 18, 18}}},
        {"reaching under a half-transparent column", {12, 12, 18, 18}, {{10, 10, 18, 18}}},
        {"reaching under the half-transparent row", {13, 11, 18, 18}, {{10, 10, 18, 18}}},
        {"under two quads together (left out)", {13, 12, 23, 18}, {{10, 10, 18, 18}, {15, 10, 23, 18}}},
        {"a column between two quads", {13, 12, 24, 18}, {{10, 10, 18, 18}, {16, 10, 24, 18}}},
        // The second quad is the first one moved: the same pixels of it hide.
        {"under the left edge of a moved quad", {42, 12, 47, 18}, {{10, 10, 18, 18}, {40, 10, 48, 18}}},
        {"beyond the right edge of a moved quad", {44, 12, 49, 18}, {{10, 10, 18, 18}, {40, 10, 48, 18}}},
        {"under a quad at twice the size (left out)", {16, 14, 25, 25}, {{10, 10, 26, 26}}},
        {"the texture repeated beyond its edge", {13, 12, 26, 18}, {{10, 10, 26, 18, 0, 0, 2, 1}}},
        {"the texture mirrored", {13, 12, 18, 18}, {{10, 10, 18, 18, 1, 0, 0, 1}}},
        {"a half-transparent corner", {13, 12, 18, 18}, {{10, 10, 18, 18}}, true},
        {"blending that keeps the destination", {13, 12, 18, 18}, {{10, 10, 18, 18}}, false, D3DBLEND_ONE},
        {"drawn over the quad", {13, 12, 18, 18}, {{10, 10, 18, 18}}, false, D3DBLEND_INVSRCALPHA, true},
    };
    for (const Case& c : cases) {
        auto frame = [&](IDirect3DDevice9* d) {
            IDirect3DTexture9* tex = d3d9scene::MakeTexture(d, 8, 8, sprite);
            d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff0000ffu, 1.0f, 0);
            d->BeginScene();
            d3d9scene::DefaultStates(d);
            d->SetTexture(0, tex);
            d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
            d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
            d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
            d->SetRenderState(D3DRS_DESTBLEND, c.destBlend);
            const D3DCOLOR red[4] = {0xffff4040, 0xffff4040, 0xffff4040, 0xffff4040};
            const D3DCOLOR white[4] = {0xffffffff, c.translucentCorner ? 0x80ffffff : 0xffffffff, 0xffffffff,
                0xffffffff};
            auto under = [&] {
                const Rect& r = c.under;
                Quad(d, r.left, r.top, r.right, r.bottom, red, r.u0, r.v0, r.u1, r.v1);
            };
            if (!c.underLast)
                under();
            for (const Rect& r : c.over)
                Quad(d, r.left, r.top, r.right, r.bottom, white, r.u0, r.v0, r.u1, r.v1);
            if (c.underLast)
                under();
            d->EndScene();
            d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            d->SetTexture(0, nullptr);
            tex->Release();
        };
        EXPECT_EQ(DifferingFromRecording(frame, c.name), 0) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(BackBuffer, GLDevice, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Window" : "OffScreen"; });

} // namespace
