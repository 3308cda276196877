// The hover hint's look and drawing, shared by GUI desktops and locations:
// the frame it draws is the frame the GUI manager's and the level
// manager's own hint drawing gave, for many texts, places and colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "core/Matrix3.h"
#include "platform/win32/Simulation.h"
#include "render/CFont.h"
#include "render/CHintStyle.h"
#include "render/CRenderer.h"
#include "support/RenderTestUtil.h"

namespace fs = std::filesystem;
using namespace rendertest;

namespace {

// The font fixture is found from the engine source tree and copied into the test's temporary
// folder as text.fnt.
const fs::path kFont = fs::path(ENGINE_SOURCE_DIR) / "tests" / "data" / "scene" / "dejavu20.fnt";

// Reads the whole file in binary mode, so the font bytes are copied unchanged.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The GUI manager's hint drawing as it was.
void DrawAsTheGUIDid(CFont* font, const WString& text, const Vector2& p, const Color& back, const Color& fore)
{
    // Resetting the world transform puts the hint in screen coordinates, whatever transform
    // earlier drawing left behind.
    g_pRenderer->SetWorldTransform(Matrix3());
    const Vector2 s = font->MeasureText(text);
    // Unlike the level's drawing, this clears the texture before the rectangle; the test still
    // requires both to give the same frame as the style.
    g_pRenderer->SetTexture(nullptr);
    g_pRenderer->DrawFilledRect(RectF(p.x, p.y, p.x + s.x, p.y + s.y), back);
    TextBox box;
    box.x = p.x;
    box.y = p.y;
    box.width = s.x;
    box.height = s.y;
    font->DrawText(text, box, CFont::LeftTop, fore, false, true);
}

// The level manager's hint drawing as it was.
void DrawAsTheLevelDid(CFont* font, const WString& text, const Vector2& point, const Color& back, const Color& fore)
{
    g_pRenderer->SetWorldTransform(Matrix3());
    const Vector2 size = font->MeasureText(text);
    g_pRenderer->DrawFilledRect(RectF(point.x, point.y, point.x + size.x, point.y + size.y), back);
    TextBox box;
    box.x = point.x;
    box.y = point.y;
    box.width = size.x;
    box.height = size.y;
    font->DrawText(text, box, 1, fore, false, true);
}

// Each test starts from a reset simulated platform and a temporary folder that registers the font
// under the id "text" with an empty texture list, then starts a windowed renderer over it.
class HintStyleTest : public testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        sim::SetInstantSleep(true);
        m_folder.Write("fonts.xml", "<FONTS><F ID=\"text\" path=\"text.fnt\"/></FONTS>");
        m_folder.Write("text.fnt", ReadFile(kFont));
        m_folder.Write("textures.xml", "<TEXTURES/>");
        ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
        m_resources = std::make_unique<ResourceManagers>(m_folder);
    }

    void TearDown() override
    {
        // The style is released first, before the resource managers and the renderer it draws
        // with.
        m_style.reset();
        m_resources.reset();
        StopRenderer();
    }

    TempFolder m_folder{"hint_style_test"};
    std::unique_ptr<ResourceManagers> m_resources;
    // The style exists before SetUp runs and has no font id until a test sets one.
    std::unique_ptr<CHintStyle> m_style = std::make_unique<CHintStyle>();
};

TEST_F(HintStyleTest, DrawsTheFramesTheGUIAndTheLevelDrew)
{
    m_style->GetFontIdProperty().Set("text");
    CFont* font = m_style->GetFont();
    ASSERT_NE(font, nullptr);
    // A frame with nothing drawn serves as the baseline that later frames are compared against.
    const Pixels empty = DrawnFrame([] {});
    ASSERT_EQ(empty.width, 1024);

    // The fixed seed makes every run draw the same 40 texts, places and colours, so a failing
    // round can be repeated.
    std::mt19937 random(39);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(1, 24);
    // Character codes 32 to 126 are the printable ASCII range.
    std::uniform_int_distribution<int> letter(32, 126);
    // Both ranges reach past the 1024 x 768 screen, so some hints land partly or wholly off it.
    std::uniform_real_distribution<float> x(-200.0f, 1100.0f);
    std::uniform_real_distribution<float> y(-100.0f, 850.0f);
    int shown = 0;
    for (int round = 0; round < 40; ++round) {
        WString text;
        for (int n = length(random); n > 0; --n)
            text.push_back(static_cast<char16_t>(letter(random)));
        const Color back(byte(random), byte(random), byte(random), byte(random));
        // OR-ing with 0x80 keeps the last colour component at 128 or more.
        const Color fore(byte(random), byte(random), byte(random), byte(random) | 0x80);
        // Half the places on whole pixels, half between them.
        Vector2 point(x(random), y(random));
        // On even rounds the point is cut to whole numbers by truncation toward zero, so -3.7
        // becomes -3 and 5.9 becomes 5.
        if (round % 2 == 0)
            point = Vector2(static_cast<float>(static_cast<int>(point.x)),
                static_cast<float>(static_cast<int>(point.y)));
        m_style->GetBackColorProperty().Set(back);
        m_style->GetTextColorProperty().Set(fore);

        // Text drawn before the hint leaves the font's texture set, as the
        // packs' own text does.
        const auto before = [&] {
            g_pRenderer->SetWorldTransform(Matrix3());
            font->DrawText(u"before", TextBox{400.0f, 300.0f, 200.0f, 40.0f}, CFont::LeftTop, Color(255, 255, 255, 255),
                false, true);
        };
        const Pixels now = DrawnFrame([&] {
            before();
            m_style->Draw(text, point);
        });
        const Pixels gui = DrawnFrame([&] {
            before();
            DrawAsTheGUIDid(font, text, point, back, fore);
        });
        const Pixels level = DrawnFrame([&] {
            before();
            DrawAsTheLevelDid(font, text, point, back, fore);
        });
        // The frames must match pixel for pixel, with no colour tolerance.
        ASSERT_TRUE(now.argb == gui.argb) << "round " << round;
        ASSERT_TRUE(now.argb == level.argb) << "round " << round;
        shown += now.argb != empty.argb ? 1 : 0;
    }
    // The comparison is over frames that show a hint, not empty ones.
    EXPECT_GE(shown, 20);
}

TEST_F(HintStyleTest, DrawsNothingWithoutAFontOrAText)
{
    const Pixels empty = DrawnFrame([] {});
    ASSERT_EQ(empty.width, 1024);
    m_style->GetBackColorProperty().Set(Color(255, 0, 0, 255));
    // No font id has been set yet, so a drawing with a red background must still leave the frame
    // empty.
    EXPECT_TRUE(DrawnFrame([&] { m_style->Draw(u"hint", Vector2(100.0f, 100.0f)); }).argb == empty.argb);
    m_style->GetFontIdProperty().Set("text");
    // With a font but an empty text, nothing may be drawn either.
    EXPECT_TRUE(DrawnFrame([&] { m_style->Draw(u"", Vector2(100.0f, 100.0f)); }).argb == empty.argb);
    // With both a font and a text, the frame must differ from the empty one.
    EXPECT_FALSE(DrawnFrame([&] { m_style->Draw(u"hint", Vector2(100.0f, 100.0f)); }).argb == empty.argb);
}

} // namespace
