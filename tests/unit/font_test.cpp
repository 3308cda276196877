// Bitmap fonts: the file reader, layout, alignment, measuring and the caret.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/CMemoryStream.h"
#include "platform/win32/Simulation.h"
#include "render/CFont.h"
#include "render/CRenderer.h"
#include "support/RenderTestUtil.h"

using namespace rendertest;

namespace {

struct GlyphSpec {
    char16_t code;
    i32 x, y, width, height;
};

void Put(std::string& out, const void* data, size_t size)
{
    out.append(static_cast<const char*>(data), size);
}

std::string FontFile(const std::vector<GlyphSpec>& glyphs, const std::string& image, u32 declaredCount)
{
    std::string file;
    const u32 size = static_cast<u32>(image.size());
    Put(file, &size, 4);
    file += image;
    Put(file, &declaredCount, 4);
    for (const GlyphSpec& g : glyphs) {
        const u16 code = g.code;
        const u8 flag = 0; // ignored
        Put(file, &code, 2);
        Put(file, &g.x, 4);
        Put(file, &g.y, 4);
        Put(file, &g.width, 4);
        Put(file, &g.height, 4);
        Put(file, &flag, 1);
    }
    return file;
}

// Letters a, b and c are 10 pixels wide, the space 5; all 20 high.
const std::vector<GlyphSpec> kGlyphs = {{u'a', 0, 0, 10, 20}, {u'b', 10, 0, 10, 20}, {u'c', 20, 0, 10, 20},
    {u' ', 30, 0, 5, 20}};

class FontTest : public testing::Test {
protected:
    void SetUp() override
    {
        sim::Reset();
        ASSERT_TRUE(StartRenderer(m_folder, "fullscreen=\"0\""));
        m_image = EncodePng(64, 32, std::vector<u32>(64 * 32, 0xFFFFFFFF));
    }
    void TearDown() override { StopRenderer(); }

    bool Load(CFont& font, const std::string& bytes)
    {
        CMemoryStream stream(bytes.data(), static_cast<u32>(bytes.size()), 64);
        return font.Load(&stream);
    }

    std::unique_ptr<CFont> Loaded()
    {
        auto font = std::make_unique<CFont>("f");
        EXPECT_TRUE(Load(*font, FontFile(kGlyphs, m_image, static_cast<u32>(kGlyphs.size()))));
        return font;
    }

    std::vector<u32> GlyphCounts(const CFont& font)
    {
        std::vector<u32> counts;
        for (const auto& line : font.GetLines())
            counts.push_back(line.glyphCount);
        return counts;
    }

    TempFolder m_folder{"font_test"};
    std::string m_image;
};

} // namespace

TEST_F(FontTest, ReaderRefusesDamagedFilesAndKeepsCompleteGlyphs)
{
    CFont font("f");
    std::string file = FontFile(kGlyphs, m_image, 4);
    ASSERT_TRUE(Load(font, file));
    EXPECT_TRUE(font.IsLoaded());
    EXPECT_EQ(font.GetLineHeight(), 20);
    EXPECT_TRUE(font.GetGlyph(u'c').present);

    // The table says 9 glyphs but holds 2 and a half: the two complete ones stay.
    std::string truncated = FontFile({kGlyphs[0], kGlyphs[1]}, m_image, 9) + std::string(7, '\0');
    CFont partial("p");
    ASSERT_TRUE(Load(partial, truncated));
    EXPECT_TRUE(partial.GetGlyph(u'b').present);
    EXPECT_FALSE(partial.GetGlyph(u'c').present);

    const std::string cases[] = {
        std::string(),                                // empty
        file.substr(0, 3),                            // no image size
        file.substr(0, 4 + m_image.size() / 2),       // image cut short
        FontFile(kGlyphs, "not an image at all", 4),  // undecodable image
        std::string("\xff\xff\xff\x7f", 4) + m_image, // image size beyond the file
    };
    for (const std::string& bytes : cases) {
        CFont bad("b");
        EXPECT_FALSE(Load(bad, bytes)) << bytes.size();
        EXPECT_FALSE(bad.IsLoaded());
    }
}

TEST_F(FontTest, LaterRecordReplacesEarlierAndTallestSetsLineHeight)
{
    CFont font("f");
    ASSERT_TRUE(Load(font, FontFile({{u'a', 0, 0, 10, 20}, {u'a', 5, 5, 7, 31}}, m_image, 2)));
    EXPECT_EQ(font.GetGlyph(u'a').width, 7);
    EXPECT_EQ(font.GetLineHeight(), 31);
}

TEST_F(FontTest, WrapBreaksOnlyAtSpacesAndDropsThem)
{
    auto loaded = Loaded();
    CFont& font = *loaded;
    // "a b" in a box narrower than all three glyphs but wider than a.
    font.Layout(u"a b", {0, 0, 20, 100}, true);
    EXPECT_EQ(GlyphCounts(font), (std::vector<u32>{1, 1}));

    // A word wider than the box stays whole.
    font.Layout(u"abcabc a", {0, 0, 25, 100}, true);
    EXPECT_EQ(GlyphCounts(font), (std::vector<u32>{6, 1}));

    // Unknown code units take no room; line breaks always break.
    font.Layout(u"a\u4e16\n\nb", {0, 0, 100, 100}, false);
    EXPECT_EQ(GlyphCounts(font), (std::vector<u32>{1, 0, 1}));
    EXPECT_EQ(font.GetLines()[0].width, 10);
}

TEST_F(FontTest, AlignmentAndSnapping)
{
    auto loaded = Loaded();
    CFont& font = *loaded;
    const TextBox box{100, 200, 10, 100};
    // A 7-pixel line centred in 10 pixels starts 2 pixels in with snapping.
    CFont seven("s");
    ASSERT_TRUE(Load(seven, FontFile({{u'x', 0, 0, 7, 20}}, m_image, 1)));
    seven.Layout(u"x", box, false);
    EXPECT_FLOAT_EQ(seven.GetLineX(box, 0, CFont::CenterTop, true), 102.0f);
    EXPECT_FLOAT_EQ(seven.GetLineX(box, 0, CFont::CenterTop, false), 101.5f);
    EXPECT_FLOAT_EQ(seven.GetLineX(box, 0, CFont::RightBottom, false), 103.0f);
    EXPECT_FLOAT_EQ(seven.GetLineX(box, 5, CFont::RightBottom, false), 110.0f);

    font.Layout(u"a\nb", box, false);
    EXPECT_FLOAT_EQ(font.GetFirstLineY(box, CFont::LeftTop, false), 280.0f);
    EXPECT_FLOAT_EQ(font.GetFirstLineY(box, CFont::LeftMiddle, false), 200.0f + 100 - 20 - 30);
    // Bottom alignment puts the last line's bottom on the box's bottom.
    EXPECT_FLOAT_EQ(font.GetFirstLineY(box, CFont::LeftBottom, false) - 20.0f, 200.0f);
    EXPECT_FLOAT_EQ(font.GetFirstLineY(box, 12345, false), 280.0f);
}

TEST_F(FontTest, MeasureCountsLinesNotTrailingBreaks)
{
    auto loaded = Loaded();
    CFont& font = *loaded;
    EXPECT_EQ(font.MeasureText(u""), Vector2(0, 0));
    EXPECT_EQ(font.MeasureText(u"abc"), Vector2(30, 20));
    EXPECT_EQ(font.MeasureText(u"abc\n"), Vector2(30, 20));
    EXPECT_EQ(font.MeasureText(u"\n\nab"), Vector2(20, 60));
    EXPECT_EQ(font.MeasureText(u"a\u4e16"), Vector2(10, 20));
}

TEST_F(FontTest, CaretFollowsTheGlyphWalk)
{
    auto loaded = Loaded();
    CFont& font = *loaded;
    const TextBox box{0, 0, 100, 100};
    TextBox caret = font.GetCaretRect(u"ab", box, CFont::LeftTop, 0, false, false);
    EXPECT_FLOAT_EQ(caret.x, 0.0f);
    EXPECT_FLOAT_EQ(caret.y, 80.0f);
    EXPECT_FLOAT_EQ(caret.width, 8.0f);
    EXPECT_FLOAT_EQ(caret.height, 20.0f);

    caret = font.GetCaretRect(u"ab", box, CFont::LeftTop, 2, false, false);
    EXPECT_FLOAT_EQ(caret.x, 20.0f);

    // After a line break the caret stands at the start of the next line.
    caret = font.GetCaretRect(u"ab\n", box, CFont::LeftTop, 3, false, false);
    EXPECT_FLOAT_EQ(caret.x, 0.0f);
    EXPECT_FLOAT_EQ(caret.y, 60.0f);

    // A space dropped at a wrap is skipped by the walk.
    caret = font.GetCaretRect(u"a b", {0, 0, 15, 100}, CFont::LeftTop, 3, true, false);
    EXPECT_FLOAT_EQ(caret.x, 10.0f);
    EXPECT_FLOAT_EQ(caret.y, 60.0f);
}
