/*
 * Moves an integer property's value to and from an XML attribute under its qualified name and a
 * binary stream.
 */
#include "core/CIntProperty.h"

#include "core/CStream.h"
#include "core/XmlAttributes.h"

CIntProperty::CIntProperty(const std::string& name, i32 value, i32 defaultValue, IPropertyEventHandler* owner,
    ChangedCallback changed, Setter setter)
    : CValueProperty(name, value, defaultValue, owner, changed, setter)
{
}

void CIntProperty::LoadXml(TiXmlElement* element)
{
    m_value = ReadIntAttribute(element, m_qualifiedName, m_default);
}

void CIntProperty::SaveXml(TiXmlElement* element)
{
    WriteIntAttribute(element, m_qualifiedName, m_value, m_default);
}

bool CIntProperty::Save(CStream* stream)
{
    // A null stream counts as a failed save.
    return stream != nullptr && stream->WriteValue(m_value);
}

bool CIntProperty::Load(CStream* stream)
{
    i32 value = 0;
    // Reading into a local first means a null stream or a failed read returns false with m_value
    // unchanged.
    if (stream == nullptr || !stream->ReadValue(value))
        return false;
    m_value = value;
    return true;
}
