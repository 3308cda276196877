/*
 * Holds the three hint properties and the font that their ID names; the font follows the ID
 * through SetHintFontId, and Refresh acquires it again after a load.
 */
#include "render/CHintStyle.h"

#include "core/CPropertySet.h"
#include "core/Matrix3.h"
#include "core/RectF.h"
#include "render/CFont.h"
#include "render/CRenderer.h"

// Only the font ID gets a handler and a setter; both colours are plain values.
CHintStyle::CHintStyle()
    : m_textColor("hint_text_color", Color(0, 0, 0, 255), Color(0, 0, 0, 255)),
      m_backColor("hint_back_color", Color(0, 0, 0, 0), Color(0, 0, 0, 0)),
      m_fontId("hint_font_id", "", "", this, nullptr, static_cast<CStringProperty::Setter>(&CHintStyle::SetHintFontId))
{
}

void CHintStyle::AddProperties(CPropertySet& properties)
{
    properties.AddProperty(&m_textColor);
    properties.AddProperty(&m_backColor);
    properties.AddProperty(&m_fontId);
}

void CHintStyle::Refresh()
{
    m_font.Acquire(m_fontId.Get());
}

void CHintStyle::SetHintFontId(CProperty* /*property*/, const std::string& id)
{
    m_font.Acquire(id);
    // The font's own ID is stored rather than the requested one, so the property becomes empty
    // when the manager lacks the font and a bad ID is not kept.
    m_fontId.SetValue(m_font.Get() != nullptr ? m_font.Get()->GetID() : std::string());
}

void CHintStyle::Draw(const WString& text, const Vector2& point) const
{
    CFont* font = m_font.Get();
    if (font == nullptr || text.empty() || g_pRenderer == nullptr)
        return;
    g_pRenderer->SetWorldTransform(Matrix3());
    const Vector2 size = font->MeasureText(text);
    // The backing rectangle is drawn with no texture set, then the text is drawn over it in the
    // same box.
    g_pRenderer->SetTexture(nullptr);
    g_pRenderer->DrawFilledRect(RectF(point.x, point.y, point.x + size.x, point.y + size.y), m_backColor.Get());
    TextBox box;
    box.x = point.x;
    box.y = point.y;
    box.width = size.x;
    box.height = size.y;
    font->DrawText(text, box, CFont::LeftTop, m_textColor.Get(), false, true);
}
