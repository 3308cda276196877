/*
 * Moves a string value between XML attributes and streams, always passing the default to the
 * attribute helpers.
 */
#include "core/CStringProperty.h"

#include "core/CStream.h"
#include "core/XmlAttributes.h"

CStringProperty::CStringProperty(const std::string& name, const std::string& value, const std::string& defaultValue,
    IPropertyEventHandler* owner, ChangedCallback changed, Setter setter)
    : CValueProperty(name, value, defaultValue, owner, changed, setter)
{
}

void CStringProperty::LoadXml(TiXmlElement* element)
{
    m_value = ReadStringAttribute(element, m_qualifiedName, m_default);
}

void CStringProperty::SaveXml(TiXmlElement* element)
{
    WriteStringAttribute(element, m_qualifiedName, m_value, m_default);
}

bool CStringProperty::Save(CStream* stream)
{
    return stream != nullptr && stream->WriteString(m_value);
}

bool CStringProperty::Load(CStream* stream)
{
    // ReadString assigns only on success, so a failed load keeps the old value.
    return stream != nullptr && stream->ReadString(m_value);
}
