/*
 * A bool property that reads and writes an XML attribute under its qualified name, or a single
 * byte in a stream.
 */
#include "core/CBoolProperty.h"

#include "core/CStream.h"
#include "core/XmlAttributes.h"

CBoolProperty::CBoolProperty(const std::string& name, bool value, bool defaultValue, IPropertyEventHandler* owner,
    ChangedCallback changed, Setter setter)
    : CValueProperty(name, value, defaultValue, owner, changed, setter)
{
}

void CBoolProperty::LoadXml(TiXmlElement* element)
{
    // The attribute name is m_qualifiedName, which for a child of a composite is
    // "<composite>_<child>".
    m_value = ReadBoolAttribute(element, m_qualifiedName, m_default);
}

void CBoolProperty::SaveXml(TiXmlElement* element)
{
    WriteBoolAttribute(element, m_qualifiedName, m_value, m_default);
}

bool CBoolProperty::Save(CStream* stream)
{
    // Always exactly one byte, 1 or 0, so Load reads the same width back.
    const u8 byte = m_value ? 1 : 0;
    return stream != nullptr && stream->WriteValue(byte);
}

bool CBoolProperty::Load(CStream* stream)
{
    u8 byte = 0;
    // On a null stream or a failed read, m_value is left as it was.
    if (stream == nullptr || !stream->ReadValue(byte))
        return false;
    // Any nonzero byte reads as true, not only 1.
    m_value = byte != 0;
    return true;
}
