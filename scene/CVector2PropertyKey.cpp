/*
 * Holds one animation key with a Vector2 value and moves it to and from binary streams and XML,
 * handling the base key's fields before the vector.
 */
#include "scene/CVector2PropertyKey.h"

#include "core/CStream.h"
#include "core/XmlAttributes.h"

const std::string CVector2PropertyKey::TypeName = "VECTOR2_KEY";

CVector2PropertyKey::CVector2PropertyKey()
{
    m_keyType = AnimationKeyVector2;
}

CVector2PropertyKey::CVector2PropertyKey(float time, const Vector2& value) : m_value(value)
{
    m_keyType = AnimationKeyVector2;
    m_time = time;
}

bool CVector2PropertyKey::Save(CStream* stream)
{
    // The order is base fields, x, then y, and Load reads in the same order; && stops at the first
    // failed write.
    return CAnimationKey::Save(stream) && stream->WriteValue(m_value.x) && stream->WriteValue(m_value.y);
}

bool CVector2PropertyKey::Load(CStream* stream)
{
    // A failed read stops the rest, so the value may be left half updated.
    return CAnimationKey::Load(stream) && stream->ReadValue(m_value.x) && stream->ReadValue(m_value.y);
}

void CVector2PropertyKey::LoadXml(TiXmlElement* element)
{
    CAnimationKey::LoadXml(element);
    // The fallback given here is (0, 0).
    m_value = ReadVector2Attribute(element, "value", Vector2());
}

void CVector2PropertyKey::CopyFrom(const CAnimationKey* other)
{
    CAnimationKey::CopyFrom(other);
    // The value is copied only from a key of the same kind, which keeps the static cast valid;
    // null or other kinds leave m_value as it was.
    if (other != nullptr && other->GetKeyType() == m_keyType)
        m_value = static_cast<const CVector2PropertyKey*>(other)->m_value;
}
