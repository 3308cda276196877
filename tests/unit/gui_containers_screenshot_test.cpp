// The container controls on screen: a scrollable window and a list box
// scrolled part of the way, and a layout window holding a few items, drawn
// by the renderer and read back. Each control must show what lies in its
// view and nothing of its content outside its rectangle.
//
// Under CTest this runs on the simulated platform's software device;
// tests/e2e/gui_containers_screenshot.sh runs it on the real platform (SDL
// window, OpenGL device) under Xvfb.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/CGUIButton.h"
#include "gui/CGUILayoutWindow.h"
#include "gui/CGUIListBox.h"
#include "gui/CGUIScrollableWindow.h"
#include "gui/CGUIScrollBar.h"
#include "gui/CGUIWindow.h"
#include "platform/win32/Backend.h"
#include "platform/win32/Simulation.h"
#include "render/CMaterial.h"
#include "render/CRenderer.h"
#include "support/RenderTestUtil.h"

using namespace rendertest;

namespace {

const Color kFrame(90, 90, 90, 255);
const Color kRed(220, 40, 40, 255);
const Color kGreen(40, 200, 60, 255);
const Color kBlue(40, 80, 220, 255);
const Color kPlain(120, 120, 160, 255);
const Color kSelected(250, 220, 40, 255);
const Color kTrack(30, 30, 30, 255);
const Color kSlider(200, 200, 200, 255);

u32 Argb(const Color& c)
{
    return 0xFF000000u | (static_cast<u32>(c.r) << 16) | (static_cast<u32>(c.g) << 8) | c.b;
}

void Paint(CSprite* sprite, const Color& color)
{
    sprite->GetDefaultMaterial()->SetColor(color);
}

// A control placed by its upper-left pixel.
template <typename T>
std::unique_ptr<T> Placed(float x, float y, float width, float height, const Color& color)
{
    auto control = std::make_unique<T>("");
    control->SetPivot(Vector2(-width / 2.0f, height / 2.0f));
    control->SetSize(Vector2(width, height));
    control->SetPosition(PixelPoint(x, y));
    control->Refresh();
    Paint(control.get(), color);
    return control;
}

void PaintBar(CGUIScrollBar* bar)
{
    Paint(bar, kTrack);
    Paint(bar->GetSlider(), kSlider);
    Paint(bar->GetLeftButton(), kFrame);
    Paint(bar->GetRightButton(), kFrame);
}

class GUIContainersScreenshotTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (PlatformIsSimulated()) {
            sim::Reset();
            sim::SetInstantSleep(true);
        }
        ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
    }

    void TearDown() override { StopRenderer(); }

    Pixels Draw(const std::vector<CGameObject*>& controls)
    {
        EXPECT_TRUE(g_pRenderer->CheckDevice());
        g_pRenderer->ClearFrame();
        g_pRenderer->BeginFrame();
        for (CGameObject* control : controls)
            control->Render();
        g_pRenderer->EndFrame();
        Pixels pixels = ReadBackBuffer();
        g_pRenderer->Present();
        return pixels;
    }

    TempFolder m_folder{"gui_containers_screenshot_test"};
};

struct Probe {
    const char* what;
    int x, y;
    u32 want;
};

void ExpectProbes(const Pixels& pixels, const std::vector<Probe>& probes)
{
    ASSERT_EQ(pixels.width, 1024);
    ASSERT_EQ(pixels.height, 768);
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(pixels.At(p.x, p.y), p.want, 8))
            << p.what << " at " << p.x << "," << p.y << ": " << Hex(pixels.At(p.x, p.y)) << " not " << Hex(p.want);
}

} // namespace

TEST_F(GUIContainersScreenshotTest, ScrolledWindowListBoxAndLayoutWindow)
{
    // A 200 x 150 window at (50, 50) over a 400 x 400 content, scrolled by (60, 40).
    auto window = Placed<CGUIScrollableWindow>(50, 50, 200, 150, kFrame);
    window->GetContentSizeProperty().Set(Vector2(400.0f, 400.0f));
    Paint(window->GetContent(), Color(0, 0, 0, 0));
    PaintBar(window->GetHorizontalBar());
    PaintBar(window->GetVerticalBar());
    auto red = Placed<CGUIControl>(0, 0, 100, 100, kRed);
    auto green = Placed<CGUIControl>(100, 100, 300, 300, kGreen);
    red->SetObjectName("red");
    green->SetObjectName("green");
    // Linking keeps the world place: content (0, 0) is the window's corner.
    window->Link(red.release());
    window->Link(green.release());
    window->GetContent()->GetChildren()[0]->SetPosition(Vector2(0.0f, 0.0f));
    window->GetContent()->GetChildren()[1]->SetPosition(Vector2(100.0f, -100.0f));
    window->GetScrollPositionProperty().Set(Vector2(60.0f, 40.0f));

    // A 150 x 100 list box at (300, 50): eight items of 25, the fourth
    // selected, scrolled by 50 so that items 2 to 5 show.
    auto list = Placed<CGUIListBox>(300, 50, 150, 100, kFrame);
    list->GetItemHeightProperty().Set(25.0f);
    list->GetItemMaterialProperty().GetMaterial()->SetColor(kPlain);
    list->GetSelItemMaterialProperty().GetMaterial()->SetColor(kSelected);
    Paint(list->GetContent(), Color(0, 0, 0, 0));
    PaintBar(list->GetScrollBar());
    for (int i = 0; i < 8; ++i)
        list->AddItem(u"item");
    list->SelectItem(3);
    list->GetScrollPositionProperty().Set(50.0f);

    // A 300 x 150 layout window at (500, 50) with three 80 x 80 items in a row.
    auto layout = Placed<CGUILayoutWindow>(500, 50, 300, 150, kFrame);
    Paint(layout->GetContent(), Color(0, 0, 0, 0));
    PaintBar(layout->GetHorizontalBar());
    PaintBar(layout->GetVerticalBar());
    layout->GetItemSizeProperty().Set(Vector2(80.0f, 80.0f));
    const Color colours[] = {kRed, kGreen, kBlue};
    for (i32 i = 0; i < 3; ++i) {
        auto source = Placed<CGUIControl>(0, 0, 10, 10, colours[i]);
        source->SetId(i + 1);
        source->SetObjectName(std::string(1, static_cast<char>('a' + i)));
        ASSERT_TRUE(layout->AddItem(source.get(), CGUILayoutWindow::GUISide));
    }

    const Pixels pixels = Draw({window.get(), list.get(), layout.get()});
    const u32 background = pixels.At(5, 5);
    ExpectProbes(pixels,
        {
            // The scrollable window: red ends 40 left and 60 up of the corner's view.
            {"red part in view", 60, 55, Argb(kRed)},
            {"green part in view", 150, 120, Argb(kGreen)},
            {"content at the view's corner is red", 52, 52, Argb(kRed)},
            {"right of red and above green: the window", 120, 55, Argb(kFrame)},
            {"content past the right edge is cut", 260, 120, background},
            {"content past the lower edge is cut", 150, 210, background},
            {"vertical bar's track", 245, 120, Argb(kTrack)},
            {"horizontal bar's slider", 150, 195, Argb(kSlider)},
            {"horizontal bar's track", 200, 195, Argb(kTrack)},
            // The list box: item 2 at 0..25, item 3 (selected) at 25..50 from its top.
            {"item 2", 350, 62, Argb(kPlain)},
            {"selected item 3", 350, 87, Argb(kSelected)},
            {"item 5, the last in view", 350, 140, Argb(kPlain)},
            {"items below the list box are cut", 350, 165, background},
            {"list box slider", 445, 100, Argb(kSlider)},
            {"list box track", 445, 132, Argb(kTrack)},
            // The layout window: cells at 10, 100 and 190 from its left, 10 down.
            {"first item", 550, 100, Argb(kRed)},
            {"second item", 640, 100, Argb(kGreen)},
            {"third item", 730, 100, Argb(kBlue)},
            {"between cells", 595, 100, Argb(kFrame)},
        });
}
