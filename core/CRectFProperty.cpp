/*
 * Reads and writes a rectangle value: XML goes through the rectangle attribute helpers under the
 * qualified name with the default passed along, and the stream record is four values in the order
 * left, top, right, bottom.
 */
#include "core/CRectFProperty.h"

#include "core/CStream.h"
#include "core/XmlAttributes.h"

CRectFProperty::CRectFProperty(const std::string& name, const RectF& value, const RectF& defaultValue,
    IPropertyEventHandler* owner, ChangedCallback changed, Setter setter)
    : CValueProperty(name, value, defaultValue, owner, changed, setter)
{
}

void CRectFProperty::LoadXml(TiXmlElement* element)
{
    m_value = ReadRectFAttribute(element, m_qualifiedName, m_default);
}

void CRectFProperty::SaveXml(TiXmlElement* element)
{
    WriteRectFAttribute(element, m_qualifiedName, m_value, m_default);
}

bool CRectFProperty::Save(CStream* stream)
{
    return stream != nullptr && stream->WriteValue(m_value.left) && stream->WriteValue(m_value.top)
        && stream->WriteValue(m_value.right) && stream->WriteValue(m_value.bottom);
}

bool CRectFProperty::Load(CStream* stream)
{
    // Read into a local first, so a stream that ends partway through leaves m_value untouched.
    RectF value;
    if (stream == nullptr || !stream->ReadValue(value.left) || !stream->ReadValue(value.top)
        || !stream->ReadValue(value.right) || !stream->ReadValue(value.bottom))
        return false;
    m_value = value;
    return true;
}
