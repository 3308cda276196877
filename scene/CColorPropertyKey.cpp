/*
 * Implements the colour key: its record is the base key record followed by the r, g, b and a
 * bytes, and loading from XML reads the base attributes and then the colour value.
 */
#include "scene/CColorPropertyKey.h"

#include "core/CStream.h"
#include "core/XmlAttributes.h"

const std::string CColorPropertyKey::TypeName = "COLOR_KEY";

CColorPropertyKey::CColorPropertyKey()
{
    m_keyType = AnimationKeyColor;
}

CColorPropertyKey::CColorPropertyKey(float time, const Color& value) : m_value(value)
{
    m_keyType = AnimationKeyColor;
    m_time = time;
}

bool CColorPropertyKey::Save(CStream* stream)
{
    // The channel order r, g, b, a must match Load exactly, since the bytes carry no names.
    return CAnimationKey::Save(stream) && stream->WriteValue(m_value.r) && stream->WriteValue(m_value.g)
        && stream->WriteValue(m_value.b) && stream->WriteValue(m_value.a);
}

bool CColorPropertyKey::Load(CStream* stream)
{
    return CAnimationKey::Load(stream) && stream->ReadValue(m_value.r) && stream->ReadValue(m_value.g)
        && stream->ReadValue(m_value.b) && stream->ReadValue(m_value.a);
}

void CColorPropertyKey::LoadXml(TiXmlElement* element)
{
    CAnimationKey::LoadXml(element);
    m_value = ReadColorAttribute(element, "value", Color(255, 255, 255, 255));
}

void CColorPropertyKey::CopyFrom(const CAnimationKey* other)
{
    CAnimationKey::CopyFrom(other);
    // Only a key of the same key type has its colour copied; any other key passes on just the base
    // fields, and the colour stays as it was.
    if (other != nullptr && other->GetKeyType() == m_keyType)
        m_value = static_cast<const CColorPropertyKey*>(other)->m_value;
}
