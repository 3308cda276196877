// The layout of the real backend's message box on X: whatever its text,
// the whole box lies on the screen, and no text is lost on the way to its
// lines. Widths are those of the box's fixed font, 7 pixels a unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/win32/MessageBoxLayout.h"

using win32::MessageBoxLayout;

namespace {

constexpr int kUnitWidth = 7;
constexpr int kLineHeight = 13;

int FixedWidth(const std::u16string& line)
{
    return static_cast<int>(line.size()) * kUnitWidth;
}

// Whether the lines are the text, '\r' left out, with each break standing
// at a '\n', in place of spaces or inside a word: every unit but those
// is shown, in order.
::testing::AssertionResult ShowsAllOf(const std::u16string& text, const std::vector<std::u16string>& lines)
{
    std::u16string rest;
    for (char16_t unit : text) {
        if (unit != u'\r')
            rest.push_back(unit);
    }
    size_t at = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (rest.compare(at, lines[i].size(), lines[i]) != 0)
            return ::testing::AssertionFailure() << "line " << i << " is not the text that follows";
        at += lines[i].size();
        if (i + 1 == lines.size())
            break;
        // A word broken where it did not fit leaves nothing out.
        while (at < rest.size() && rest[at] == u' ')
            ++at;
        if (at < rest.size() && rest[at] == u'\n')
            ++at;
    }
    while (at < rest.size() && rest[at] == u' ')
        ++at;
    if (at != rest.size())
        return ::testing::AssertionFailure() << "the text goes on after the last line";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(MessageBoxLayout, TheBoxLiesOnTheScreenAndShowsAllItsText)
{
    const std::u16string refusedName =
        u"Error creating personal folder 'Salt & Pepper Games/The Quiet Harbour': it holds an \"&\" that begins no "
        u"entity, which the XML reader leaves out (\"Salt  Pepper Games/The Quiet Harbour\"): an \"&\" of a name "
        u"is written &amp;";
    const std::u16string longPath = u"Assets/" + std::u16string(300, u'x') + u".png";
    // Words of 40 units on a screen with room for lines of 90.
    const std::u16string a(40, u'a');
    const std::u16string b(40, u'b');
    const std::u16string c(40, u'c');
    constexpr int kRoomFor90 = 4 * MessageBoxLayout::kMargin + 90 * kUnitWidth;
    const struct {
        const char* what;
        std::u16string text;
        int screenWidth;
        int screenHeight;
        std::vector<std::u16string> lines; // when given, the lines exactly
    } cases[] = {
        {"a short text, one line", u"Language 'fr' not found in locale table", 1280, 1024,
            {u"Language 'fr' not found in locale table"}},
        {"lines of their own that fit", u"First line\r\nsecond line\n\nlast", 1280, 1024,
            {u"First line", u"second line", u"", u"last"}},
        {"the refused folder name, 1566 pixels wide on one line", refusedName, 1280, 1024, {}},
        {"the refused folder name on a small screen", refusedName, 640, 480, {}},
        {"a word wider than the screen", u"Missing texture " + longPath + u" (skipped)", 1280, 1024, {}},
        {"a wrapped line among short ones", u"Panic:\n" + refusedName + u"\nOK", 800, 600, {}},
        {"a break where two spaces stand", a + u" " + b + u"  " + c, kRoomFor90, 600, {a + u" " + b, c}},
        {"spaces at the end of a wrapped line", a + u" " + b + std::u16string(10, u' '), kRoomFor90, 600,
            {a + u" " + b}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const MessageBoxLayout layout(row.text, FixedWidth, kLineHeight, row.screenWidth, row.screenHeight);
        EXPECT_GE(layout.X(), 0);
        EXPECT_GE(layout.Y(), 0);
        EXPECT_LE(layout.X() + layout.Width(), row.screenWidth);
        EXPECT_LE(layout.Y() + layout.Height(), row.screenHeight);
        for (const std::u16string& line : layout.Lines())
            EXPECT_LE(FixedWidth(line) + 2 * MessageBoxLayout::kMargin, layout.Width());
        EXPECT_TRUE(ShowsAllOf(row.text, layout.Lines()));
        if (!row.lines.empty()) {
            EXPECT_EQ(layout.Lines(), row.lines);
        }
    }
}

// A text that fits keeps the box as narrow as the text and its margins, or
// the least width, whatever room the screen has.
TEST(MessageBoxLayout, ATextThatFitsSetsTheWidth)
{
    const std::u16string text(100, u'a');
    const MessageBoxLayout wide(text, FixedWidth, kLineHeight, 1280, 1024);
    EXPECT_EQ(wide.Width(), 100 * kUnitWidth + 2 * MessageBoxLayout::kMargin);
    EXPECT_EQ(wide.X(), (1280 - wide.Width()) / 2);
    const MessageBoxLayout narrow(u"OK?", FixedWidth, kLineHeight, 1280, 1024);
    EXPECT_EQ(narrow.Width(), MessageBoxLayout::kMinWidth);
}

namespace {

// The box as it was laid out before lines were wrapped: a line at each
// '\n' ('\r' dropped), as wide as the widest, centred across the screen
// and a third of the way down.
struct FormerBox {
    std::vector<std::u16string> lines;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

FormerBox FormerLayout(const std::u16string& text, int screenWidth, int screenHeight)
{
    FormerBox box;
    std::u16string line;
    for (char16_t unit : text) {
        if (unit == u'\r')
            continue;
        if (unit == u'\n') {
            box.lines.push_back(line);
            line.clear();
        } else {
            line.push_back(unit);
        }
    }
    box.lines.push_back(line);
    int textWidth = 0;
    for (const std::u16string& shown : box.lines)
        textWidth = std::max(textWidth, FixedWidth(shown));
    box.width = std::max(MessageBoxLayout::kMinWidth, textWidth + 2 * MessageBoxLayout::kMargin);
    box.height = MessageBoxLayout::kMargin + static_cast<int>(box.lines.size()) * kLineHeight
        + MessageBoxLayout::kButtonGap + MessageBoxLayout::kButtonHeight + MessageBoxLayout::kButtonBottom;
    box.x = std::max(0, (screenWidth - box.width) / 2);
    box.y = std::max(0, (screenHeight - box.height) / 3);
    return box;
}

} // namespace

// Over seeded random texts (words, runs of spaces, "\r\n" and "\n", empty
// lines) on screens of random sizes from 640x480 to 1920x1200: where every line fits the room the
// screen leaves, the box is laid out exactly as before wrapping came (its
// lines, place and size); where one does not, the box lies on the screen.
TEST(MessageBoxLayout, ATextWhoseLinesFitIsLaidOutAsBefore)
{
    constexpr unsigned kSeed = 90;
    std::mt19937 random(kSeed);
    const auto below = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    int fitting = 0;
    for (int i = 0; i < 5000; ++i) {
        std::u16string text;
        const int pieces = 1 + below(40);
        for (int p = 0; p < pieces; ++p) {
            switch (below(6)) {
            case 0:
                text += below(2) == 0 ? u"\n" : u"\r\n";
                break;
            case 1:
                text += std::u16string(1 + below(4), u' ');
                break;
            default:
                text += std::u16string(1 + below(below(10) == 0 ? 120 : 12), static_cast<char16_t>(u'a' + below(26)));
                text += u' ';
                break;
            }
        }
        const int screenWidth = 640 + below(1281);
        const int screenHeight = 480 + below(721);
        SCOPED_TRACE(testing::Message() << "text " << i << " (seed " << kSeed << "), screen " << screenWidth << "x"
                                        << screenHeight);
        const FormerBox former = FormerLayout(text, screenWidth, screenHeight);
        const MessageBoxLayout layout(text, FixedWidth, kLineHeight, screenWidth, screenHeight);
        const int room = screenWidth - 4 * MessageBoxLayout::kMargin;
        const bool fits = std::all_of(former.lines.begin(), former.lines.end(),
            [room](const std::u16string& line) { return FixedWidth(line) <= room; });
        if (fits) {
            ++fitting;
            EXPECT_EQ(layout.Lines(), former.lines);
            EXPECT_EQ(layout.X(), former.x);
            EXPECT_EQ(layout.Y(), former.y);
            EXPECT_EQ(layout.Width(), former.width);
            EXPECT_EQ(layout.Height(), former.height);
        } else {
            EXPECT_LE(layout.X() + layout.Width(), screenWidth);
            EXPECT_TRUE(ShowsAllOf(text, layout.Lines()));
        }
        if (HasFailure())
            break;
    }
    // Both kinds are met often.
    EXPECT_GT(fitting, 500);
    EXPECT_LT(fitting, 4500);
}
