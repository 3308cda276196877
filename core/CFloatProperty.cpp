/*
 * Moves a float property's value to and from an XML attribute under its qualified name and a
 * binary stream.
 */
#include "core/CFloatProperty.h"

#include "core/CStream.h"
#include "core/XmlAttributes.h"

CFloatProperty::CFloatProperty(const std::string& name, float value, float defaultValue, IPropertyEventHandler* owner,
    ChangedCallback changed, Setter setter)
    : CValueProperty(name, value, defaultValue, owner, changed, setter)
{
}

void CFloatProperty::LoadXml(TiXmlElement* element)
{
    m_value = ReadFloatAttribute(element, m_qualifiedName, m_default);
}

void CFloatProperty::SaveXml(TiXmlElement* element)
{
    WriteFloatAttribute(element, m_qualifiedName, m_value, m_default);
}

bool CFloatProperty::Save(CStream* stream)
{
    return stream != nullptr && stream->WriteValue(m_value);
}

bool CFloatProperty::Load(CStream* stream)
{
    float value = 0.0f;
    // The value is read into a local first, so a null stream or a short read returns false and
    // leaves m_value as it was.
    if (stream == nullptr || !stream->ReadValue(value))
        return false;
    m_value = value;
    return true;
}
