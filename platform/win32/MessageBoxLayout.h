#pragma once
// Where the parts of the X message box go: its text broken into lines, the
// box's size and place on the screen, and its OK button. The text is
// measured by a function the box gives (its font's widths), so the layout
// needs no display.
#include <functional>
#include <string>
#include <vector>

namespace win32 {

class MessageBoxLayout {
public:
    // Pixels.
    static constexpr int kMargin = 20; // around the text in the box, and left free around the box on the screen
    static constexpr int kMinWidth = 220;
    static constexpr int kButtonWidth = 80;
    static constexpr int kButtonHeight = 28;
    static constexpr int kButtonBottom = 15; // from the button's lower edge to the box's
    static constexpr int kButtonGap = 18;    // between the text and the button

    // The width in pixels of a line of text.
    using Measure = std::function<int(const std::u16string&)>;

    // Lays the text out for a screen of the size given. Lines break at each
    // '\n' ('\r' is dropped), and a line wider than the screen allows breaks
    // at the last space that lets it fit (the spaces at the break are not
    // shown); a word too wide on its own breaks at the last unit that fits.
    // The box is as wide as its widest line and centred across the screen,
    // a third of the way down.
    MessageBoxLayout(const std::u16string& text, const Measure& measure, int lineHeight, int screenWidth,
        int screenHeight);

    const std::vector<std::u16string>& Lines() const { return m_lines; }
    int LineHeight() const { return m_lineHeight; }
    int X() const { return m_x; }
    int Y() const { return m_y; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The OK button, in the box's own pixels.
    int ButtonX() const { return (m_width - kButtonWidth) / 2; }
    int ButtonY() const { return m_height - kButtonBottom - kButtonHeight; }

private:
    // Adds one line of the text (no '\n' in it), broken where it is wider
    // than maxWidth.
    void AddLine(std::u16string rest, const Measure& measure, int maxWidth);

    std::vector<std::u16string> m_lines;
    int m_lineHeight = 0;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace win32
