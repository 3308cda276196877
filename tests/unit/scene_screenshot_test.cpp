// A whole scene through the camera: a location loaded from XML with layers
// of sprites (textured with and without alpha, plain colours, rotated and
// scaled children, a child behind its parent), a filled polygon, an
// outlined polygon, a polyline, and text in several alignments with word
// wrap. The frame must match tests/data/scene/scene_reference.png within a
// small tolerance; on the simulated platform the draw calls are checked as
// well, and clicks through the camera must reach the right objects.
//
// Under CTest this runs on the simulated platform, whose device rasterises
// in software. tests/e2e/scene_screenshot.sh runs the same executable on
// the real platform (SDL window, OpenGL device) under Xvfb.
//
// To make the reference anew, run the test with SCENE_REFERENCE_OUT set to
// the path of the PNG to write, and look at the picture before checking it in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tinyxml.h>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "core/CBoolProperty.h"
#include "core/CConfigMan.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/win32/Backend.h"
#include "platform/win32/Simulation.h"
#include "render/CFont.h"
#include "render/CFontMan.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "scene/CCamera.h"
#include "scene/CLocation.h"
#include "support/RenderTestUtil.h"

namespace fs = std::filesystem;
using namespace rendertest;

namespace {

const fs::path kDataFolder = fs::path(__FILE__).parent_path().parent_path() / "data" / "scene";

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Vertical bands of colour, opaque.
std::vector<u32> StripesImage()
{
    const u32 bands[] = {0xFF20304A, 0xFF2C4A6E, 0xFF3D6A8A, 0xFF5A8AA0};
    std::vector<u32> pixels(64 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            pixels[y * 64 + x] = bands[(y / 8) % 4];
    return pixels;
}

// Two-colour checks of 2 by 2 texels, opaque.
std::vector<u32> CheckerImage()
{
    std::vector<u32> pixels(8 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels[y * 8 + x] = ((x / 2 + y / 2) % 2) ? 0xFFE0E0E0 : 0xFF3070C0;
    return pixels;
}

// An opaque ring between radii 10 and 15 of a 32 by 32 image; transparent
// elsewhere (its centre too).
std::vector<u32> RingImage()
{
    std::vector<u32> pixels(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - 16.0f;
            const float dy = static_cast<float>(y) + 0.5f - 16.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            pixels[y * 32 + x] = (r >= 10.0f && r <= 15.0f) ? 0xFFFFFFFF : 0x00000000;
        }
    return pixels;
}

const char* const kSceneXml =
    "<LOCATION name=\"scene\" position=\"512;384\" size=\"1024;768\">"
    "  <LAYER name=\"back\">"
    "    <SPRITE name=\"backdrop\" size=\"1024;768\" default_texture=\"stripes\" texel_to_pixel=\"1\"/>"
    "  </LAYER>"
    "  <LAYER name=\"objects\">"
    "    <SPRITE name=\"board\" position=\"-300;120\" size=\"192;192\" default_texture=\"checker\" texel_to_pixel=\"1\">"
    "      <SPRITE name=\"badge\" position=\"64;-64\" angle=\"0.6\" scale=\"0.75;0.75\" size=\"96;96\""
    "              default_texture=\"ring\" default_color=\"255;255;220;60\"/>"
    "      <SPRITE name=\"shadow\" near_than_parent=\"0\" position=\"12;-12\" size=\"192;192\""
    "              default_color=\"128;0;0;0\"/>"
    "    </SPRITE>"
    "    <SPRITE name=\"glass\" position=\"-20;150\" angle=\"-0.3\" size=\"220;120\" default_color=\"140;60;160;255\"/>"
    "    <SPRITE name=\"panel\" position=\"250;120\" size=\"200;200\" default_color=\"255;200;60;60\"/>"
    "    <SPRITE name=\"ring\" position=\"250;120\" scale=\"1.5;1\" angle=\"0.25\" size=\"128;128\""
    "            default_texture=\"ring\"/>"
    "    <POLYGON name=\"gem\" position=\"-250;-180\" fill=\"1\" back_color=\"255;255;210;0\">"
    "      <INTERNAL><V position=\"0;60\"/><V position=\"-60;20\"/><V position=\"-40;-50\"/>"
    "        <V position=\"40;-50\"/><V position=\"60;20\"/></INTERNAL>"
    "    </POLYGON>"
    "    <POLYGON name=\"frame\" position=\"0;-180\" pivot=\"10;10\" back_color=\"255;0;255;128\">"
    "      <INTERNAL><V position=\"-50;-40\"/><V position=\"70;-40\"/><V position=\"10;60\"/></INTERNAL>"
    "    </POLYGON>"
    "    <POLYLINE name=\"wire\" position=\"150;-200\" color=\"255;255;255;255\">"
    "      <INTERNAL><V position=\"0;0\"/><V position=\"40;60\"/><V position=\"80;0\"/><V position=\"120;60\"/>"
    "        <V position=\"160;0\"/></INTERNAL>"
    "    </POLYLINE>"
    "  </LAYER>"
    "</LOCATION>";

// The texts, each in its box (world coordinates, lower-left corner).
struct TextCase {
    const char16_t* text;
    TextBox box;
    i32 alignment;
    Color color;
};
const TextCase kTexts[] = {
    {u"Text at the top left that wraps over several lines", {40, 40, 220, 110}, CFont::LeftTop,
        Color(255, 255, 255, 255)},
    {u"Centred in its box, wrapped too", {330, 40, 200, 110}, CFont::CenterMiddle, Color(255, 230, 120, 255)},
    {u"Bottom right", {600, 40, 200, 110}, CFont::RightBottom, Color(120, 255, 160, 255)},
};

class SceneScreenshotTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (PlatformIsSimulated()) {
            sim::Reset();
            sim::SetInstantSleep(true);
        }
        m_folder.Write("textures.xml",
            "<TEXTURES><T ID=\"stripes\" path=\"stripes.png\"/><T ID=\"checker\" path=\"checker.png\"/>"
            "<T ID=\"ring\" path=\"ring.png\"/></TEXTURES>");
        m_folder.Write("stripes.png", EncodePng(64, 32, StripesImage()));
        m_folder.Write("checker.png", EncodePng(8, 8, CheckerImage()));
        m_folder.Write("ring.png", EncodePng(32, 32, RingImage()));
        m_folder.Write("fonts.xml", "<FONTS><F ID=\"text\" path=\"text.fnt\"/></FONTS>");
        m_folder.Write("text.fnt", ReadFile(kDataFolder / "dejavu20.fnt"));

        ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
        static_cast<CBoolProperty*>(g_pConfigMan->GetProperties().FindProperty("show_polygons"))->Set(true);
        m_resources = std::make_unique<ResourceManagers>(m_folder);
        m_font = g_pFontMan->AcquireFont("text");
        ASSERT_NE(m_font, nullptr);

        TiXmlDocument document;
        document.Parse(kSceneXml);
        m_location = std::make_unique<CLocation>("");
        ASSERT_TRUE(m_location->LoadXml(document.RootElement()));

        // The camera looks a little right of and below the scene's centre.
        m_camera = std::make_unique<CCamera>();
        m_camera->SetViewSize(Vector2(1024, 768));
        m_camera->SetPosition(Vector2(528, 376));
    }

    void TearDown() override
    {
        m_location.reset();
        m_camera.reset();
        if (m_font != nullptr)
            m_font->Release();
        m_resources.reset();
        StopRenderer();
    }

    // One frame of the scene and the texts; returns what it shows.
    Pixels DrawFrame()
    {
        EXPECT_TRUE(g_pRenderer->CheckDevice());
        g_pRenderer->ClearFrame();
        g_pRenderer->BeginFrame();
        m_camera->UpdateMatrices();
        m_location->Render();
        g_pRenderer->SetWorldTransform(Matrix3());
        for (const TextCase& text : kTexts)
            m_font->DrawText(text.text, text.box, text.alignment, text.color, true, true);
        g_pRenderer->EndFrame();
        Pixels pixels = ReadBackBuffer();
        g_pRenderer->Present();
        return pixels;
    }

    CGameObject* Find(const std::string& path) { return m_location->FindObjectByPath(path); }

    // The object a click at a screen pixel lands on, found through the camera.
    CGameObject* ClickAt(const Vector2& screen) { return m_location->FindObjectAt(m_camera->ScreenToWorld(screen)); }

    TempFolder m_folder{"scene_screenshot_test"};
    std::unique_ptr<ResourceManagers> m_resources;
    std::unique_ptr<CLocation> m_location;
    std::unique_ptr<CCamera> m_camera;
    CFont* m_font = nullptr;
};

bool WritePng(const std::string& path, const Pixels& pixels)
{
    std::ofstream out(path, std::ios::binary);
    const std::string bytes = EncodePng(pixels.width, pixels.height, pixels.argb);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

Pixels ReadPng(const fs::path& path)
{
    Pixels pixels;
    const std::string bytes = ReadFile(path);
    int channels = 0;
    unsigned char* rgba = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
        static_cast<int>(bytes.size()), &pixels.width, &pixels.height, &channels, 4);
    if (rgba == nullptr)
        return Pixels();
    pixels.argb.resize(static_cast<size_t>(pixels.width) * pixels.height);
    for (size_t i = 0; i < pixels.argb.size(); ++i) {
        const unsigned char* p = rgba + i * 4;
        pixels.argb[i] = 0xFF000000u | (u32(p[0]) << 16) | (u32(p[1]) << 8) | p[2];
    }
    stbi_image_free(rgba);
    return pixels;
}

} // namespace

TEST_F(SceneScreenshotTest, FrameMatchesTheReference)
{
    const Pixels frame = DrawFrame();
    ASSERT_EQ(frame.width, 1024);
    ASSERT_EQ(frame.height, 768);
    if (const char* out = std::getenv("SCENE_REFERENCE_OUT")) {
        ASSERT_TRUE(WritePng(out, frame)) << out;
    }

    const Pixels reference = ReadPng(kDataFolder / "scene_reference.png");
    ASSERT_EQ(reference.width, frame.width);
    ASSERT_EQ(reference.height, frame.height);

    // Devices may differ a little where edges are sampled and blended:
    // every pixel within a small tolerance, except a few on edges.
    int off = 0;
    int worst = 0;
    int worstX = 0, worstY = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const u32 a = frame.At(x, y);
            const u32 b = reference.At(x, y);
            int difference = 0;
            for (int shift = 0; shift < 24; shift += 8)
                difference = std::max(difference, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
            if (difference > 8)
                ++off;
            if (difference > worst) {
                worst = difference;
                worstX = x;
                worstY = y;
            }
        }
    }
    EXPECT_LE(off, frame.width * frame.height / 1000)
        << off << " pixels differ by more than 8; the worst by " << worst << " at (" << worstX << ", " << worstY
        << "): " << Hex(frame.At(worstX, worstY)) << " against " << Hex(reference.At(worstX, worstY));

    // A few landmarks, so a wrong reference cannot pass unnoticed. The
    // camera is 16 pixels right of and 8 below the scene's centre.
    EXPECT_TRUE(Near(frame.At(1020, 300), 0xFF000000, 4)) << "right of the scene: " << Hex(frame.At(1020, 300));
    EXPECT_TRUE(Near(frame.At(500, 765), 0xFF000000, 4)) << "below the scene: " << Hex(frame.At(500, 765));
    // The panel shows through the ring's transparent centre.
    const Matrix3& panelWorld = Find("objects/panel")->GetWorldMatrix();
    const Vector2 panel = m_camera->WorldToScreen(Vector2(panelWorld.m[2][0], panelWorld.m[2][1]));
    EXPECT_TRUE(Near(frame.At(int(panel.x), int(panel.y)), 0xFFC83C3C, 4)) << Hex(frame.At(int(panel.x), int(panel.y)));
}

TEST_F(SceneScreenshotTest, ClicksThroughTheCameraReachTheObjectUnderTheOpaquePixel)
{
    const auto screenOf = [&](const std::string& path, const Vector2& local) {
        return m_camera->WorldToScreen(local * Find(path)->GetWorldMatrix());
    };
    struct Case {
        const char* path;
        Vector2 local;
        const char* expected;
    };
    const Case cases[] = {
        // The ring's transparent centre lets the click through to the panel.
        {"objects/ring", {0, 0}, "panel"},
        // On the ring itself (12.5 texels from the centre, scaled and turned).
        {"objects/ring", {0, 50}, "ring"},
        {"objects/ring", {-50, 0}, "ring"},
        // The badge, turned and scaled on its parent: its hole shows the board.
        {"objects/board/badge", {0, 0}, "board"},
        {"objects/board/badge", {37.5f, 0}, "badge"},
        // The polygon is hit inside its outline only.
        {"objects/gem", {0, 0}, "gem"},
        {"objects/gem", {-55, -45}, "backdrop"},
        // The shadow lies behind the board: only its uncovered strip is hit.
        {"objects/board/shadow", {0, 0}, "board"},
        {"objects/board/shadow", {94, -94}, "shadow"},
        // The polyline is never hit.
        {"objects/wire", {40, 60}, "backdrop"},
    };
    for (const Case& c : cases) {
        const Vector2 screen = screenOf(c.path, c.local);
        CGameObject* hit = ClickAt(screen);
        ASSERT_NE(hit, nullptr) << c.path << " at " << screen.x << ", " << screen.y;
        EXPECT_EQ(hit->GetObjectName(), c.expected) << c.path << " (" << c.local.x << ", " << c.local.y << ")";
    }
    // Outside the scene nothing is hit.
    EXPECT_EQ(ClickAt(Vector2(1020, 300)), nullptr);
}

// A positive angle turns an object counter-clockwise on screen: a long bar
// turned by +0.5 shows its right end above its centre, one turned by -0.5
// below it.
TEST_F(SceneScreenshotTest, APositiveAngleTurnsCounterClockwiseOnScreen)
{
    for (const float angle : {0.5f, -0.5f}) {
        SCOPED_TRACE(angle);
        const std::string xml = "<LOCATION name=\"turn\" position=\"512;384\" size=\"1024;768\"><LAYER name=\"l\">"
                                "<SPRITE name=\"bar\" position=\"0;-150\" size=\"400;20\" angle=\""
            + std::to_string(angle) + "\" default_color=\"255;255;0;0\"/></LAYER></LOCATION>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        m_location = std::make_unique<CLocation>("");
        ASSERT_TRUE(m_location->LoadXml(document.RootElement()));
        const Pixels frame = DrawFrame();
        const Matrix3& world = Find("l/bar")->GetWorldMatrix();
        const Vector2 centre = m_camera->WorldToScreen(Vector2(world.m[2][0], world.m[2][1]));
        // 150 pixels from the centre along the turned bar, and the same
        // distance on the bar's mirror image about the horizontal.
        const float dx = 150.0f * std::cos(0.5f);
        const float dy = 150.0f * std::sin(0.5f);
        const Vector2 above(centre.x + dx, centre.y - dy); // pixel rows grow downward
        const Vector2 below(centre.x + dx, centre.y + dy);
        const Vector2& onBar = angle > 0 ? above : below;
        const Vector2& offBar = angle > 0 ? below : above;
        EXPECT_TRUE(Near(frame.At(int(onBar.x), int(onBar.y)), 0xFFFF0000, 4))
            << Hex(frame.At(int(onBar.x), int(onBar.y)));
        EXPECT_FALSE(Near(frame.At(int(offBar.x), int(offBar.y)), 0xFFFF0000, 64))
            << Hex(frame.At(int(offBar.x), int(offBar.y)));
    }
}

TEST_F(SceneScreenshotTest, DrawCallsOnTheRecordingDevice)
{
    if (!PlatformIsSimulated())
        GTEST_SKIP() << "the draw calls are recorded by the simulated platform's device";
    D3D9Recorder* recorder = D3D9GetRecorder(g_pRenderer->GetDevice());
    ASSERT_NE(recorder, nullptr);
    recorder->ClearLog();
    DrawFrame();

    struct Expected {
        const char* name;
        D3DPRIMITIVETYPE type;
        UINT primitives;
        bool textured;
        D3DCOLOR diffuse;
        float worldX, worldY;
    };
    // Drawing order: the backdrop's layer, then the objects' layer; the
    // shadow behind its parent board, the badge in front of it.
    const Expected expected[] = {
        {"backdrop", D3DPT_TRIANGLEFAN, 2, true, 0xFFFFFFFF, 512, 384},
        {"shadow", D3DPT_TRIANGLEFAN, 2, false, 0x80000000, 224, 492},
        {"board", D3DPT_TRIANGLEFAN, 2, true, 0xFFFFFFFF, 212, 504},
        {"badge", D3DPT_TRIANGLEFAN, 2, true, 0xFFFFDC3C, 276, 440},
        {"glass", D3DPT_TRIANGLEFAN, 2, false, 0x8C3CA0FF, 492, 534},
        {"panel", D3DPT_TRIANGLEFAN, 2, false, 0xFFC83C3C, 762, 504},
        {"ring", D3DPT_TRIANGLEFAN, 2, true, 0xFFFFFFFF, 762, 504},
        {"gem", D3DPT_TRIANGLEFAN, 3, false, 0xFFFFD200, 262, 204},
        {"frame", D3DPT_LINESTRIP, 3, false, 0xFF00FF80, 512, 204},
        {"wire", D3DPT_LINESTRIP, 4, false, 0xFFFFFFFF, 662, 184},
    };
    const std::vector<D3D9RecordedDraw>& draws = recorder->Draws();
    const size_t sceneDraws = std::size(expected);
    ASSERT_GT(draws.size(), sceneDraws);
    const D3DMATRIX projection = CRenderer::Matrix3ToD3DMatrix(m_camera->GetDrawingMatrix());
    for (size_t i = 0; i < sceneDraws; ++i) {
        const Expected& e = expected[i];
        const D3D9RecordedDraw& draw = draws[i];
        EXPECT_EQ(draw.type, e.type) << e.name;
        EXPECT_EQ(draw.primitiveCount, e.primitives) << e.name;
        EXPECT_EQ(draw.textures[0] != nullptr, e.textured) << e.name;
        ASSERT_FALSE(draw.vertices.empty()) << e.name;
        EXPECT_EQ(draw.vertices[0].diffuse, e.diffuse) << e.name << ": " << Hex(draw.vertices[0].diffuse);
        EXPECT_NEAR(draw.world._41, e.worldX, 1e-3f) << e.name;
        EXPECT_NEAR(draw.world._42, e.worldY, 1e-3f) << e.name;
        EXPECT_EQ(std::memcmp(&draw.projection, &projection, sizeof projection), 0) << e.name;
    }
    // The frame polygon's vertices are drawn minus its pivot.
    EXPECT_EQ(draws[8].vertices[0].x, -60.0f);
    EXPECT_EQ(draws[8].vertices[0].y, -50.0f);
    // The rest are the glyphs of the texts: one textured quad each, in the
    // texts' colours, all from the font's image.
    for (size_t i = sceneDraws; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].type, D3DPT_TRIANGLEFAN);
        EXPECT_EQ(draws[i].textures[0], draws[sceneDraws].textures[0]);
        EXPECT_NE(draws[i].textures[0], nullptr);
    }
    EXPECT_EQ(draws[sceneDraws].vertices[0].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(draws.back().vertices[0].diffuse, 0xFF78FFA0u);
}
