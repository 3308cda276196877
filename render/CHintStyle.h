#pragma once
#include <string>

#include "core/CColorProperty.h"
#include "core/CStringProperty.h"
#include "core/IPropertyEventHandler.h"
#include "core/Types.h"
#include "core/Vector2.h"
#include "render/CFontHolder.h"

class CFont;
class CPropertySet;

// The look of a hover hint: the properties `hint_text_color`,
// `hint_back_color` and `hint_font_id` of the object that carries it (a
// location or a GUI desktop), the font that `hint_font_id` names (one
// reference held), and how a hint is drawn with them.
class CHintStyle : public IPropertyEventHandler {
public:
    CHintStyle();

    CHintStyle(const CHintStyle&) = delete;
    CHintStyle& operator=(const CHintStyle&) = delete;

    // Adds the three properties, in this order, to the carrier's set.
    void AddProperties(CPropertySet& properties);
    // Holds the font of the current `hint_font_id` again (after a load).
    void Refresh();
    // Setter of `hint_font_id`: holds the font of the new ID and keeps its
    // ID, or "" when the font manager lacks it.
    void SetHintFontId(CProperty* property, const std::string& id);

    // Draws the text in a box of its measured size whose corner is the
    // point, filled with the back colour, with the world transform set to
    // the identity. Nothing is drawn without a font, a text or a renderer.
    void Draw(const WString& text, const Vector2& point) const;

    CFont* GetFont() const { return m_font.Get(); }
    const Color& GetTextColor() const { return m_textColor.Get(); }
    const Color& GetBackColor() const { return m_backColor.Get(); }
    CStringProperty& GetFontIdProperty() { return m_fontId; }
    CColorProperty& GetTextColorProperty() { return m_textColor; }
    CColorProperty& GetBackColorProperty() { return m_backColor; }

private:
    CColorProperty m_textColor;
    CColorProperty m_backColor;
    CStringProperty m_fontId;
    CFontHolder m_font;
};
