#pragma once
#include <array>
#include <memory>
#include <vector>

#include "core/Color.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "render/CResource.h"

class CTexture;

// A text box in world coordinates (y up): its lower-left corner and size.
struct TextBox {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// A bitmap font: one glyph image and a table placing each UTF-16 code
// unit's glyph in it. Lays out, measures and draws text in a box.
class CFont : public CResource {
public:
    // Alignment values; any other value means top-left.
    enum Alignment : i32 {
        LeftTop = 1,
        CenterTop = 2,
        RightTop = 4,
        LeftMiddle = 16,
        CenterMiddle = 32,
        RightMiddle = 64,
        LeftBottom = 256,
        CenterBottom = 512,
        RightBottom = 1024,
    };

    struct Glyph {
        u16 code = 0;
        i32 x = 0;
        i32 y = 0;
        i32 width = 0;
        i32 height = 0;
        bool present = false;
    };

    struct Line {
        u32 glyphCount = 0;
        i32 width = 0;
    };

    explicit CFont(const std::string& id);
    ~CFont() override;

    bool Load(CStream* stream) override;

    void Layout(const WString& text, const TextBox& box, bool wrap);
    float GetLineX(const TextBox& box, u32 line, i32 alignment, bool snap) const;
    float GetFirstLineY(const TextBox& box, i32 alignment, bool snap) const;
    Vector2 MeasureText(const WString& text) const;
    void DrawText(const WString& text, const TextBox& box, i32 alignment, const Color& color, bool wrap, bool snap);
    TextBox GetCaretRect(const WString& text, const TextBox& box, i32 alignment, u32 caret, bool wrap, bool snap);

    i32 GetLineHeight() const { return m_lineHeight; }
    const Glyph& GetGlyph(char16_t code) const { return m_glyphs[code]; }
    const std::vector<Line>& GetLines() const { return m_lines; }
    CTexture* GetTexture() const { return m_texture.get(); }

private:
    void Reset();
    // A character of the text at `index` that the font has no glyph for is
    // left out of the layout; the author is told of it on standard error
    // the first time this font meets it, with the line of text it is in.
    // Control characters are left out without a word.
    void TellMissingGlyph(const WString& text, size_t index);
    // Walks the glyphs along the lines of the last layout, calling place
    // for each placed glyph, and stops before the code unit at stopAt.
    template <typename Place>
    Vector2 WalkGlyphs(const WString& text, const TextBox& box, i32 alignment, bool snap, size_t stopAt, Place place);

    std::unique_ptr<CTexture> m_texture;
    i32 m_lineHeight = 0;
    std::array<Glyph, 65536> m_glyphs{};
    std::vector<Line> m_lines;
    // The characters (code points) already told as missing; sized for all
    // of Unicode the first time one is told.
    std::vector<bool> m_toldMissing;
};
