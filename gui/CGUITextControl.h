#pragma once
#include <string>

#include "core/CColorProperty.h"
#include "core/CIntProperty.h"
#include "core/CStringProperty.h"
#include "core/CWStringProperty.h"
#include "gui/CGUIControl.h"
#include "render/CFont.h"
#include "render/CFontHolder.h"

class CTextStyle;

// The base of the controls that show text: a font, the text itself or a
// locale text ID, colours for the enabled and disabled look, an alignment
// (the font's 3x3 grid flags), word wrap and a choice of hit test. It
// draws its material, then its text over it.
//
// `text` and `text_id` exclude each other: setting `text` clears
// `text_id`; a `text_id` that resolves clears `text`; one that does not
// resolve is dropped and `text` shows.
class CGUITextControl : public CGUIControl {
public:
    explicit CGUITextControl(const std::string& name);
    ~CGUITextControl() override;

    const std::string& GetTypeName() const override;
    // The base refresh, then the font is held again by `font` and the
    // shown text follows `text_id` or `text`; a control read disabled
    // takes its disabled text colour.
    void Refresh() override;
    // By the rectangle alone with `box_boundary`, else the sprite's test.
    bool HitTest(const Vector2& point) override;
    void Draw() override;

    // Holds the font (or none); `font` becomes its ID.
    virtual void SetFont(CFont* font);
    // Setter of `enabled`: the text colour follows it.
    virtual void SetEnabled(CProperty* property, bool value);
    // Setter of `text`: shows the text and clears `text_id`.
    virtual void SetText(CProperty* property, const WString& value);
    // Setter of `text_id`: shows the locale text when the ID resolves.
    virtual void SetTextId(CProperty* property, const std::string& id);

    // Setter of `font`: the font manager's font of that ID, or none.
    void SetFontById(CProperty* property, const std::string& id);
    // Takes the style's font (through `font`) and colour (`text_color`);
    // nothing for no style.
    void ApplyStyle(const CTextStyle* style);

    CFont* GetFont() const { return m_fontHolder.Get(); }
    const WString& GetShownText() const { return m_shownText; }
    const Color& GetCurrentTextColor() const { return m_currentTextColor->Get(); }
    CColorProperty* GetCurrentTextColorProperty() const { return m_currentTextColor; }

    CStringProperty& GetFontProperty() { return m_font; }
    CWStringProperty& GetTextProperty() { return m_text; }
    CStringProperty& GetTextIdProperty() { return m_textId; }
    CColorProperty& GetTextColorProperty() { return m_textColor; }
    CColorProperty& GetTextColorDisabledProperty() { return m_textColorDisabled; }
    CIntProperty& GetAlignmentProperty() { return m_alignment; }
    CBoolProperty& GetWrapProperty() { return m_wrap; }
    CBoolProperty& GetBoxBoundaryProperty() { return m_boxBoundary; }

protected:
    // The box the text is laid out in: the local rectangle, its near
    // corner moved by the pixel-snap offset, its far corner kept.
    TextBox GetTextBox() const;

    CStringProperty m_font;
    CWStringProperty m_text;
    CStringProperty m_textId;
    CColorProperty m_textColor;
    CColorProperty m_textColorDisabled;
    CIntProperty m_alignment;
    CBoolProperty m_wrap;
    CBoolProperty m_boxBoundary;

    CFontHolder m_fontHolder;
    WString m_shownText;
    CColorProperty* m_currentTextColor = nullptr;
};
