// A GUI screen drawn whole: an image, a window whose child reaches past its
// edge, buttons in their normal, pressed and disabled looks, a checked check
// box, labels with wrapped text in three alignments, a focused text input
// with its caret and progress bars at 0, 37 and 100 %. The frame is checked
// at landmarks: colours where each control must show and where clipping,
// alignment, the caret and the fills must end.
//
// Under CTest this runs on the simulated platform; tests/e2e/gui_screenshot.sh
// runs the same executable on the real platform (SDL window, OpenGL device)
// under Xvfb. With GUI_SCREENSHOT_OUT set, the frame is written there as PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tinyxml.h>

#include "game/CGUIPack.h"
#include "gui/CGUIButton.h"
#include "gui/CGUICheckBox.h"
#include "gui/CGUIInput.h"
#include "gui/CGUIMan.h"
#include "platform/win32/Backend.h"
#include "platform/win32/Simulation.h"
#include "render/CRenderer.h"
#include "support/RenderTestUtil.h"

namespace fs = std::filesystem;
using namespace rendertest;

namespace {

const fs::path kFont = fs::path(__FILE__).parent_path().parent_path() / "data" / "scene" / "dejavu20.fnt";

constexpr u32 kBackground = 0xFF202020;
constexpr u32 kRed = 0xFFC83228;
constexpr u32 kNavy = 0xFF282878;
constexpr u32 kYellow = 0xFFF0F028;
constexpr u32 kGreen = 0xFF28A028;
constexpr u32 kBlue = 0xFF2850DC;
constexpr u32 kGrey = 0xFF808080;
constexpr u32 kOrange = 0xFFFF8C00;
constexpr u32 kLabelBack = 0xFF303C50;
constexpr u32 kWhite = 0xFFFFFFFF;

// Positions are control centres in scene coordinates (y up); the desktop
// covers the screen with its origin at the lower-left corner.
const char* const kGuiXml =
    "<PACK><GUI><DESKTOP name=\"shot\" pivot=\"-512;-384\" size=\"1024;768\" default_color=\"255;32;32;32\">"
    "<IMAGE name=\"image\" position=\"100;650\" size=\"120;80\" default_color=\"255;200;50;40\"/>"
    "<WINDOW name=\"window\" position=\"300;650\" size=\"120;80\" default_color=\"255;40;40;120\">"
    "  <IMAGE name=\"inner\" position=\"60;0\" size=\"120;40\" default_color=\"255;240;240;40\"/>"
    "</WINDOW>"
    "<BUTTON name=\"normal\" position=\"100;520\" size=\"120;50\" font=\"text\" text=\"OK\" aligment=\"32\""
    "  default_color=\"255;40;160;40\"/>"
    "<BUTTON name=\"pressed\" position=\"250;520\" size=\"120;50\" font=\"text\" text=\"OK\" aligment=\"32\""
    "  pressed_color=\"255;40;80;220\" text_color_pressed=\"255;255;255;255\"/>"
    "<BUTTON name=\"disabled\" position=\"400;520\" size=\"120;50\" font=\"text\" text=\"OK\" aligment=\"32\""
    "  disabled_color=\"255;128;128;128\"/>"
    "<CHECKBOX name=\"check\" position=\"520;520\" size=\"40;40\" pressed_color=\"255;40;80;220\"/>"
    "<LABEL name=\"left\" position=\"150;380\" size=\"250;110\" font=\"text\" aligment=\"1\""
    "  text_color=\"255;255;255;255\" default_color=\"255;48;60;80\" text=\"Words that wrap over lines\"/>"
    "<LABEL name=\"centre\" position=\"450;380\" size=\"250;110\" font=\"text\" aligment=\"32\""
    "  text_color=\"255;255;255;255\" default_color=\"255;48;60;80\" text=\"Words that wrap over lines\"/>"
    "<LABEL name=\"right\" position=\"750;380\" size=\"250;110\" font=\"text\" aligment=\"1024\""
    "  text_color=\"255;255;255;255\" default_color=\"255;48;60;80\" text=\"Words that wrap over lines\"/>"
    "<INPUT name=\"input\" position=\"150;250\" size=\"250;30\" font=\"text\" aligment=\"16\" wrap=\"0\""
    "  default_color=\"255;255;255;255\" text=\"abc\"/>"
    "<PROGRESSBAR name=\"empty\" position=\"150;120\" size=\"200;30\" min=\"0\" max=\"100\" progress=\"0\""
    "  default_color=\"255;40;40;120\" progressmat_color=\"255;255;140;0\"/>"
    "<PROGRESSBAR name=\"part\" position=\"450;120\" size=\"200;30\" min=\"0\" max=\"100\" progress=\"37\""
    "  default_color=\"255;40;40;120\" progressmat_color=\"255;255;140;0\"/>"
    "<PROGRESSBAR name=\"full\" position=\"750;120\" size=\"200;30\" min=\"0\" max=\"100\" progress=\"100\""
    "  default_color=\"255;40;40;120\" progressmat_color=\"255;255;140;0\"/>"
    "</DESKTOP></GUI></PACK>";

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class GUIScreenshotTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (PlatformIsSimulated()) {
            sim::Reset();
            sim::SetInstantSleep(true);
        }
        m_folder.Write("fonts.xml", "<FONTS><F ID=\"text\" path=\"text.fnt\"/></FONTS>");
        m_folder.Write("text.fnt", ReadFile(kFont));
        m_folder.Write("textures.xml", "<TEXTURES/>");
        ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
        m_resources = std::make_unique<ResourceManagers>(m_folder);
        m_gui = std::make_unique<CGUIMan>();
        g_pGUIMan = m_gui.get();

        TiXmlDocument document;
        document.Parse(kGuiXml);
        auto pack = std::make_unique<CGUIPack>();
        ASSERT_TRUE(pack->ParseGUIPack(document.RootElement()));
        ASSERT_TRUE(m_gui->AddGUIPack(pack.get()));
        m_pack = pack.release();

        // The states the picture shows.
        Find<CGUIButton>("pressed")->OnMouseDown(1);
        Find<CGUIButton>("disabled")->GetEnabledProperty().Set(false);
        auto* check = Find<CGUICheckBox>("check");
        check->GetCheckedProperty().Set(true);
        check->UpdateState();
        auto* input = Find<CGUIInput>("input");
        m_gui->SetFocus(input);
        for (int i = 0; i < 3; ++i)
            input->OnKeyDown(39);
    }

    void TearDown() override
    {
        m_gui.reset();
        g_pGUIMan = nullptr;
        m_resources.reset();
        StopRenderer();
    }

    template <typename T = CGameObject>
    T* Find(const std::string& path)
    {
        return static_cast<T*>(m_pack->GetRoot()->FindObjectByPath(path));
    }

    Pixels DrawFrame()
    {
        return DrawnFrame([this] { m_gui->Render(); });
    }

    TempFolder m_folder{"gui_screenshot_test"};
    std::unique_ptr<ResourceManagers> m_resources;
    std::unique_ptr<CGUIMan> m_gui;
    CPack* m_pack = nullptr;
};

// The pixel of a scene point (y up) on the 1024 x 768 screen.
u32 At(const Pixels& frame, float x, float y)
{
    return frame.At(static_cast<int>(x), static_cast<int>(767.0f - y));
}

// How many pixels of the colour lie in the scene rectangle.
int Count(const Pixels& frame, float left, float bottom, float right, float top, u32 color)
{
    int count = 0;
    for (float y = bottom; y < top; y += 1.0f)
        for (float x = left; x < right; x += 1.0f)
            count += Near(At(frame, x, y), color, 40) ? 1 : 0;
    return count;
}

} // namespace

TEST_F(GUIScreenshotTest, EveryControlShowsWhereItShould)
{
    const Pixels frame = DrawFrame();
    ASSERT_EQ(frame.width, 1024);
    ASSERT_EQ(frame.height, 768);
    if (const char* out = std::getenv("GUI_SCREENSHOT_OUT")) {
        std::ofstream file(out, std::ios::binary);
        file << EncodePng(frame.width, frame.height, frame.argb);
    }

    struct Landmark {
        const char* what;
        float x, y;
        u32 color;
    };
    const Landmark landmarks[] = {
        {"background", 20, 740, kBackground},
        {"image", 100, 650, kRed},
        {"window", 260, 650, kNavy},
        {"child inside the window", 340, 650, kYellow},
        {"child cut at the window's edge", 380, 650, kBackground},
        {"normal button", 50, 520, kGreen},
        {"pressed button", 200, 520, kBlue},
        {"disabled button", 350, 520, kGrey},
        {"checked check box", 520, 520, kBlue},
        {"input", 250, 250, kWhite},
        {"empty bar", 60, 120, kNavy},
        {"part bar filled", 360, 120, kOrange},
        {"part bar at 30 %", 410, 120, kOrange},
        {"part bar at 45 %", 440, 120, kNavy},
        {"full bar at its end", 845, 120, kOrange},
    };
    for (const Landmark& l : landmarks)
        EXPECT_TRUE(Near(At(frame, l.x, l.y), l.color, 40)) << l.what << ": " << Hex(At(frame, l.x, l.y));

    // The 37 % fill ends at 37 % of the bar's 200 units.
    EXPECT_TRUE(Near(At(frame, 350 + 72, 120), kOrange, 40)) << Hex(At(frame, 422, 120));
    EXPECT_TRUE(Near(At(frame, 350 + 77, 120), kNavy, 40)) << Hex(At(frame, 427, 120));
    EXPECT_EQ(Count(frame, 50, 106, 250, 134, kOrange), 0);

    // Button texts: white on the pressed button, dark on the others.
    EXPECT_GT(Count(frame, 190, 505, 310, 535, kWhite), 20);
    EXPECT_EQ(Count(frame, 40, 495, 160, 545, kWhite), 0);

    // Wrapped label texts: top left, centred and bottom right in their boxes
    // (each 250 x 110 around its centre, at height 380): the middle of the
    // white text pixels lies where the alignment puts it, and the text
    // takes two lines.
    struct Aligned {
        const char* what;
        float centre;
        float dx, dy; // where the text's middle lies from the box's centre
    };
    const Aligned labels[] = {
        {"top left", 150, -1, 1},
        {"centre", 450, 0, 0},
        {"bottom right", 750, 1, -1},
    };
    for (const Aligned& a : labels) {
        double sumX = 0, sumY = 0;
        float lowest = 1000, highest = 0;
        int count = 0;
        for (float y = 325; y < 435; y += 1.0f) {
            for (float x = a.centre - 125; x < a.centre + 125; x += 1.0f) {
                if (!Near(At(frame, x, y), kWhite, 40))
                    continue;
                sumX += x;
                sumY += y;
                lowest = std::min(lowest, y);
                highest = std::max(highest, y);
                ++count;
            }
        }
        ASSERT_GT(count, 100) << a.what;
        const float mx = static_cast<float>(sumX / count) - a.centre;
        const float my = static_cast<float>(sumY / count) - 380.0f;
        EXPECT_NEAR(mx, a.dx * 32.0f, 10.0f) << a.what;
        EXPECT_NEAR(my, a.dy * 30.0f, 12.0f) << a.what;
        EXPECT_GT(highest - lowest, 30.0f) << a.what;
    }

    // The caret: a dark bar after "abc", as high as a line, in the white input.
    const CGUIInput::Caret& caret = Find<CGUIInput>("input")->GetCaret();
    const Matrix3& world = Find("input")->GetWorldMatrix();
    const float caretX = caret.position.x + world.m[2][0];
    const float caretY = caret.position.y + world.m[2][1] + caret.size.y / 2;
    EXPECT_GT(caretX, 40.0f);
    EXPECT_TRUE(Near(At(frame, caretX, caretY), 0xFF000000, 40)) << Hex(At(frame, caretX, caretY));
    EXPECT_TRUE(Near(At(frame, caretX + 3, caretY), kWhite, 40)) << Hex(At(frame, caretX + 3, caretY));
}
