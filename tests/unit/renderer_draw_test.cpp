// What the renderer's drawing puts on the screen, read back as pixels.
//
// Under CTest these run on the simulated platform, whose device rasterises
// in software. tests/e2e/renderer_draw.sh runs the same executable on the
// real platform (SDL window, OpenGL device) under Xvfb, so both devices are
// held to the same pictures.
#include <gtest/gtest.h>

#include <vector>

#include "core/CMemoryStream.h"
#include "platform/win32/Backend.h"
#include "platform/win32/Simulation.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "support/RenderTestUtil.h"

using namespace rendertest;

namespace {

// Colours are 0xAARRGGBB words, the same form the read-back pixels are compared in. kBlack is what
// ClearFrame leaves, so every pixel that no draw touched must match it.
constexpr u32 kBlack = 0xFF000000;
constexpr u32 kRed = 0xFFFF0000;
constexpr u32 kGreen = 0xFF00FF00;
constexpr u32 kBlue = 0xFF0000FF;
constexpr u32 kWhite = 0xFFFFFFFF;
constexpr u32 kYellow = 0xFFFFFF00;
// This is the slack Near allows in each comparison, so small rounding differences between the
// software and OpenGL devices still pass. The blend test, for example, expects 0x7F in a channel
// that may come out as 0x80.
constexpr int kTolerance = 4;

// Each test starts with a started renderer inside a begun, cleared frame. It draws, then calls
// Finish once to end the frame and get the pixels back.
class RendererDrawTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Only the simulated platform has sim state to reset. Instant sleeps stop any waits the
        // renderer makes from slowing the test.
        if (PlatformIsSimulated()) {
            sim::Reset();
            sim::SetInstantSleep(true);
        }
        // The renderer starts windowed. FilledRectCoversExactlyItsPixels relies on the resulting
        // 1024 x 768 back buffer.
        ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
        // CheckDevice has to succeed before a frame is begun. ClearFrame then blackens the buffer,
        // so undrawn pixels read as kBlack.
        ASSERT_TRUE(g_pRenderer->CheckDevice());
        g_pRenderer->ClearFrame();
        g_pRenderer->BeginFrame();
    }

    void TearDown() override
    {
        // Textures are released before StopRenderer, while the renderer they were loaded for still
        // exists.
        m_textures.clear();
        StopRenderer();
    }

    // Ends the frame and reads what it drew.
    Pixels Finish()
    {
        g_pRenderer->EndFrame();
        // The pixels are read before Present, because a presented back buffer need no longer hold
        // this frame's pixels.
        Pixels pixels = ReadBackBuffer();
        g_pRenderer->Present();
        return pixels;
    }

    // Builds a texture from 0xAARRGGBB pixels listed row by row from the top, by encoding them as
    // a PNG and loading that from memory. m_textures owns the texture, so the returned pointer
    // stays valid until TearDown. EXPECT is used rather than ASSERT because gtest's ASSERT cannot
    // appear in a function that returns a value.
    CTexture* MakeTexture(int width, int height, const std::vector<u32>& argb)
    {
        const std::string png = EncodePng(width, height, argb);
        CMemoryStream stream(png.data(), static_cast<u32>(png.size()), 64);
        m_textures.push_back(std::make_unique<CTexture>(""));
        EXPECT_TRUE(m_textures.back()->Load(&stream));
        return m_textures.back().get();
    }

    TempFolder m_folder{"renderer_draw_test"};
    std::vector<std::unique_ptr<CTexture>> m_textures;
};

// This is a macro so that a failure reports the test's own line and prints the actual and expected
// colours. It also accepts further << context, as the batch test uses.
#define EXPECT_PIXEL(pixels, x, y, colour)                                                                             \
    EXPECT_TRUE(Near((pixels).At(x, y), colour, kTolerance))                                                           \
        << "pixel (" << (x) << ", " << (y) << ") is " << Hex((pixels).At(x, y)) << ", expected " << Hex(colour)

} // namespace

// PixelRect is x, y, width, height, so (10, 20, 30, 40) must cover x 10..39 and y 20..59 and
// nothing outside. DrawFilledQuad takes a centre and a full size, so (200, 200) with 20 x 10
// covers x 190..209 and y 195..204.
TEST_F(RendererDrawTest, FilledRectCoversExactlyItsPixels)
{
    g_pRenderer->DrawFilledRect(PixelRect(10, 20, 30, 40), Color(255, 0, 0, 255));
    g_pRenderer->DrawFilledQuad(PixelPoint(200, 200), Vector2(20, 10), Color(0, 0, 255, 255));
    const Pixels p = Finish();
    ASSERT_EQ(p.width, 1024);
    ASSERT_EQ(p.height, 768);
    EXPECT_PIXEL(p, 10, 20, kRed);
    EXPECT_PIXEL(p, 39, 59, kRed);
    EXPECT_PIXEL(p, 25, 40, kRed);
    EXPECT_PIXEL(p, 9, 20, kBlack);
    EXPECT_PIXEL(p, 40, 20, kBlack);
    EXPECT_PIXEL(p, 10, 19, kBlack);
    EXPECT_PIXEL(p, 10, 60, kBlack);
    EXPECT_PIXEL(p, 190, 195, kBlue);
    EXPECT_PIXEL(p, 209, 204, kBlue);
    EXPECT_PIXEL(p, 189, 200, kBlack);
    EXPECT_PIXEL(p, 200, 205, kBlack);
}

// The 2 x 2 image stretched over 64 x 64 gives each texel a 32-pixel quadrant. The probes sit 4
// pixels in from the corners, away from where filtering mixes neighbouring texels.
TEST_F(RendererDrawTest, TexturedRectShowsTheImageUprightAndBlends)
{
    // Quadrants: red, green on top; blue, white below.
    CTexture* quadrants = MakeTexture(2, 2, {kRed, kGreen, kBlue, kWhite});
    g_pRenderer->SetTexture(quadrants);
    g_pRenderer->DrawTexturedRect(PixelRect(100, 100, 64, 64), RectF(0, 0, 1, 1), Color(255, 255, 255, 255));

    // Half-transparent red texels over white; a tinted draw modulates.
    g_pRenderer->DrawFilledRect(PixelRect(300, 100, 64, 64), Color(255, 255, 255, 255));
    CTexture* halfRed = MakeTexture(1, 1, {0x80FF0000});
    g_pRenderer->SetTexture(halfRed);
    g_pRenderer->DrawTexturedRect(PixelRect(300, 100, 64, 64), RectF(0, 0, 1, 1), Color(255, 255, 255, 255));
    CTexture* white = MakeTexture(1, 1, {kWhite});
    g_pRenderer->SetTexture(white);
    // A white texel times the green tint gives pure green. The quad is centred on (432, 132),
    // which is the pixel probed below.
    g_pRenderer->DrawTexturedQuad(PixelPoint(432, 132), Vector2(64, 64), RectF(0, 0, 1, 1), Color(0, 255, 0, 255));
    const Pixels p = Finish();

    EXPECT_PIXEL(p, 104, 104, kRed);
    EXPECT_PIXEL(p, 159, 104, kGreen);
    EXPECT_PIXEL(p, 104, 159, kBlue);
    EXPECT_PIXEL(p, 159, 159, kWhite);
    EXPECT_PIXEL(p, 99, 104, kBlack);
    // Alpha 0x80 is about one half. Source-alpha blending over white therefore keeps red at 255
    // and gives green and blue about 255 x 0.5 = 127, hence 0xFFFF7F7F within tolerance.
    EXPECT_PIXEL(p, 332, 132, 0xFFFF7F7F);
    EXPECT_PIXEL(p, 432, 132, kGreen);
}

// A texture rectangle two units wide repeats the 4 x 1 image twice over 64 pixels. Each 32-pixel
// repeat is 16 red then 16 green pixels, and each probe sits mid-way along one 16-pixel run.
TEST_F(RendererDrawTest, TextureRectangleBeyondTheImageTilesIt)
{
    CTexture* stripes = MakeTexture(4, 1, {kRed, kRed, kGreen, kGreen});
    g_pRenderer->SetTexture(stripes);
    g_pRenderer->DrawTexturedRect(PixelRect(0, 300, 64, 8), RectF(0, 0, 2, 1), Color(255, 255, 255, 255));
    const Pixels p = Finish();
    EXPECT_PIXEL(p, 7, 304, kRed);
    EXPECT_PIXEL(p, 23, 304, kGreen);
    EXPECT_PIXEL(p, 39, 304, kRed);
    EXPECT_PIXEL(p, 55, 304, kGreen);
}

TEST_F(RendererDrawTest, PolygonsAndLines)
{
    const Vector2 triangle[3] = {PixelPoint(200, 400), PixelPoint(300, 400), PixelPoint(250, 300)};
    // The triangle's base runs along y 400 from x 200 to 300, with its apex at (250, 300). At y
    // 310 the left edge is near x 245, so (205, 310) lies outside it.
    g_pRenderer->DrawPolygon(triangle, 3, Color(255, 255, 0, 255));

    // Line vertices on pixel centres.
    const Vector2 polyline[3] = {PixelPoint(400.5f, 50.5f), PixelPoint(500.5f, 50.5f), PixelPoint(500.5f, 100.5f)};
    // The polyline stays open: nothing joins (500.5, 100.5) back to (400.5, 50.5). (450, 75) lies
    // on that missing diagonal and so stays black.
    g_pRenderer->DrawPolyline(polyline, 3, Color(255, 255, 255, 255));
    const Vector2 lines[5] = {PixelPoint(600.5f, 50.5f), PixelPoint(700.5f, 50.5f), PixelPoint(600.5f, 60.5f),
        PixelPoint(700.5f, 60.5f), PixelPoint(650.5f, 90.5f)};
    // Points pair up into separate lines at y 50 and y 60. The fifth point has no partner and adds
    // nothing, and nothing is drawn between the pairs.
    g_pRenderer->DrawLines(lines, 5, Color(0, 0, 255, 255));
    const Vector2 square[4] = {PixelPoint(800.5f, 50.5f), PixelPoint(900.5f, 50.5f), PixelPoint(900.5f, 150.5f),
        PixelPoint(800.5f, 150.5f)};
    // The outline closes itself, so (800, 100) lies on the edge running from the last point back
    // to the first.
    g_pRenderer->DrawPolygonOutline(square, 4, Color(0, 255, 0, 255));
    const Pixels p = Finish();

    EXPECT_PIXEL(p, 250, 380, kYellow);
    EXPECT_PIXEL(p, 250, 310, kYellow);
    EXPECT_PIXEL(p, 205, 310, kBlack);
    EXPECT_PIXEL(p, 250, 410, kBlack);

    EXPECT_PIXEL(p, 450, 50, kWhite);
    EXPECT_PIXEL(p, 500, 75, kWhite);
    EXPECT_PIXEL(p, 450, 52, kBlack);
    EXPECT_PIXEL(p, 450, 75, kBlack);

    EXPECT_PIXEL(p, 650, 50, kBlue);
    EXPECT_PIXEL(p, 650, 60, kBlue);
    EXPECT_PIXEL(p, 650, 55, kBlack);

    EXPECT_PIXEL(p, 850, 50, kGreen);
    EXPECT_PIXEL(p, 900, 100, kGreen);
    EXPECT_PIXEL(p, 850, 150, kGreen);
    EXPECT_PIXEL(p, 800, 100, kGreen);
    EXPECT_PIXEL(p, 850, 100, kBlack);
}

TEST_F(RendererDrawTest, NestedClipsDrawOnlyInTheirIntersection)
{
    // The outer clip covers x and y 100..299 and the inner clip 200..399, so their intersection is
    // 200..299 on both axes.
    const RectF screen = PixelRect(0, 0, 1024, 768);
    g_pRenderer->PushClip(Quad(PixelRect(100, 100, 200, 200)));
    g_pRenderer->PushClip(Quad(PixelRect(200, 200, 200, 200)));
    g_pRenderer->DrawFilledRect(screen, Color(0, 255, 0, 255));
    g_pRenderer->PopClip();
    // The outer clip alone: blue over its whole area, intersection included.
    g_pRenderer->DrawFilledRect(PixelRect(0, 0, 1024, 250), Color(0, 0, 255, 255));
    g_pRenderer->PopClip();
    g_pRenderer->DrawFilledRect(PixelRect(500, 500, 10, 10), Color(255, 255, 255, 255));
    const Pixels p = Finish();

    EXPECT_PIXEL(p, 250, 280, kGreen); // intersection, below the blue band
    EXPECT_PIXEL(p, 250, 240, kBlue);  // intersection, inside the band
    EXPECT_PIXEL(p, 150, 150, kBlue);  // outer clip only
    EXPECT_PIXEL(p, 150, 280, kBlack); // outer clip, below the band
    EXPECT_PIXEL(p, 350, 350, kBlack); // inner clip only
    EXPECT_PIXEL(p, 50, 50, kBlack);   // outside both
    // These probe the boundaries. (199, 199) is just outside the inner clip, (200, 300) is one row
    // below the intersection, and (300, 280) is one column right of the outer clip.
    EXPECT_PIXEL(p, 199, 199, kBlue);
    EXPECT_PIXEL(p, 200, 299, kGreen); // the intersection's corner pixel
    EXPECT_PIXEL(p, 200, 300, kBlack);
    EXPECT_PIXEL(p, 300, 280, kBlack);
    EXPECT_PIXEL(p, 505, 505, kWhite); // no clip left
}

TEST_F(RendererDrawTest, QuadBatchDrawsEveryQuadAcrossSegments)
{
    CTexture* white = MakeTexture(1, 1, {kWhite});
    g_pRenderer->SetTexture(white);
    // Each quad is 4 x 4 pixels on an 8-pixel pitch, 50 to a row, so 700 quads fill exactly 14
    // rows.
    const int columns = 50;
    const int count = 700; // three segments: 300 + 300 + 100
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(10 + (i % columns) * 8);
        const float y = static_cast<float>(10 + (i / columns) * 8);
        g_pRenderer->AddQuad(PixelPoint(x, y), PixelPoint(x + 4, y), PixelPoint(x + 4, y + 4), PixelPoint(x, y + 4),
            RectF(0, 0, 1, 1), Color(255, 255, 0, 255));
    }
    // The quads after the last full segment are only drawn when FlushBatch is called.
    g_pRenderer->FlushBatch();
    const Pixels p = Finish();

    // These are the quads on each side of every segment boundary, plus the first and last.
    for (int i : {0, 299, 300, 599, 600, 699}) {
        const int x = 10 + (i % columns) * 8;
        const int y = 10 + (i / columns) * 8;
        EXPECT_PIXEL(p, x + 1, y + 1, kYellow) << "quad " << i;
        EXPECT_PIXEL(p, x + 3, y + 3, kYellow) << "quad " << i;
        // x + 5 falls in the 4-pixel gap before the next quad in the row.
        EXPECT_PIXEL(p, x + 5, y + 1, kBlack) << "gap after quad " << i;
    }
    // This is the slot a 701st quad would take, row 14 column 0, probed at (11, 123), which must
    // stay empty.
    const int after = 10 + (count / columns) * 8;
    EXPECT_PIXEL(p, 10 + (count % columns) * 8 + 1, after + 1, kBlack);
}

TEST_F(RendererDrawTest, DrawingGoesOnAcrossFullScreenSwitches)
{
    // SetUp left a frame open, so it is ended before the first mode change.
    g_pRenderer->EndFrame(); // mode changes happen between frames
    for (bool fullscreen : {true, false}) {
        SCOPED_TRACE(fullscreen ? "full screen" : "windowed");
        g_pRenderer->SetFullscreen(fullscreen);
        ASSERT_TRUE(g_pRenderer->CheckDevice());
        g_pRenderer->ClearFrame();
        g_pRenderer->BeginFrame();
        // The whole 1024 x 768 view, which fills the game viewport.
        g_pRenderer->DrawFilledRect(PixelRect(0, 0, 1024, 768), Color(255, 0, 0, 255));
        const Pixels p = Finish();

        const DisplayMode& mode = g_pRenderer->GetDisplayModes().GetCurrentMode();
        ASSERT_EQ(p.width, static_cast<int>(mode.width));
        ASSERT_EQ(p.height, static_cast<int>(mode.height));
        // In full screen the back buffer can be wider than the viewport, so the expected red edges
        // are taken from the viewport, not the buffer.
        const GameViewport& v = g_pRenderer->GetViewport();
        const int left = static_cast<int>(v.x);
        const int right = static_cast<int>(v.x + v.width) - 1;
        EXPECT_PIXEL(p, left, 0, kRed);
        EXPECT_PIXEL(p, right, p.height - 1, kRed);
        EXPECT_PIXEL(p, (left + right) / 2, p.height / 2, kRed);
        if (left > 0) {
            // The bars beside a 4:3 viewport stay black.
            EXPECT_PIXEL(p, left - 1, p.height / 2, kBlack);
            EXPECT_PIXEL(p, right + 1, p.height / 2, kBlack);
        }
    }
}
