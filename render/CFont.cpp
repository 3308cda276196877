/*
 * Loads a bitmap font from a stream (an image, then a glyph table) and uses it to lay out, measure
 * and draw text. Layout fills m_lines with each line's glyph count and width. GetLineX and
 * GetFirstLineY position lines from that state, and WalkGlyphs replays the text against it, so
 * DrawText and GetCaretRect run Layout on the same text and box before walking. Missing glyphs are
 * skipped the same way in every pass and reported once per code point.
 */
#include "render/CFont.h"

#include <algorithm>
#include <cmath>

#include "core/CMemoryStream.h"
#include "core/CStream.h"
#include "core/RectF.h"
#include "core/ReportMistake.h"
#include "core/Utils.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"

namespace {
// The sum of the fields read per record: a u16 code, four i32 values and a u8 flag, 2 + 16 + 1
// bytes.
constexpr u32 kGlyphRecordSize = 19;

// These helpers test for an exact value, so a combination of alignment bits matches none of them
// and falls back to left or top.
bool IsCentre(i32 a)
{
    return a == CFont::CenterTop || a == CFont::CenterMiddle || a == CFont::CenterBottom;
}
bool IsRight(i32 a)
{
    return a == CFont::RightTop || a == CFont::RightMiddle || a == CFont::RightBottom;
}
bool IsMiddle(i32 a)
{
    return a == CFont::LeftMiddle || a == CFont::CenterMiddle || a == CFont::RightMiddle;
}
bool IsBottom(i32 a)
{
    return a == CFont::LeftBottom || a == CFont::CenterBottom || a == CFont::RightBottom;
}

// Rounds to the nearest whole unit measured from origin: with origin 10.25 and value 13.9,
// trunc(3.65 + 0.5) is 4, giving 14.25.
float Snap(float value, float origin)
{
    return origin + std::trunc(value - origin + 0.5f);
}

// Returns true only when b has positive size and overlaps or touches a; the edges count as
// meeting.
bool BoxesMeet(const TextBox& a, const TextBox& b)
{
    if (b.width <= 0.0f || b.height <= 0.0f)
        return false;
    return b.x + b.width >= a.x && b.y + b.height >= a.y && b.x <= a.x + a.width && b.y <= a.y + a.height;
}
} // namespace

CFont::CFont(const std::string& id) : CResource(id) {}

CFont::~CFont() = default;

// Table entries stay in place and only lose present, so glyphs from a previous load cannot show.
void CFont::Reset()
{
    m_loaded = false;
    for (Glyph& glyph : m_glyphs)
        glyph.present = false;
    m_texture.reset();
    m_lineHeight = 0;
}

bool CFont::Load(CStream* stream)
{
    if (!stream)
        return false;
    Reset();
    stream->Seek(0, 0);
    u32 imageSize = 0;
    // The image must fit in what is left of the stream after its size.
    if (!stream->ReadValue(imageSize) || imageSize > stream->GetRemaining())
        return false;
    CMemoryStream image(nullptr, imageSize, 64);
    if (!image.IsOpen() || !stream->Read(image.GetBuffer(), imageSize))
        return false;
    auto texture = std::make_unique<CTexture>("");
    // A failed image load returns with the font still reset and m_loaded false.
    if (!texture->Load(&image))
        return false;

    u32 count = 0;
    if (!stream->ReadValue(count))
        return false;
    // A table that ends early keeps the complete records before its end.
    for (u32 i = 0; i < count && stream->GetRemaining() >= kGlyphRecordSize; ++i) {
        Glyph glyph;
        u8 flag = 0;
        stream->ReadValue(glyph.code);
        stream->ReadValue(glyph.x);
        stream->ReadValue(glyph.y);
        stream->ReadValue(glyph.width);
        stream->ReadValue(glyph.height);
        stream->ReadValue(flag);
        glyph.present = true;
        // A later record with the same code overwrites an earlier one.
        m_glyphs[glyph.code] = glyph;
        m_lineHeight = std::max(m_lineHeight, glyph.height);
    }
    // The texture and m_loaded are set only here, so any earlier return leaves the font unloaded.
    m_texture = std::move(texture);
    m_loaded = true;
    return true;
}

// A newline ends a line. With wrap on, a space ends a line when the line is already wider than the
// box, or when the line plus the space plus the following word would exceed it, and that space is
// dropped. For example, with a box width of 50, a line of 30, a space of 5 and a word of 20, the
// total is 55, so the line breaks. The last line is always pushed, so empty text yields one empty
// line.
void CFont::Layout(const WString& text, const TextBox& box, bool wrap)
{
    m_lines.clear();
    Line line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\n') {
            m_lines.push_back(line);
            line = Line();
            continue;
        }
        const Glyph& glyph = m_glyphs[c];
        if (!glyph.present) {
            TellMissingGlyph(text, i);
            continue;
        }
        if (wrap && c == u' ') {
            if (static_cast<float>(line.width) > box.width) {
                m_lines.push_back(line);
                line = Line();
                continue;
            }
            // The word's measure starts with the space's own width and stops at the next space or
            // missing glyph.
            i64 word = glyph.width;
            for (size_t j = i + 1; j < text.size(); ++j) {
                const Glyph& next = m_glyphs[text[j]];
                if (text[j] == u' ' || !next.present)
                    break;
                word += next.width;
            }
            if (static_cast<float>(line.width + word) > box.width) {
                m_lines.push_back(line);
                line = Line();
                continue;
            }
        }
        line.width += glyph.width;
        ++line.glyphCount;
    }
    m_lines.push_back(line);
}

void CFont::TellMissingGlyph(const WString& text, size_t index)
{
    // A font that did not load has been told of with its file.
    const char16_t c = text[index];
    // Control characters below space and fonts that failed to load are skipped without a report.
    if (!m_loaded || c < u' ')
        return;
    const auto isHigh = [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    const auto isLow = [](char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    // A character beyond the first plane is told by its first half.
    if (isLow(c) && index > 0 && isHigh(text[index - 1]) && !m_glyphs[text[index - 1]].present)
        return;
    u32 code = c;
    size_t units = 1;
    if (isHigh(c) && index + 1 < text.size() && isLow(text[index + 1])) {
        // For example, 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        code = 0x10000 + ((static_cast<u32>(c) - 0xD800) << 10) + (static_cast<u32>(text[index + 1]) - 0xDC00);
        units = 2;
    }
    if (m_toldMissing.empty())
        m_toldMissing.resize(0x110000, false);
    if (m_toldMissing[code])
        return;
    m_toldMissing[code] = true;

    // The line of text it stands in, cut to some 60 units around it, without
    // splitting a pair of halves; control characters shown as blanks.
    constexpr size_t kAround = 30;
    size_t lineStart = text.rfind(u'\n', index);
    lineStart = lineStart == WString::npos ? 0 : lineStart + 1;
    size_t lineEnd = text.find(u'\n', index);
    lineEnd = lineEnd == WString::npos ? text.size() : lineEnd;
    // Takes at most 30 units each side, clamped to the line. For index 100, a line start of 90 and
    // a line end of 200, this gives from 90 and to 131.
    size_t from = index - std::min(index - lineStart, kAround);
    size_t to = std::min(lineEnd, index + units + kAround);
    // Moves a cut edge inward by one unit so a surrogate pair is not split.
    if (from > lineStart && isLow(text[from]))
        ++from;
    if (to < lineEnd && isHigh(text[to - 1]))
        --to;
    WString excerpt = text.substr(from, to - from);
    for (char16_t& unit : excerpt)
        if (unit < u' ')
            unit = u' ';
    const std::string shown = WStringToString(text.substr(index, units), CODEPAGE_UTF8);
    ReportMistake(GetPath(),
        "font \"" + GetID() + "\" has no glyph for " + Format("U+%04X", static_cast<unsigned>(code))
            + (shown.empty() ? std::string() : " \"" + shown + "\"") + ", first met in \""
            + (from > lineStart ? "..." : "") + WStringToString(excerpt, CODEPAGE_UTF8) + (to < lineEnd ? "..." : "")
            + "\"",
        "left out of the text");
}

float CFont::GetLineX(const TextBox& box, u32 line, i32 alignment, bool snap) const
{
    // A line index past the layout counts as zero width. Centring a 40-wide line in a 100-wide box
    // at x 0 gives 30.
    const float width = line < m_lines.size() ? static_cast<float>(m_lines[line].width) : 0.0f;
    float x = box.x;
    if (IsCentre(alignment))
        x = box.x + (box.width - width) / 2.0f;
    else if (IsRight(alignment))
        x = box.x + box.width - width;
    return snap ? Snap(x, box.x) : x;
}

float CFont::GetFirstLineY(const TextBox& box, i32 alignment, bool snap) const
{
    const float lineHeight = static_cast<float>(m_lineHeight);
    const float total = static_cast<float>(m_lines.size()) * lineHeight;
    // y is up, so top alignment puts the first line's base one line height below the box top. For
    // a box at y 0 with height 100, line height 10 and three lines: top gives 90, middle gives 90
    // - 35 = 55, and bottom gives 20, which puts the last line at 0.
    float y = box.y + box.height - lineHeight;
    if (IsMiddle(alignment))
        y = box.y + box.height - lineHeight - (box.height - total) / 2.0f;
    else if (IsBottom(alignment))
        y = box.y + total - lineHeight;
    return snap ? Snap(y, box.y) : y;
}

// Measures without wrapping and ignores missing glyphs. Each newline adds a line, and the final
// line counts only if it has width, so "ab\n" is one line high and empty text measures 0,0.
Vector2 CFont::MeasureText(const WString& text) const
{
    float width = 0.0f;
    float height = 0.0f;
    float lineWidth = 0.0f;
    float heights = 0.0f;
    for (const char16_t c : text) {
        if (c == u'\n') {
            heights += static_cast<float>(m_lineHeight);
            height = std::max(height, heights);
            lineWidth = 0.0f;
            continue;
        }
        const Glyph& glyph = m_glyphs[c];
        if (!glyph.present)
            continue;
        lineWidth += static_cast<float>(glyph.width);
        width = std::max(width, lineWidth);
    }
    if (lineWidth > 0.0f) {
        heights += static_cast<float>(m_lineHeight);
        height = std::max(height, heights);
    }
    return {width, height};
}

template <typename Place>
Vector2 CFont::WalkGlyphs(const WString& text, const TextBox& box, i32 alignment, bool snap, size_t stopAt, Place place)
{
    u32 lineIndex = 0;
    u32 placed = 0;
    Vector2 pen(GetLineX(box, 0, alignment, snap), GetFirstLineY(box, alignment, snap));
    auto nextLine = [&]() {
        ++lineIndex;
        placed = 0;
        pen.x = GetLineX(box, lineIndex, alignment, snap);
        pen.y -= static_cast<float>(m_lineHeight);
    };
    for (size_t i = 0; i < text.size() && i < stopAt; ++i) {
        const char16_t c = text[i];
        if (c == u'\n') {
            nextLine();
            continue;
        }
        const Glyph& glyph = m_glyphs[c];
        if (!glyph.present)
            continue;
        // Once a line's glyph count from Layout is reached, the pen moves down. If the glyph that
        // triggered the move is a space, it is the one Layout dropped at the wrap, so it is
        // skipped.
        if (lineIndex < m_lines.size() && placed >= m_lines[lineIndex].glyphCount) {
            nextLine();
            if (c == u' ')
                continue;
        }
        place(glyph, pen);
        pen.x += static_cast<float>(glyph.width);
        ++placed;
    }
    // The pen after the last placed glyph, which is where GetCaretRect puts the caret.
    return pen;
}

void CFont::DrawText(const WString& text, const TextBox& box, i32 alignment, const Color& color, bool wrap, bool snap)
{
    if (text.empty() || !m_loaded || !g_pRenderer)
        return;
    Layout(text, box, wrap);
    g_pRenderer->SetTexture(m_texture.get());
    // Clamped to 1 so a zero-sized texture cannot cause a division by zero in the texture
    // coordinates.
    const float imageWidth = static_cast<float>(std::max<u32>(1, m_texture->GetWidth()));
    const float imageHeight = static_cast<float>(std::max<u32>(1, m_texture->GetHeight()));
    WalkGlyphs(text, box, alignment, snap, text.size(), [&](const Glyph& glyph, const Vector2& pen) {
        const TextBox glyphBox{pen.x, pen.y, static_cast<float>(glyph.width), static_cast<float>(glyph.height)};
        // A glyph outside the box is not drawn, but WalkGlyphs still advances the pen past it.
        if (!BoxesMeet(box, glyphBox))
            return;
        const RectF rect(pen.x, pen.y, pen.x + glyphBox.width, pen.y + glyphBox.height);
        // Texture coordinates are normalised to 0..1 by the image size.
        const RectF texRect(static_cast<float>(glyph.x) / imageWidth, static_cast<float>(glyph.y) / imageHeight,
            static_cast<float>(glyph.x + glyph.width) / imageWidth,
            static_cast<float>(glyph.y + glyph.height) / imageHeight);
        g_pRenderer->DrawTexturedRect(rect, texRect, color);
    });
}

TextBox CFont::GetCaretRect(const WString& text, const TextBox& box, i32 alignment, u32 caret, bool wrap, bool snap)
{
    Vector2 pen;
    if (!text.empty() && m_loaded) {
        Layout(text, box, wrap);
        // Walking stops before the code unit at caret; a caret past the end gives the end of the
        // text.
        pen = WalkGlyphs(text, box, alignment, snap, caret, [](const Glyph&, const Vector2&) {});
    } else {
        m_lines.clear();
        m_lines.push_back(Line());
        // With no text, or a font that did not load, a single empty line makes the caret sit where
        // alignment puts the start of the line.
        pen = Vector2(GetLineX(box, 0, alignment, snap), GetFirstLineY(box, alignment, snap));
    }
    // The caret is a fixed 8 units wide and one line height tall.
    return {pen.x, pen.y, 8.0f, static_cast<float>(m_lineHeight)};
}
