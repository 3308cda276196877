/*
 * Implements the text control base, whose setters keep the shown text and the current colour in
 * step with the properties. The font property stores only an ID, while a font holder keeps the
 * font itself. Text and text ID both feed m_shownText, which is what Draw hands to the font
 * together with the colour that m_currentTextColor points at. Refresh reacquires the font,
 * re-resolves the text ID from the stored values and picks the disabled colour when needed.
 */
#include "gui/CGUITextControl.h"

#include "core/CMistakePlace.h"
#include "core/ReportMistake.h"
#include "render/CFontMan.h"
#include "render/CTextMan.h"
#include "render/CTextStyle.h"
#include "scene/GameObjectTypes.h"

namespace {
// The localised text of an ID; none when the text manager lacks it.
WString FindLocaleText(const std::string& id)
{
    return g_pTextMan != nullptr ? g_pTextMan->FindText(id) : WString();
}
} // namespace

// Only font, text and text ID have setters. The colours, alignment, wrap and box boundary are
// plain values that are read at draw time.
CGUITextControl::CGUITextControl(const std::string& name)
    : CGUIControl(name),
      m_font("font", "", "", this, nullptr, static_cast<CStringProperty::Setter>(&CGUITextControl::SetFontById)),
      m_text("text", WString(), WString(), this, nullptr,
          static_cast<CWStringProperty::Setter>(&CGUITextControl::SetText)),
      m_textId("text_id", "", "", this, nullptr, static_cast<CStringProperty::Setter>(&CGUITextControl::SetTextId)),
      m_textColor("text_color", Color(0, 0, 0, 255), Color(0, 0, 0, 255)),
      m_textColorDisabled("text_color_disabled", Color(128, 128, 128, 255), Color(128, 128, 128, 255)),
      m_alignment("aligment", CFont::LeftMiddle, CFont::LeftMiddle),
      m_wrap("wrap", true, true),
      m_boxBoundary("box_boundary", false, false)
{
    SetType(TypeIdTextControl, ClassMask::TextControl);
    m_enabled.SetSetter(static_cast<CBoolProperty::Setter>(&CGUITextControl::SetEnabled));
    CProperty* const properties[] = {&m_font, &m_text, &m_textId, &m_textColor, &m_textColorDisabled, &m_alignment,
        &m_wrap, &m_boxBoundary};
    for (CProperty* property : properties)
        m_properties.AddProperty(property);
    // Draw dereferences this pointer, so it starts at the enabled colour. SetEnabled and Refresh
    // switch it later.
    m_currentTextColor = &m_textColor;
}

CGUITextControl::~CGUITextControl()
{
    DoDeInit();
    m_properties.Clear();
}

const std::string& CGUITextControl::GetTypeName() const
{
    return GameObjectTypeName::TextControl;
}

void CGUITextControl::SetFont(CFont* font)
{
    // The ID is stored without the font setter, so SetFontById is not entered again.
    m_font.SetValue(font != nullptr ? font->GetID() : std::string());
    m_fontHolder.Set(font);
}

void CGUITextControl::SetFontById(CProperty* /*property*/, const std::string& id)
{
    // An empty ID or a missing font manager gives no font. The reference taken by AcquireFont is
    // released once SetFont has passed the font to the holder.
    CFont* font = (g_pFontMan != nullptr && !id.empty()) ? g_pFontMan->AcquireFont(id) : nullptr;
    SetFont(font);
    if (font != nullptr)
        font->Release();
}

void CGUITextControl::ApplyStyle(const CTextStyle* style)
{
    if (style == nullptr)
        return;
    m_font.Set(style->GetFontId());
    m_textColor.Set(style->GetColor());
}

void CGUITextControl::SetEnabled(CProperty* /*property*/, bool value)
{
    m_enabled.SetValue(value);
    // Draw reads the colour through this pointer, so toggling enabled changes the text colour with
    // no further work.
    m_currentTextColor = value ? &m_textColor : &m_textColorDisabled;
}

void CGUITextControl::SetText(CProperty* /*property*/, const WString& value)
{
    m_text.SetValue(value);
    // The ID is cleared with SetValue, not Set, so its setter does not run and cannot replace the
    // shown text.
    m_textId.SetValue("");
    m_shownText = value;
}

void CGUITextControl::SetTextId(CProperty* /*property*/, const std::string& id)
{
    // An ID that finds a text wins and clears `text`. An empty or unknown ID falls back to `text`
    // and is itself cleared. The mistake is reported only for a non-empty ID, and only when
    // TellIfLocaleTableMissing does not return true for it.
    const WString found = id.empty() ? WString() : FindLocaleText(id);
    if (!found.empty()) {
        m_textId.SetValue(id);
        m_text.SetValue(WString());
        m_shownText = found;
    } else {
        // Where the ID comes from: the element being read, else the script
        // line that set it (textControl.setTextID).
        if (!id.empty() && !(g_pTextMan != nullptr && g_pTextMan->TellIfLocaleTableMissing("\"" + id + "\"")))
            ReportMistake(CMistakePlace::OfValue(),
                "text_id \"" + id + "\" of \"" + GetObjectName() + "\" names no string",
                m_text.Get().empty() ? "left empty" : "its text shown");
        m_shownText = m_text.Get();
        m_textId.SetValue("");
    }
}

void CGUITextControl::Refresh()
{
    CGUIControl::Refresh();
    // The property keeps its value even when the font manager lacks the font.
    m_fontHolder.Acquire(m_font.Get());
    // A copy is passed because SetTextId rewrites m_textId while it is still using the ID.
    const std::string id = m_textId.Get();
    SetTextId(nullptr, id);
    // Reading XML or a saved record stores `enabled` without its setter.
    if (!IsEnabled())
        m_currentTextColor = &m_textColorDisabled;
}

bool CGUITextControl::HitTest(const Vector2& point)
{
    if (m_boxBoundary.Get())
        return CGameObject::HitTest(point);
    return CSprite::HitTest(point);
}

TextBox CGUITextControl::GetTextBox() const
{
    // With a rect of (0,0)-(100,20) and a snap offset of (0.5, 0.5), the box has x 0.5, y 0.5,
    // width 99.5 and height 19.5.
    const RectF& rect = GetLocalRect();
    const Vector2 offset = IsSnapped() ? GetSnapOffset() : Vector2();
    TextBox box;
    box.x = rect.left + offset.x;
    box.y = rect.top + offset.y;
    box.width = rect.right - rect.left - offset.x;
    box.height = rect.bottom - rect.top - offset.y;
    return box;
}

void CGUITextControl::Draw()
{
    CGUIControl::Draw();
    CFont* font = m_fontHolder.Get();
    // Without a font, only the base draw runs. Otherwise the text takes the current colour, so a
    // disabled control draws in its disabled colour.
    if (font == nullptr)
        return;
    font->DrawText(m_shownText, GetTextBox(), m_alignment.Get(), m_currentTextColor->Get(), m_wrap.Get(), true);
}
