// The scene camera: view and projection, pixel snapping, conversions
// between screen pixels and world points through the game viewport, and
// its record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "core/CMemoryStream.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/win32/Simulation.h"
#include "render/CRenderer.h"
#include "scene/CCamera.h"
#include "scene/GameObjectFactory.h"
#include "scene/GameObjectTypes.h"
#include "support/RenderTestUtil.h"

using namespace rendertest;

namespace {

// Fixture that resets the simulated platform before each test and calls StopRenderer after it.
// That teardown also runs for tests that never start a renderer, and it stops a renderer left
// running by an assertion that returned early.
class CameraTest : public testing::Test {
protected:
    void SetUp() override { sim::Reset(); }
    void TearDown() override { StopRenderer(); }

    // A camera at home: view 1024 x 768, centred on (512, 384).
    static void Home(CCamera& camera)
    {
        // View size is set before position. The conversion tests below all assume this home view,
        // where screen and world share one scale and only the y direction differs.
        camera.SetViewSize(Vector2(1024, 768));
        camera.SetPosition(Vector2(512, 384));
    }

    TempFolder m_folder{"camera_test"};
};

// Checks each component within 1e-3, so float rounding in the conversions passes, and tags any
// failure with the case name.
void ExpectNear(const Vector2& actual, const Vector2& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

} // namespace

// A default camera already has a 1024 x 768 view, but its projection still equals a
// default-constructed Matrix3. The factory makes no camera, either from the tag or from the type
// id.
TEST_F(CameraTest, IsACameraThatNoFactoryMakes)
{
    CCamera camera;
    EXPECT_EQ(camera.GetTypeId(), TypeIdCamera);
    EXPECT_EQ(camera.GetClassMask(), 0x9u);
    EXPECT_EQ(camera.GetTypeName(), "CAMERA");
    EXPECT_EQ(camera.GetObjectName(), "");
    EXPECT_EQ(camera.GetViewSize(), Vector2(1024, 768));
    EXPECT_EQ(camera.GetProjectionMatrix(), Matrix3());
    EXPECT_EQ(CreateGameObjectByTag("CAMERA"), nullptr);
    EXPECT_EQ(CreateGameObjectByTypeId(TypeIdCamera), nullptr);
}

// Screen y grows downward and world y grows upward, so screen (0, 0) maps to world (0, 768). In
// the large cases the screen point is first scaled by 1024 / 2048: (200, 300) becomes (100, 150),
// and the flip gives 768 - 150 = 618.
TEST_F(CameraTest, ConvertsBetweenScreenAndWorldThroughTheViewport)
{
    struct Case {
        const char* name;
        int desktopWidth, desktopHeight;
        const char* settings;
        Vector2 screen;
        Vector2 world;
    };
    const char* kLarge = "fullscreen=\"1\" xres=\"2048\" yres=\"1536\"";
    const Case cases[] = {
        {"top-left corner", 1024, 768, "fullscreen=\"0\"", {0, 0}, {0, 768}},
        {"bottom-right corner", 1024, 768, "fullscreen=\"0\"", {1024, 768}, {1024, 0}},
        {"centre", 1024, 768, "fullscreen=\"0\"", {512, 384}, {512, 384}},
        // A larger viewport: screen points are scaled to the view first.
        {"large viewport corner", 2048, 1536, kLarge, {2048, 1536}, {1024, 0}},
        {"large viewport inside", 2048, 1536, kLarge, {200, 300}, {100, 618}},
    };
    // Each case resets the simulation and offers a single display mode at the desktop size. The
    // assert on the viewport width confirms that the renderer really uses that size before the
    // conversions are trusted.
    for (const Case& c : cases) {
        sim::Reset();
        sim::SetDesktop(c.desktopWidth, c.desktopHeight, 32);
        sim::SetDisplayModes({{static_cast<DWORD>(c.desktopWidth), static_cast<DWORD>(c.desktopHeight), 32, 60}});
        ASSERT_TRUE(StartRenderer(m_folder, c.settings)) << c.name;
        ASSERT_EQ(g_pRenderer->GetViewport().width, static_cast<u32>(c.desktopWidth)) << c.name;
        CCamera camera;
        Home(camera);
        ExpectNear(camera.ScreenToWorld(c.screen), c.world, c.name);
        // The reverse direction must bring the world point back to the same screen point, so the
        // two conversions stay inverse to each other.
        ExpectNear(camera.WorldToScreen(c.world), c.screen, c.name);
        StopRenderer();
    }
}

TEST_F(CameraTest, ScaledCameraShowsMoreOfTheWorldAndDoesNotSnap)
{
    ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
    CCamera camera;
    Home(camera);
    camera.SetScale(Vector2(2, 2));
    // Twice the area: the screen's corners reach twice as far from the centre.
    ExpectNear(camera.ScreenToWorld(Vector2(0, 0)), Vector2(512 - 1024, 384 + 768), "scaled top-left");
    // At scale 2, a world offset of 512 covers only 256 pixels, so the point lands at 512 + 256 =
    // 768.
    ExpectNear(camera.WorldToScreen(Vector2(512 + 512, 384)), Vector2(768, 384), "scaled right");
    // No snap: the drawing matrix is the plain view-projection.
    const Matrix3& drawing = camera.GetDrawingMatrix();
    const Matrix3& plain = camera.GetViewProjectionMatrix();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(drawing.m[r][c], plain.m[r][c]);

    // Turned a quarter circle to the left: what lies right of the centre shows below it.
    camera.SetScale(Vector2(1, 1));
    // A quarter turn sends a +100 world x offset to +100 screen y, which is downward on screen.
    camera.SetAngle(std::numbers::pi_v<float> / 2);
    ExpectNear(camera.WorldToScreen(Vector2(512 + 100, 384)), Vector2(512, 384 + 100), "turned");

    // Squashed to nothing, the camera keeps its last view rather than
    // spreading infinities.
    camera.SetScale(Vector2(0, 0));
    // A zero scale gives no invertible view. The test requires only finite conversions and a
    // finite drawing matrix, not particular values.
    const Vector2 kept = camera.ScreenToWorld(Vector2(0, 0));
    EXPECT_TRUE(std::isfinite(kept.x) && std::isfinite(kept.y));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(std::isfinite(camera.GetDrawingMatrix().m[r][c]));
}

// Runs without a renderer. Positions 512 and 512.3 must give the same drawing translation (-512.5,
// -384.5), so the fraction is dropped only from drawing. The scale term stays 2 / 1024 =
// 0.001953125.
TEST_F(CameraTest, SnapsTheDrawingViewToWholePixelsButNotTheConversions)
{
    CCamera camera;
    camera.SetViewSize(Vector2(1024, 768));
    for (const float x : {512.0f, 512.3f}) {
        camera.SetPosition(Vector2(x, 384));
        const Matrix3& drawing = camera.GetDrawingMatrix();
        // Translation before projection (-512.5, -384.5), projected by 2 / size.
        EXPECT_NEAR(drawing.m[2][0], -512.5f * 2.0f / 1024.0f, 1e-6f) << x;
        EXPECT_NEAR(drawing.m[2][1], -384.5f * 2.0f / 768.0f, 1e-6f) << x;
        EXPECT_NEAR(drawing.m[0][0], 2.0f / 1024.0f, 1e-9f);
    }
    // The conversions use the unsnapped position.
    ExpectNear(camera.ScreenToWorld(Vector2(512, 384)), Vector2(512.3f, 384), "unsnapped");
}

// The projection recorded for the last draw must match the camera's drawing matrix converted for
// D3D. It is compared with memcmp, so a difference in any bit fails.
TEST_F(CameraTest, ProjectionReachesTheDevice)
{
    ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
    ASSERT_TRUE(g_pRenderer->CheckDevice());
    g_pRenderer->ClearFrame();
    g_pRenderer->BeginFrame();
    CCamera camera;
    camera.SetViewSize(Vector2(1024, 768));
    camera.SetPosition(Vector2(512.3f, 384));
    g_pRenderer->SetWorldTransform(Matrix3());
    g_pRenderer->DrawFilledRect(RectF(0, 0, 1, 1), Color(255, 255, 255, 255));
    g_pRenderer->EndFrame();
    // The recorder holds what the simulated device was asked to draw. The draw list must be
    // non-empty before back() is safe.
    D3D9Recorder* recorder = D3D9GetRecorder(g_pRenderer->GetDevice());
    ASSERT_FALSE(recorder->Draws().empty());
    const D3DMATRIX expected = CRenderer::Matrix3ToD3DMatrix(camera.GetDrawingMatrix());
    EXPECT_EQ(std::memcmp(&recorder->Draws().back().projection, &expected, sizeof expected), 0);
}

// A saved and reloaded record restores position and view size, and the projection is rebuilt from
// the loaded size: 2 / 800 and 2 / 600.
TEST_F(CameraTest, RecordKeepsTheViewSizeAndRefusesDamagedSizes)
{
    CCamera source;
    source.SetViewSize(Vector2(800, 600));
    source.SetPosition(Vector2(10, 20));
    CMemoryStream stream(nullptr, 0, 64);
    ASSERT_TRUE(source.Save(&stream));

    CCamera copy;
    // The stream is rewound after Save, because Load reads from the current position.
    stream.Seek(0, 0);
    ASSERT_TRUE(copy.Load(&stream));
    EXPECT_EQ(copy.GetViewSize(), Vector2(800, 600));
    EXPECT_FLOAT_EQ(copy.GetProjectionMatrix().m[0][0], 2.0f / 800.0f);
    EXPECT_FLOAT_EQ(copy.GetProjectionMatrix().m[1][1], 2.0f / 600.0f);
    EXPECT_EQ(copy.GetPosition(), Vector2(10, 20));

    // A record cut short of its size fails.
    const std::string bytes(reinterpret_cast<const char*>(stream.GetBuffer()), stream.GetSize());
    // Dropping the last 4 bytes must make Load fail.
    CMemoryStream shortStream(bytes.data(), static_cast<u32>(bytes.size() - 4), 64);
    CCamera cut;
    EXPECT_FALSE(cut.Load(&shortStream));

    // Sizes the projection cannot divide by leave the current size.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // These cases rely on the view size being the record's last 8 bytes, stored as x and then y as
    // 4-byte floats. Zero, negative or NaN sizes still load, but the default 1024 x 768 view and
    // its projection stay in place. SetViewSize refuses the same values.
    for (const Vector2 bad : {Vector2(0, 600), Vector2(800, -1), Vector2(nan, 600)}) {
        std::string damaged = bytes;
        std::memcpy(damaged.data() + damaged.size() - 8, &bad.x, 4);
        std::memcpy(damaged.data() + damaged.size() - 4, &bad.y, 4);
        CMemoryStream in(damaged.data(), static_cast<u32>(damaged.size()), 64);
        CCamera target;
        EXPECT_TRUE(target.Load(&in));
        EXPECT_EQ(target.GetViewSize(), Vector2(1024, 768));
        EXPECT_FLOAT_EQ(target.GetProjectionMatrix().m[0][0], 2.0f / 1024.0f);
        target.SetViewSize(bad);
        EXPECT_EQ(target.GetViewSize(), Vector2(1024, 768));
    }
}
