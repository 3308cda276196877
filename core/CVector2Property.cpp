/*
 * Gives the vector property its two record forms: an XML attribute read and written through the
 * attribute helpers, with the default as the fallback, and a stream record of x then y as two
 * separate values.
 */
#include "core/CVector2Property.h"

#include "core/CStream.h"
#include "core/XmlAttributes.h"

CVector2Property::CVector2Property(const std::string& name, const Vector2& value, const Vector2& defaultValue,
    IPropertyEventHandler* owner, ChangedCallback changed, Setter setter)
    : CValueProperty(name, value, defaultValue, owner, changed, setter)
{
}

// Writes m_value directly, so neither the owner's setter nor the changed callback runs, unlike
// Set.
void CVector2Property::LoadXml(TiXmlElement* element)
{
    m_value = ReadVector2Attribute(element, m_qualifiedName, m_default);
}

void CVector2Property::SaveXml(TiXmlElement* element)
{
    WriteVector2Attribute(element, m_qualifiedName, m_value, m_default);
}

bool CVector2Property::Save(CStream* stream)
{
    return stream != nullptr && stream->WriteValue(m_value.x) && stream->WriteValue(m_value.y);
}

bool CVector2Property::Load(CStream* stream)
{
    // Reads into a local so that a stream that ends after x leaves the stored vector as it was;
    // the value changes only when both components arrive.
    Vector2 value;
    if (stream == nullptr || !stream->ReadValue(value.x) || !stream->ReadValue(value.y))
        return false;
    m_value = value;
    return true;
}
