/*
 * A colour property that reads and writes an XML attribute under its qualified name, or four raw
 * bytes in a stream.
 */
#include "core/CColorProperty.h"

#include "core/CStream.h"
#include "core/XmlAttributes.h"

CColorProperty::CColorProperty(const std::string& name, const Color& value, const Color& defaultValue,
    IPropertyEventHandler* owner, ChangedCallback changed, Setter setter)
    : CValueProperty(name, value, defaultValue, owner, changed, setter)
{
}

void CColorProperty::LoadXml(TiXmlElement* element)
{
    m_value = ReadColorAttribute(element, m_qualifiedName, m_default);
}

void CColorProperty::SaveXml(TiXmlElement* element)
{
    WriteColorAttribute(element, m_qualifiedName, m_value, m_default);
}

bool CColorProperty::Save(CStream* stream)
{
    // The stream order is r, g, b, a, unlike the XML text, which starts with alpha. Load rebuilds
    // the colour from the bytes in this same order.
    const u8 bytes[4] = {m_value.r, m_value.g, m_value.b, m_value.a};
    return stream != nullptr && stream->Write(bytes, 4);
}

bool CColorProperty::Load(CStream* stream)
{
    u8 bytes[4] = {};
    // A null stream or a short read returns false and keeps the old colour.
    if (stream == nullptr || !stream->Read(bytes, 4))
        return false;
    m_value = Color(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}
