#include "platform/win32/MessageBoxLayout.h"

#include <algorithm>

namespace win32 {

MessageBoxLayout::MessageBoxLayout(const std::u16string& text, const Measure& measure, int lineHeight, int screenWidth,
    int screenHeight)
    : m_lineHeight(lineHeight)
{
    // The box keeps a margin free on each side of the screen (room for a
    // window manager's frame), and the text one on each side in the box.
    const int maxTextWidth = std::max(1, screenWidth - 4 * kMargin);
    std::u16string line;
    for (char16_t unit : text) {
        if (unit == u'\r')
            continue;
        if (unit == u'\n') {
            AddLine(line, measure, maxTextWidth);
            line.clear();
        } else {
            line.push_back(unit);
        }
    }
    AddLine(line, measure, maxTextWidth);

    int textWidth = 0;
    for (const std::u16string& shown : m_lines)
        textWidth = std::max(textWidth, measure(shown));
    m_width = std::max(kMinWidth, textWidth + 2 * kMargin);
    const int textHeight = static_cast<int>(m_lines.size()) * m_lineHeight;
    m_height = kMargin + textHeight + kButtonGap + kButtonHeight + kButtonBottom;
    m_x = std::max(0, (screenWidth - m_width) / 2);
    m_y = std::max(0, (screenHeight - m_height) / 3);
}

void MessageBoxLayout::AddLine(std::u16string rest, const Measure& measure, int maxWidth)
{
    while (measure(rest) > maxWidth) {
        // The longest start that fits and ends where a run of spaces begins.
        size_t end = 0;
        for (size_t space = rest.find(u' ', 1); space != std::u16string::npos; space = rest.find(u' ', space + 1)) {
            if (rest[space - 1] == u' ')
                continue;
            if (measure(rest.substr(0, space)) > maxWidth)
                break;
            end = space;
        }
        size_t next = 0;
        if (end == 0) {
            // No space to break at: as much of the first word as fits, and
            // at least one unit, so that every line takes some of the text.
            end = 1;
            while (end < rest.size() && measure(rest.substr(0, end + 1)) <= maxWidth)
                ++end;
            next = end;
        } else {
            next = rest.find_first_not_of(u' ', end);
        }
        m_lines.push_back(rest.substr(0, end));
        if (next == std::u16string::npos)
            return; // only the spaces of the break were left
        rest.erase(0, next);
    }
    m_lines.push_back(rest);
}

} // namespace win32
