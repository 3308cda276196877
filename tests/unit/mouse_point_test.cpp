// The mouse in viewport pixels and in scene space, as the pickers, the
// hints, the scroll bar's drag, the cursor objects and cursor.getPosition
// take it: the same point for every caller, on a plain and on a wide
// display, under any camera.
#include <gtest/gtest.h>

#include <random>

#include "core/CInput.h"
#include "platform/win32/Simulation.h"
#include "render/CRenderer.h"
#include "scene/CCamera.h"
#include "scene/CCursorMan.h"
#include "support/RenderTestUtil.h"

namespace {

// The ways the callers worked the point out before they shared one; each
// is given every manager, as in the running game.
Vector2 PickerPoint()
{
    const GameViewport& viewport = g_pRenderer->GetViewport();
    const float x = static_cast<float>(g_pInput->GetCursorX() - static_cast<i32>(viewport.x));
    const float y = static_cast<float>(g_pInput->GetCursorY() - static_cast<i32>(viewport.y));
    return g_pRenderer->GetCamera()->ScreenToWorld(Vector2(x, y));
}

Vector2 FloatPoint()
{
    const GameViewport& viewport = g_pRenderer->GetViewport();
    const Vector2 screen(static_cast<float>(g_pInput->GetCursorX()) - static_cast<float>(viewport.x),
        static_cast<float>(g_pInput->GetCursorY()) - static_cast<float>(viewport.y));
    return g_pRenderer->GetCamera()->ScreenToWorld(screen);
}

double ScriptX()
{
    return static_cast<double>(g_pInput->GetCursorX()) - g_pRenderer->GetViewport().x;
}

double ScriptY()
{
    return static_cast<double>(g_pInput->GetCursorY()) - g_pRenderer->GetViewport().y;
}

class MousePointTest : public testing::Test {
protected:
    void TearDown() override
    {
        delete g_pInput;
        g_pInput = nullptr;
        rendertest::StopRenderer();
    }

    rendertest::TempFolder m_folder{"mouse_point_test"};
};

TEST_F(MousePointTest, EveryCallerGetsThePointItWorkedOutBefore)
{
    struct Display {
        const char* name;
        int width, height;
        const char* settings;
        u32 viewportX;
    };
    const Display displays[] = {
        {"windowed", 1920, 1080, "fullscreen=\"0\"", 0},
        {"wide full screen", 1920, 1080, "fullscreen=\"1\" xres=\"800\" yres=\"600\"", 240},
    };
    std::mt19937 random(39);
    std::uniform_int_distribution<i32> pixel(0, 65535); // as a window message carries it
    std::uniform_real_distribution<float> place(-3000.0f, 3000.0f);
    std::uniform_real_distribution<float> turn(-3.2f, 3.2f);
    std::uniform_real_distribution<float> zoom(0.1f, 8.0f);
    for (const Display& display : displays) {
        SCOPED_TRACE(display.name);
        sim::Reset();
        sim::SetDesktop(display.width, display.height, 32);
        sim::SetWorkArea(RECT{0, 0, display.width, display.height - 40});
        ASSERT_TRUE(rendertest::StartRenderer(m_folder, display.settings));
        ASSERT_EQ(g_pRenderer->GetViewport().x, display.viewportX);
        g_pInput = new CInput();
        CCamera* camera = g_pRenderer->GetCamera();
        for (int round = 0; round < 2000; ++round) {
            g_pInput->SetCursorPosition(pixel(random), pixel(random));
            if (round % 10 == 0) {
                camera->SetPosition(Vector2(place(random), place(random)));
                camera->SetAngle(turn(random));
                camera->SetViewSize(Vector2(1024.0f * zoom(random), 768.0f * zoom(random)));
            }
            const Vector2 world = CCursorMan::MouseWorldPoint();
            ASSERT_EQ(world, PickerPoint()) << round;
            ASSERT_EQ(world, FloatPoint()) << round;
            const Vector2 viewport = CCursorMan::MouseViewportPoint();
            ASSERT_EQ(static_cast<double>(viewport.x), ScriptX()) << round;
            ASSERT_EQ(static_cast<double>(viewport.y), ScriptY()) << round;
        }
        delete g_pInput;
        g_pInput = nullptr;
        rendertest::StopRenderer();
    }
}

// Before start and after stop there is no mouse to map: the point is the
// origin, whichever manager is missing.
TEST_F(MousePointTest, WithoutInputOrRendererThePointIsTheOrigin)
{
    sim::Reset();
    ASSERT_TRUE(rendertest::StartRenderer(m_folder, "fullscreen=\"0\""));
    g_pRenderer->GetCamera()->SetPosition(Vector2(-300.0f, 900.0f));
    EXPECT_EQ(CCursorMan::MouseWorldPoint(), Vector2());
    EXPECT_EQ(CCursorMan::MouseViewportPoint(), Vector2());

    g_pInput = new CInput();
    g_pInput->SetCursorPosition(100, 200);
    EXPECT_NE(CCursorMan::MouseWorldPoint(), Vector2());
    CRenderer* renderer = g_pRenderer;
    g_pRenderer = nullptr;
    EXPECT_EQ(CCursorMan::MouseWorldPoint(), Vector2());
    EXPECT_EQ(CCursorMan::MouseViewportPoint(), Vector2());
    g_pRenderer = renderer;
}

} // namespace
