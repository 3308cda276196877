/*
 * Builds a text style from its name, font and colour properties, and keeps one reference on the
 * font that the font property names. LoadXml and the font property's setter both go through
 * HoldFontById. It acquires the font, lets SetFont take the style's own reference, then gives back
 * the acquisition's reference. The name property's setter panics on any write made through it.
 */
#include "render/CTextStyle.h"

#include <tinyxml.h>

#include "core/CXmlAttributeWatch.h"
#include "core/CXmlPlaceScope.h"
#include "core/Panic.h"
#include "render/CFont.h"
#include "render/CFontMan.h"

CTextStyle::CTextStyle()
    : m_name("name", "", "", this, nullptr, static_cast<CStringProperty::Setter>(&CTextStyle::OnNameSet)),
      m_font("font", "", "", this, nullptr, static_cast<CStringProperty::Setter>(&CTextStyle::OnFontSet)),
      m_color("color", Color(0, 0, 0, 255), Color(0, 0, 0, 255), this)
{
    m_properties.AddProperty(&m_name);
    m_properties.AddProperty(&m_font);
    m_properties.AddProperty(&m_color);
}

CTextStyle::~CTextStyle()
{
    // Going through SetFont returns the single font reference the style holds.
    SetFont(nullptr);
    m_properties.Clear();
}

bool CTextStyle::LoadXml(TiXmlElement* element)
{
    // A font that is not listed is told at the style's line.
    const CXmlPlaceScope place(element);
    // A misspelt attribute (colour for color) leaves its default.
    CXmlAttributeWatch::ReadAndReportUnread(element, [&] { m_properties.LoadXml(element); });
    // The font is taken only after all attributes are read, by whatever ID the font attribute
    // left. An empty or missing attribute holds no font.
    HoldFontById(m_font.Get());
    return true;
}

void CTextStyle::HoldFontById(const std::string& id)
{
    // With no font manager, an empty ID or a failed acquisition, the result is null. SetFont then
    // releases any held font and also empties the font property.
    CFont* acquired = g_pFontMan != nullptr && !id.empty() ? g_pFontMan->AcquireFont(id) : nullptr;
    SetFont(acquired);
    if (acquired != nullptr)
        acquired->Release();
}

void CTextStyle::SetFont(CFont* font)
{
    // SetValue stores the ID without running OnFontSet, which would otherwise acquire the font
    // again.
    m_font.SetValue(font != nullptr ? font->GetID() : std::string());
    // For the same font the reference count stays as it is, and only the ID is refreshed.
    if (font == m_heldFont)
        return;
    if (m_heldFont != nullptr)
        m_heldFont->Release();
    if (font != nullptr)
        font->AddRef();
    m_heldFont = font;
}

void CTextStyle::OnNameSet(CProperty* /*property*/, const std::string& /*value*/)
{
    Panic("Name is read-only");
}

void CTextStyle::OnFontSet(CProperty* /*property*/, const std::string& value)
{
    HoldFontById(value);
}
