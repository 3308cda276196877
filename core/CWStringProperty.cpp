/*
 * Gives the wide text property its XML attribute form, with the default as the fallback, and its
 * stream record as one counted wide string, both going to the stored value directly.
 */
#include "core/CWStringProperty.h"

#include "core/CStream.h"
#include "core/XmlAttributes.h"

CWStringProperty::CWStringProperty(const std::string& name, const WString& value, const WString& defaultValue,
    IPropertyEventHandler* owner, ChangedCallback changed, Setter setter)
    : CValueProperty(name, value, defaultValue, owner, changed, setter)
{
}

void CWStringProperty::LoadXml(TiXmlElement* element)
{
    m_value = ReadWStringAttribute(element, m_qualifiedName, m_default);
}

void CWStringProperty::SaveXml(TiXmlElement* element)
{
    WriteWStringAttribute(element, m_qualifiedName, m_value, m_default);
}

bool CWStringProperty::Save(CStream* stream)
{
    return stream != nullptr && stream->WriteWString(m_value);
}

bool CWStringProperty::Load(CStream* stream)
{
    // Unlike the vector property's Load, the string is read straight into m_value; no setter or
    // changed callback runs.
    return stream != nullptr && stream->ReadWString(m_value);
}
