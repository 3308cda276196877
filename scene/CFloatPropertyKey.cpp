/*
 * Float animation key: the base key's fields plus one float value, carried through binary records,
 * XML and copies, with the key type set to float by each constructor.
 */
#include "scene/CFloatPropertyKey.h"

#include "core/CStream.h"
#include "core/XmlAttributes.h"

const std::string CFloatPropertyKey::TypeName = "FLOAT_KEY";

CFloatPropertyKey::CFloatPropertyKey()
{
    m_keyType = AnimationKeyFloat;
}

CFloatPropertyKey::CFloatPropertyKey(float time, float value) : m_value(value)
{
    m_keyType = AnimationKeyFloat;
    m_time = time;
}

bool CFloatPropertyKey::Save(CStream* stream)
{
    // The value follows the base record, so Load reads in the same order, and a failed base write
    // stops before the value.
    return CAnimationKey::Save(stream) && stream->WriteValue(m_value);
}

bool CFloatPropertyKey::Load(CStream* stream)
{
    return CAnimationKey::Load(stream) && stream->ReadValue(m_value);
}

void CFloatPropertyKey::LoadXml(TiXmlElement* element)
{
    CAnimationKey::LoadXml(element);
    m_value = ReadFloatAttribute(element, "value", 0.0f);
}

void CFloatPropertyKey::CopyFrom(const CAnimationKey* other)
{
    CAnimationKey::CopyFrom(other);
    // Only a key of the same type gives its value; any other kind passes just the base fields.
    if (other != nullptr && other->GetKeyType() == m_keyType)
        m_value = static_cast<const CFloatPropertyKey*>(other)->m_value;
}
