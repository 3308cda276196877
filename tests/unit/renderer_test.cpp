// The renderer on the simulated platform: display modes, window placement,
// viewports, mode changes, device loss and the device calls behind each
// drawing operation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/CConfigMan.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/win32/Simulation.h"
#include "render/CGameWindow.h"
#include "render/CRenderer.h"
#include "render/IRendererListener.h"
#include "support/RenderTestUtil.h"

using rendertest::PixelRect;
using rendertest::StartRenderer;
using rendertest::StopRenderer;
using rendertest::TempFolder;

namespace {

// Records each notification as a letter, so order and count read as one string. A loss followed by
// a reset gives "LR".
class CountingListener : public IRendererListener {
public:
    void OnDeviceLost() override { log.push_back('L'); }
    void OnDeviceReset() override { log.push_back('R'); }
    std::string log;
};

class RendererTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from a fresh simulated system and adapter mode, and starts its own
        // renderer with its own settings. The sleep log is emptied so that only the renderer's own
        // waits get compared.
        sim::Reset();
        sim::SetInstantSleep(true);
        sim::ClearSleepLog();
        D3D9ResetSimulatedAdapterMode();
    }
    void TearDown() override { StopRenderer(); }

    // Returns the recording device behind the renderer's device. It only exists once StartRenderer
    // has made a device.
    D3D9Recorder* Recorder() { return D3D9GetRecorder(g_pRenderer->GetDevice()); }

    // The recorded calls of one kind, as their argument lists.
    std::vector<std::array<DWORD, 5>> CallsOf(D3D9Call kind)
    {
        // Argument slots depend on the call, as the tests read them. For Clear, slot 0 is the
        // flags, 1 the colour and 2 the stencil value. For DrawIndexedPrimitive, slot 1 is the
        // base vertex, 2 the vertex count, 3 the start index and 4 the triangle count.
        std::vector<std::array<DWORD, 5>> result;
        for (const D3D9RecordedCall& call : Recorder()->Calls())
            if (call.call == kind)
                result.push_back(call.args);
        return result;
    }

    TempFolder m_folder{"renderer_test"};
};

// Window, client and viewport rectangles are compared as one value, and operator<< makes a failure
// print all four fields.
struct Rect {
    int x, y, width, height;
    bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

} // namespace

TEST_F(RendererTest, FindModePicksTheNearestModeOfTheRequestedDepth)
{
    struct Case {
        std::vector<sim::DisplayMode> modes;
        DisplayMode requested;
        DisplayMode expected;
    };
    const DisplayMode desktop{1920, 1080, 32};
    // QueryDesktop runs before FindMode in each case, so the fallback desktop mode is known. In
    // the tie case, 1050 x 750 is 50 away from each candidate in both width and height, so only
    // enumeration order decides, and both orders are tried.
    const Case cases[] = {
        // The first enumerated mode is the nearest.
        {{{800, 600, 32}, {1024, 768, 32}}, {700, 500, 32}, {800, 600, 32}},
        // Only modes of the requested depth count.
        {{{1024, 768, 16}, {1280, 1024, 32}}, {1024, 768, 32}, {1280, 1024, 32}},
        // No mode of that depth: the desktop mode.
        {{{1024, 768, 16}, {800, 600, 16}}, {1024, 768, 32}, desktop},
        // A tie goes to the mode enumerated first.
        {{{1000, 700, 32}, {1100, 800, 32}}, {1050, 750, 32}, {1000, 700, 32}},
        {{{1100, 800, 32}, {1000, 700, 32}}, {1050, 750, 32}, {1100, 800, 32}},
        // No modes at all: the desktop mode.
        {{}, {1024, 768, 32}, desktop},
    };
    for (const Case& c : cases) {
        sim::SetDisplayModes(c.modes);
        CDisplayModes modes;
        EXPECT_TRUE(modes.QueryDesktop());
        const DisplayMode found = modes.FindMode(c.requested);
        EXPECT_EQ(found, c.expected) << c.requested.width << "x" << c.requested.height << " found " << found.width
                                     << "x" << found.height << "x" << found.bitDepth;
    }
}

TEST_F(RendererTest, DesktopQueryKeepsDuplicateModesAndTheWorkArea)
{
    // The two 1024 x 768 modes differ only in refresh rate, and both are kept, giving three. The
    // work area is 30 pixels shorter than the desktop and is reported as given.
    sim::SetDesktop(1280, 1024, 32);
    sim::SetWorkArea(RECT{0, 0, 1280, 994});
    sim::SetDisplayModes({{1024, 768, 32, 60}, {1024, 768, 32, 75}, {1280, 1024, 32, 60}});
    CDisplayModes modes;
    modes.QueryDesktop();
    EXPECT_EQ(modes.GetModes().size(), 3u);
    EXPECT_EQ(modes.GetDesktopMode(), (DisplayMode{1280, 1024, 32}));
    EXPECT_EQ(modes.GetWorkArea().height, 994);
}

TEST_F(RendererTest, StartPlacesTheWindowAndSizesTheViewport)
{
    struct Case {
        const char* name;
        int desktopWidth, desktopHeight;
        RECT workArea;
        const char* settings;
        Rect window;
        Rect client;
        Rect viewport;
        bool popup;
    };
    // Viewport arithmetic: 1080 x 4 / 3 = 1440 wide, placed at (1920 - 1440) / 2 = 240. 1000 x 4 /
    // 3 truncates to 1333, placed at (1400 - 1333) / 2 = 33. In the small work area, the 951 x 738
    // window fills the height, its client is 951 - 6 by 738 - 32, and it sits at x (1024 - 951) /
    // 2 = 36.
    const Case cases[] = {
        // A wide desktop in full screen runs in the desktop mode, with a
        // centred 4:3 viewport between bars.
        {"1920x1080 full screen", 1920, 1080, {0, 0, 1920, 1040}, "fullscreen=\"1\" xres=\"800\" yres=\"600\"",
            {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, {240, 0, 1440, 1080}, true},
        // An aspect of exactly 1.4 counts as wide.
        {"1400x1000 full screen", 1400, 1000, {0, 0, 1400, 960}, "fullscreen=\"1\"", {0, 0, 1400, 1000},
            {0, 0, 1400, 1000}, {33, 0, 1333, 1000}, true},
        // A narrower desktop gets the listed mode nearest to config.xml's
        // size, and the viewport covers it all.
        {"1280x1024 full screen", 1280, 1024, {0, 0, 1280, 984}, "fullscreen=\"1\" xres=\"1000\" yres=\"700\"",
            {0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, 0, 1024, 768}, true},
        // Windowed: a 1024 x 768 client area, centred in the work area.
        {"windowed", 1920, 1080, {0, 0, 1920, 1040}, "fullscreen=\"0\"", {445, 120, 1030, 800}, {0, 0, 1024, 768},
            {0, 0, 1024, 768}, false},
        // Windowed on a small work area: the frame shrinks keeping its
        // aspect, and the client area with it.
        {"small work area", 1024, 768, {0, 0, 1024, 738}, "fullscreen=\"0\"", {36, 0, 951, 738}, {0, 0, 945, 706},
            {0, 0, 945, 706}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets its own desktop, and the previous case's renderer was stopped at the end
        // of the loop body.
        sim::Reset();
        sim::SetDesktop(c.desktopWidth, c.desktopHeight, 32);
        sim::SetWorkArea(c.workArea);
        // This frame adds 6 pixels across and 32 down. The windowed case shows it: a 1024 x 768
        // client in a 1030 x 800 window, placed at ((1920 - 1030) / 2, (1040 - 800) / 2) = (445,
        // 120).
        sim::SetFrameSize(3, 29, 3, 3);
        ASSERT_TRUE(StartRenderer(m_folder, c.settings));

        CGameWindow* window = g_pRenderer->GetWindow();
        const sim::WindowInfo info = sim::GetWindowInfo(window->GetHandle());
        EXPECT_EQ((Rect{info.windowRect.left, info.windowRect.top, info.windowRect.right - info.windowRect.left,
                      info.windowRect.bottom - info.windowRect.top}),
            c.window);
        EXPECT_EQ((Rect{0, 0, info.clientWidth, info.clientHeight}), c.client);
        EXPECT_TRUE(info.visible);
        EXPECT_EQ(window->IsPopup(), c.popup);
        EXPECT_EQ(window->IsDecorated(), !c.popup);
        // The window style agrees with IsPopup: a popup without a caption in full screen, a
        // caption when windowed.
        EXPECT_EQ((info.style & WS_POPUP) != 0, c.popup);
        EXPECT_EQ((info.style & WS_CAPTION) != 0, !c.popup);

        const GameViewport& v = g_pRenderer->GetViewport();
        EXPECT_EQ((Rect{static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.width),
                      static_cast<int>(v.height)}),
            c.viewport);

        // The back buffer always matches the client area, and Windowed is FALSE exactly in the
        // popup, full-screen cases.
        const D3DPRESENT_PARAMETERS pp = Recorder()->PresentParameters();
        EXPECT_EQ(static_cast<int>(pp.BackBufferWidth), c.client.width);
        EXPECT_EQ(static_cast<int>(pp.BackBufferHeight), c.client.height);
        EXPECT_EQ(pp.Windowed, c.popup ? FALSE : TRUE);
        EXPECT_EQ(pp.AutoDepthStencilFormat, D3DFMT_D24S8);
        EXPECT_EQ(pp.PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_DEFAULT));

        const DisplayMode& current = g_pRenderer->GetDisplayModes().GetCurrentMode();
        EXPECT_EQ(static_cast<int>(current.width), c.client.width);
        EXPECT_EQ(static_cast<int>(current.height), c.client.height);
        EXPECT_TRUE(g_pRenderer->AreBuffersReady());
        StopRenderer();
    }
}

TEST_F(RendererTest, SetResolutionReappliesTheConfiguredSize)
{
    sim::SetDesktop(1280, 1024, 32);
    ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"1\" xres=\"1024\" yres=\"768\""));
    CountingListener listener;
    g_pRenderer->AddListener(&listener);

    // A request equal to the current size leaves the device alone. A different request resets it
    // once and tells listeners of the loss and then the reset, yet the mode and back buffer still
    // end at 1024 x 768 x 32.
    g_pRenderer->SetResolution(1024, 768); // the current size: nothing happens
    EXPECT_EQ(Recorder()->CountCalls(D3D9Call::Reset), 0u);

    g_pRenderer->SetResolution(800, 600);
    EXPECT_EQ(Recorder()->CountCalls(D3D9Call::Reset), 1u);
    EXPECT_EQ(g_pRenderer->GetDisplayModes().GetCurrentMode(), (DisplayMode{1024, 768, 32}));
    EXPECT_EQ(Recorder()->PresentParameters().BackBufferWidth, 1024u);
    EXPECT_EQ(listener.log, "LR");
    EXPECT_TRUE(g_pRenderer->AreBuffersReady());
    g_pRenderer->RemoveListener(&listener);
}

TEST_F(RendererTest, FullScreenSwitchHappensOnceAndBack)
{
    ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
    EXPECT_FALSE(g_pRenderer->IsFullscreen());

    // Full screen on the default 1920 x 1080 desktop gives a 1920-wide back buffer and a viewport
    // at x 240, as in the start test.
    g_pRenderer->SetFullscreen(true);
    EXPECT_TRUE(g_pRenderer->IsFullscreen());
    EXPECT_EQ(Recorder()->CountCalls(D3D9Call::Reset), 1u);
    EXPECT_EQ(Recorder()->PresentParameters().Windowed, FALSE);
    EXPECT_EQ(Recorder()->PresentParameters().BackBufferWidth, 1920u);
    EXPECT_EQ(g_pRenderer->GetViewport().x, 240u);

    // Asking for the state already in force makes no Reset.
    g_pRenderer->SetFullscreen(true);
    EXPECT_EQ(Recorder()->CountCalls(D3D9Call::Reset), 1u);

    // Going back to windowed makes a second Reset, restores the 1024 x 768 mode, and leaves the
    // window no longer topmost.
    g_pRenderer->SetFullscreen(false);
    EXPECT_EQ(Recorder()->CountCalls(D3D9Call::Reset), 2u);
    EXPECT_EQ(Recorder()->PresentParameters().Windowed, TRUE);
    EXPECT_EQ(g_pRenderer->GetDisplayModes().GetCurrentMode(), (DisplayMode{1024, 768, 32}));
    const sim::WindowInfo info = sim::GetWindowInfo(g_pRenderer->GetWindow()->GetHandle());
    EXPECT_FALSE(info.topmost);
    EXPECT_EQ(info.clientWidth, 1024);
}

TEST_F(RendererTest, LostDeviceSkipsFramesAndIsResetOnce)
{
    ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
    CountingListener first;
    CountingListener second;
    EXPECT_TRUE(g_pRenderer->AddListener(&first));
    EXPECT_TRUE(g_pRenderer->AddListener(&second));
    // Adding a listener that is already registered is refused.
    EXPECT_FALSE(g_pRenderer->AddListener(&first));

    EXPECT_TRUE(g_pRenderer->CheckDevice());
    // CheckDevice fails on three frames, each waiting 100 ms, which is logged instead of slept.
    // The fourth frame resets the device. Over all of this only one Reset is made, and each
    // listener hears once of the loss and once of the reset, in that order.
    Recorder()->LoseDevice(3);
    sim::ClearSleepLog();
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(g_pRenderer->CheckDevice()) << frame;
    EXPECT_EQ(sim::SleepLog(), (std::vector<DWORD>{100, 100, 100}));
    EXPECT_FALSE(g_pRenderer->AreBuffersReady());

    EXPECT_TRUE(g_pRenderer->CheckDevice());
    EXPECT_TRUE(g_pRenderer->AreBuffersReady());
    EXPECT_TRUE(g_pRenderer->CheckDevice());
    EXPECT_EQ(first.log, "LR");
    EXPECT_EQ(second.log, "LR");
    EXPECT_EQ(Recorder()->CountCalls(D3D9Call::Reset), 1u);

    EXPECT_TRUE(g_pRenderer->RemoveListener(&first));
    // A second removal of the same listener finds nothing to remove.
    EXPECT_FALSE(g_pRenderer->RemoveListener(&first));
    g_pRenderer->RemoveListener(&second);
}

TEST_F(RendererTest, FailedResetRestoresNothingAndIsRetriedNextFrame)
{
    ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
    CountingListener listener;
    g_pRenderer->AddListener(&listener);

    Recorder()->LoseDevice(0);
    // The queued result makes the first Reset fail. That frame is skipped, the loss is reported
    // and no reset is reported. The next CheckDevice tries Reset again and only then sends R; it
    // sends no second L.
    Recorder()->QueueResetResult(D3DERR_DEVICELOST);
    EXPECT_FALSE(g_pRenderer->CheckDevice());
    EXPECT_FALSE(g_pRenderer->AreBuffersReady());
    EXPECT_EQ(listener.log, "L");

    EXPECT_TRUE(g_pRenderer->CheckDevice());
    EXPECT_TRUE(g_pRenderer->AreBuffersReady());
    EXPECT_EQ(listener.log, "LR");
    EXPECT_EQ(Recorder()->CountCalls(D3D9Call::Reset), 2u);
    g_pRenderer->RemoveListener(&listener);
}

TEST_F(RendererTest, FailedModeChangeIsCompletedByTheNextFrame)
{
    ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
    CountingListener listener;
    g_pRenderer->AddListener(&listener);
    // The Reset inside SetFullscreen fails, leaving the renderer as it would be after a loss. The
    // next frame's CheckDevice completes the switch, so the back buffer ends up in full screen
    // with Windowed FALSE.
    Recorder()->QueueResetResult(D3DERR_DEVICELOST);
    g_pRenderer->SetFullscreen(true);
    EXPECT_FALSE(g_pRenderer->AreBuffersReady());
    EXPECT_EQ(listener.log, "L");

    EXPECT_TRUE(g_pRenderer->CheckDevice());
    EXPECT_TRUE(g_pRenderer->AreBuffersReady());
    EXPECT_EQ(listener.log, "LR");
    EXPECT_EQ(Recorder()->PresentParameters().Windowed, FALSE);
    g_pRenderer->RemoveListener(&listener);
}

TEST_F(RendererTest, OtherCooperativeLevelFailuresSkipTheFrame)
{
    ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
    // A cooperative-level failure other than device loss skips that frame only. The buffers stay
    // ready and the next frame goes ahead.
    Recorder()->QueueCooperativeLevelResult(D3DERR_DRIVERINTERNALERROR);
    EXPECT_FALSE(g_pRenderer->CheckDevice());
    EXPECT_TRUE(g_pRenderer->AreBuffersReady());
    EXPECT_TRUE(g_pRenderer->CheckDevice());
}

TEST_F(RendererTest, StartFailsWhenNoDeviceCanBeMade)
{
    // A desktop larger than any back buffer the device accepts.
    sim::SetDesktop(9000, 5000, 32);
    // Start reports failure with a panic box and leaves the renderer without a device. CheckDevice
    // then keeps failing instead of drawing.
    EXPECT_FALSE(StartRenderer(m_folder, "fullscreen=\"1\""));
    EXPECT_FALSE(g_pRenderer->IsDeviceReady());
    EXPECT_FALSE(g_pRenderer->CheckDevice());
    ASSERT_FALSE(sim::MessageBoxes().empty());
    EXPECT_EQ(sim::MessageBoxes().back().caption, "Panic");
    EXPECT_EQ(sim::MessageBoxes().back().text, "Error creating Direct3D device");
}

TEST_F(RendererTest, DefaultStatesAndTheHomeView)
{
    ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
    // The log is cleared after start, so the one draw and one clear recorded belong to this frame.
    Recorder()->ClearLog();
    g_pRenderer->CheckDevice();
    g_pRenderer->ClearFrame();
    g_pRenderer->BeginFrame();
    g_pRenderer->DrawFilledRect(PixelRect(0, 0, 10, 10), Color(255, 0, 0, 255));
    ASSERT_EQ(Recorder()->Draws().size(), 1u);
    const D3D9RecordedDraw& draw = Recorder()->Draws()[0];
    EXPECT_EQ(draw.renderStates[D3DRS_LIGHTING], static_cast<DWORD>(FALSE));
    EXPECT_EQ(draw.renderStates[D3DRS_CULLMODE], static_cast<DWORD>(D3DCULL_NONE));
    EXPECT_EQ(draw.renderStates[D3DRS_ALPHABLENDENABLE], static_cast<DWORD>(TRUE));
    EXPECT_EQ(draw.renderStates[D3DRS_SRCBLEND], static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(draw.renderStates[D3DRS_DESTBLEND], static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(draw.renderStates[D3DRS_STENCILENABLE], static_cast<DWORD>(FALSE));
    EXPECT_EQ(draw.stageStates[0][D3DTSS_COLOROP], static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_EQ(draw.stageStates[0][D3DTSS_ALPHAARG2], static_cast<DWORD>(D3DTA_TEXTURE));
    EXPECT_EQ(draw.samplerStates[0][D3DSAMP_MAGFILTER], static_cast<DWORD>(D3DTEXF_LINEAR));
    EXPECT_EQ(draw.samplerStates[0][D3DSAMP_ADDRESSU], static_cast<DWORD>(D3DTADDRESS_WRAP));
    EXPECT_EQ(draw.fvf, 0x42u);
    EXPECT_EQ(draw.type, D3DPT_TRIANGLEFAN);
    // A filled rectangle reaches the device as a fan of two triangles.
    EXPECT_EQ(draw.primitiveCount, 2u);
    EXPECT_EQ(draw.vertices[0].diffuse, 0xFFFF0000u);

    // The home view: 1024 x 768 world units centred at (512, 383) and
    // snapped by half a pixel, so pixel edges fall on whole units.
    EXPECT_FLOAT_EQ(draw.projection.m[0][0], 2.0f / 1024.0f);
    EXPECT_FLOAT_EQ(draw.projection.m[1][1], 2.0f / 768.0f);
    // -512.5 x 2 / 1024 is about -1.00098. That is the half-pixel snap beyond the -1 that plain
    // centring at 512 would give.
    EXPECT_FLOAT_EQ(draw.projection.m[3][0], -512.5f * 2.0f / 1024.0f);
    EXPECT_FLOAT_EQ(draw.projection.m[3][1], -383.5f * 2.0f / 768.0f);
    EXPECT_FLOAT_EQ(draw.world.m[0][0], 1.0f);
    EXPECT_EQ(draw.viewport.Width, 1024u);

    // The clear covers the whole back buffer in opaque black, target and
    // stencil, then the viewport goes to the game's area.
    const auto clears = CallsOf(D3D9Call::Clear);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0][0], static_cast<DWORD>(D3DCLEAR_TARGET | D3DCLEAR_STENCIL));
    EXPECT_EQ(clears[0][2], 0u); // stencil
    EXPECT_EQ(clears[0][1], 0xFF000000u);
}

TEST_F(RendererTest, TransformsAreHandedOverAsDeviceMatrices)
{
    Matrix3 m;
    m.m[0][0] = 2.0f;
    m.m[0][1] = 3.0f;
    m.m[0][2] = 9.0f;
    m.m[1][0] = 4.0f;
    m.m[1][1] = 5.0f;
    m.m[2][0] = 6.0f;
    m.m[2][1] = 7.0f;
    // The 2 x 2 part of the 2D transform fills the top-left of the 4 x 4 matrix, and its third
    // row, the translation, moves to the fourth row. m[0][2], set to 9, does not appear, and z
    // passes through unchanged.
    const D3DMATRIX d = CRenderer::Matrix3ToD3DMatrix(m);
    const float expected[4][4] = {{2, 3, 0, 0}, {4, 5, 0, 0}, {0, 0, 1, 0}, {6, 7, 0, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(d.m[r][c], expected[r][c]) << r << "," << c;
    // Components go in as red, green, blue, alpha and come out alpha first: 0x78, then 0x12, 0x34
    // and 0x56.
    EXPECT_EQ(CRenderer::ColorToARGB(Color(0x12, 0x34, 0x56, 0x78)), 0x78123456u);
}

TEST_F(RendererTest, TextureAddressingFollowsTheTextureRectangle)
{
    ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
    g_pRenderer->BeginFrame();
    struct Case {
        RectF texRect;
        DWORD addressing;
        size_t newStateCalls;
    };
    // A rectangle inside 0..1 clamps and one reaching past it wraps. An overshoot of 0.00005 still
    // clamps while 0.001 wraps, so a small tolerance applies. Each change writes both the U and V
    // states, two calls, while repeating the last addressing writes none.
    const Case cases[] = {
        {RectF(0, 0, 1, 1), D3DTADDRESS_CLAMP, 2},
        {RectF(0, 0, 1, 1), D3DTADDRESS_CLAMP, 0}, // cached: nothing written
        {RectF(0, 0, 2, 1), D3DTADDRESS_WRAP, 2},
        {RectF(-0.00005f, 0, 1.00005f, 1), D3DTADDRESS_CLAMP, 2},
        {RectF(0, -0.001f, 1, 1), D3DTADDRESS_WRAP, 2},
    };
    for (const Case& c : cases) {
        Recorder()->ClearLog();
        g_pRenderer->DrawTexturedRect(PixelRect(0, 0, 8, 8), c.texRect, Color(255, 255, 255, 255));
        EXPECT_EQ(CallsOf(D3D9Call::SetSamplerState).size(), c.newStateCalls) << c.texRect.left;
        ASSERT_EQ(Recorder()->Draws().size(), 1u);
        const D3D9RecordedDraw& draw = Recorder()->Draws()[0];
        EXPECT_EQ(draw.samplerStates[0][D3DSAMP_ADDRESSU], c.addressing);
        EXPECT_EQ(draw.samplerStates[0][D3DSAMP_ADDRESSV], c.addressing);
        EXPECT_EQ(draw.fvf, 0x142u);
        // The image's top row lands on the rectangle's upper edge.
        EXPECT_EQ(draw.vertices[0].v, c.texRect.top);
        EXPECT_EQ(draw.vertices[0].y, PixelRect(0, 0, 8, 8).bottom);
    }
}

TEST_F(RendererTest, UntexturedDrawsUseTheirPrimitiveCounts)
{
    ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
    g_pRenderer->BeginFrame();
    const Vector2 points[5] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}};
    const Color white(255, 255, 255, 255);
    struct Case {
        const char* name;
        void (CRenderer::*draw)(const Vector2*, u32, const Color&);
        u32 count;
        bool drawn;
        D3DPRIMITIVETYPE type;
        UINT primitives;
        size_t vertices;
    };
    // Five points as lines make two pairs, and the fifth point is dropped. A polyline needs 2
    // points and a polygon 3. An outline of 3 points repeats its first point to close, giving 4
    // vertices for 3 segments. Too few points, or none, make no draw at all.
    const Case cases[] = {
        {"lines of 5 points", &CRenderer::DrawLines, 5, true, D3DPT_LINELIST, 2, 4},
        {"polyline of 1 point", &CRenderer::DrawPolyline, 1, false, D3DPT_LINESTRIP, 0, 0},
        {"polyline of 3 points", &CRenderer::DrawPolyline, 3, true, D3DPT_LINESTRIP, 2, 3},
        {"polygon of 2 points", &CRenderer::DrawPolygon, 2, false, D3DPT_TRIANGLEFAN, 0, 0},
        {"polygon of 4 points", &CRenderer::DrawPolygon, 4, true, D3DPT_TRIANGLEFAN, 2, 4},
        {"outline of 2 points", &CRenderer::DrawPolygonOutline, 2, false, D3DPT_LINESTRIP, 0, 0},
        {"outline of 3 points", &CRenderer::DrawPolygonOutline, 3, true, D3DPT_LINESTRIP, 3, 4},
        {"lines of 0 points", &CRenderer::DrawLines, 0, false, D3DPT_LINELIST, 0, 0},
    };
    for (const Case& c : cases) {
        Recorder()->ClearLog();
        (g_pRenderer->*c.draw)(points, c.count, white);
        ASSERT_EQ(Recorder()->Draws().size(), c.drawn ? 1u : 0u) << c.name;
        if (!c.drawn)
            continue;
        const D3D9RecordedDraw& draw = Recorder()->Draws()[0];
        EXPECT_EQ(draw.type, c.type) << c.name;
        EXPECT_EQ(draw.primitiveCount, c.primitives) << c.name;
        EXPECT_EQ(draw.vertices.size(), c.vertices) << c.name;
        EXPECT_EQ(draw.textures[0], nullptr) << c.name;
    }
}

TEST_F(RendererTest, QuadBatchRunsThroughFourSegments)
{
    ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
    g_pRenderer->BeginFrame();
    const RectF texRect(0, 0, 1, 1);
    const Color white(255, 255, 255, 255);
    auto addQuads = [&](int count) {
        for (int i = 0; i < count; ++i)
            g_pRenderer->AddQuad({0, 0}, {1, 0}, {1, 1}, {0, 1}, texRect, white);
    };

    Recorder()->ClearLog();
    // A segment holds 300 quads, which is 1200 vertices and 600 triangles. The 301st quad draws
    // the full first segment and starts segment 1 with its own 4 vertices.
    addQuads(301); // the 301st quad flushes the first 300
    auto draws = CallsOf(D3D9Call::DrawIndexedPrimitive);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0][1], 0u);    // base vertex
    EXPECT_EQ(draws[0][2], 1200u); // vertices
    EXPECT_EQ(draws[0][3], 0u);    // start index
    EXPECT_EQ(draws[0][4], 600u);  // triangles
    EXPECT_EQ(g_pRenderer->GetBatchSegment(), 1u);
    EXPECT_EQ(g_pRenderer->GetBatchUsed(), 4u);
    const D3D9RecordedDraw& full = Recorder()->Draws().back();
    EXPECT_EQ(full.primitiveCount, 600u);
    EXPECT_EQ(full.indices.size(), 1800u);
    // Each quad's four vertices become two triangles, 0 1 2 and 0 2 3.
    EXPECT_EQ(std::vector<WORD>(full.indices.begin(), full.indices.begin() + 6), (std::vector<WORD>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(full.vertices[1].u, 1.0f);

    // Every flush moves on to the next segment even when it held a single quad. Base vertices
    // therefore step by 1200 and, after segment 3, wrap back to 0.
    g_pRenderer->FlushBatch(); // segment 1
    addQuads(1);
    g_pRenderer->FlushBatch(); // segment 2
    addQuads(1);
    g_pRenderer->FlushBatch(); // segment 3
    EXPECT_EQ(g_pRenderer->GetBatchSegment(), 0u);
    addQuads(2);
    g_pRenderer->FlushBatch(); // back at segment 0
    draws = CallsOf(D3D9Call::DrawIndexedPrimitive);
    std::vector<DWORD> bases;
    for (const auto& d : draws)
        bases.push_back(d[1]);
    EXPECT_EQ(bases, (std::vector<DWORD>{0, 1200, 2400, 3600, 0}));
    EXPECT_EQ(Recorder()->Draws().back().primitiveCount, 4u);
    // The batch draws with wrap addressing even for a 0..1 rectangle, whereas DrawTexturedRect
    // clamps such a rectangle.
    EXPECT_EQ(Recorder()->Draws().back().samplerStates[0][D3DSAMP_ADDRESSU], static_cast<DWORD>(D3DTADDRESS_WRAP));
}

TEST_F(RendererTest, QuadBatchIsIdleWhileTheDeviceIsLost)
{
    ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
    // While the device is lost, adding and flushing quads makes no device call and raises no error
    // box.
    Recorder()->LoseDevice(1);
    EXPECT_FALSE(g_pRenderer->CheckDevice());
    Recorder()->ClearLog();
    g_pRenderer->AddQuad({0, 0}, {1, 0}, {1, 1}, {0, 1}, RectF(0, 0, 1, 1), Color(255, 255, 255, 255));
    g_pRenderer->FlushBatch();
    EXPECT_TRUE(Recorder()->Calls().empty());
    EXPECT_TRUE(sim::MessageBoxes().empty());
}

TEST_F(RendererTest, ClipStackTurnsStencilTestingOnAndOff)
{
    ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
    g_pRenderer->BeginFrame();
    Recorder()->ClearLog();
    g_pRenderer->PopClip(); // empty stack: nothing
    EXPECT_TRUE(Recorder()->Calls().empty());

    // Each pushed clip quad is drawn into the stencil only, incrementing it, so pixels inside both
    // clips hold 2. Later draws pass only where the stencil equals the clip depth.
    g_pRenderer->PushClip(Quad(PixelRect(0, 0, 100, 100)));
    g_pRenderer->PushClip(Quad(PixelRect(50, 50, 100, 100)));
    EXPECT_EQ(g_pRenderer->GetClipDepth(), 2u);
    g_pRenderer->DrawFilledRect(PixelRect(0, 0, 10, 10), Color(255, 255, 255, 255));
    const D3D9RecordedDraw& clipped = Recorder()->Draws().back();
    EXPECT_EQ(clipped.renderStates[D3DRS_STENCILENABLE], static_cast<DWORD>(TRUE));
    EXPECT_EQ(clipped.renderStates[D3DRS_STENCILFUNC], static_cast<DWORD>(D3DCMP_EQUAL));
    // The stencil reference is the current clip depth, 2.
    EXPECT_EQ(clipped.renderStates[D3DRS_STENCILREF], 2u);
    EXPECT_EQ(clipped.renderStates[D3DRS_COLORWRITEENABLE], 15u);
    EXPECT_EQ(clipped.renderStates[D3DRS_STENCILPASS], static_cast<DWORD>(D3DSTENCILOP_KEEP));

    // The clip quads themselves are drawn with colour writes off.
    EXPECT_EQ(Recorder()->Draws()[0].renderStates[D3DRS_COLORWRITEENABLE], 0u);
    EXPECT_EQ(Recorder()->Draws()[0].renderStates[D3DRS_STENCILPASS], static_cast<DWORD>(D3DSTENCILOP_INCR));

    g_pRenderer->PopClip();
    g_pRenderer->PopClip();
    EXPECT_EQ(g_pRenderer->GetClipDepth(), 0u);
    g_pRenderer->DrawFilledRect(PixelRect(0, 0, 10, 10), Color(255, 255, 255, 255));
    EXPECT_EQ(Recorder()->Draws().back().renderStates[D3DRS_STENCILENABLE], static_cast<DWORD>(FALSE));
    // Draws 0 and 1 are the two clip quads and 2 is the rectangle. Draw 3 is the first pop's quad,
    // which decrements the stencil again.
    EXPECT_EQ(Recorder()->Draws()[3].renderStates[D3DRS_STENCILPASS], static_cast<DWORD>(D3DSTENCILOP_DECR));
}

TEST(GameWindow, ASizeTheSystemCannotMakeIsMadeOnceMoreAtTheFallbackSize)
{
    // A rectangle the system cannot create is retried once at the fallback size. If that also
    // fails, there is no window and no handle, and exactly one error box appears.
    constexpr int kTooLarge = 100000;
    const struct {
        const char* label;
        CGameWindow::Rect rect;
        CGameWindow::Rect fallback;
        bool created;
        int clientWidth, clientHeight;
        std::vector<std::string> boxes;
    } cases[] = {
        {"fits", {0, 0, 800, 600}, {0, 0, 1024, 768}, true, 800, 600, {}},
        {"too large", {0, 0, kTooLarge, kTooLarge}, {0, 0, 1024, 768}, true, 1024, 768, {}},
        {"too wide", {0, 0, kTooLarge, 600}, {0, 0, 1024, 768}, true, 1024, 768, {}},
        {"fallback too large", {0, 0, kTooLarge, 600}, {0, 0, 1024, kTooLarge}, false, 0, 0, {"Error creating window"}},
        {"both the same", {0, 0, kTooLarge, kTooLarge}, {0, 0, kTooLarge, kTooLarge}, false, 0, 0,
            {"Error creating window"}},
    };
    for (const auto& c : cases) {
        sim::Reset();
        {
            // The inner scope destroys each window before the next case resets the simulation.
            CGameWindow window;
            window.Create(c.rect, c.fallback, "Game", "Game_Window_Test", DefWindowProcA);
            EXPECT_EQ(window.IsCreated(), c.created) << c.label;
            EXPECT_EQ(window.GetHandle() != nullptr, c.created) << c.label;
            EXPECT_EQ(sim::Windows().size(), c.created ? 1u : 0u) << c.label;
            std::vector<std::string> boxes;
            for (const auto& box : sim::MessageBoxes())
                boxes.push_back(box.text);
            EXPECT_EQ(boxes, c.boxes) << c.label;
            if (c.created) {
                const sim::WindowInfo info = sim::GetWindowInfo(window.GetHandle());
                EXPECT_EQ(info.clientWidth, c.clientWidth) << c.label;
                EXPECT_EQ(info.clientHeight, c.clientHeight) << c.label;
                EXPECT_EQ(window.GetClientRect().width, c.clientWidth) << c.label;
                EXPECT_EQ(window.GetClientRect().height, c.clientHeight) << c.label;
            }
        }
    }
}
