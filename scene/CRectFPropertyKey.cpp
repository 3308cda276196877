/*
 * Implements the rectangle key. Its record is the base key record followed by the four edges in
 * the order left, top, right, bottom.
 */
#include "scene/CRectFPropertyKey.h"

#include "core/CStream.h"
#include "core/XmlAttributes.h"

const std::string CRectFPropertyKey::TypeName = "RECTF_KEY";

CRectFPropertyKey::CRectFPropertyKey()
{
    m_keyType = AnimationKeyRectF;
}

CRectFPropertyKey::CRectFPropertyKey(float time, const RectF& value) : m_value(value)
{
    m_keyType = AnimationKeyRectF;
    m_time = time;
}

bool CRectFPropertyKey::Save(CStream* stream)
{
    // The chain stops at the first failed write and returns false; Load reads in the same order.
    return CAnimationKey::Save(stream) && stream->WriteValue(m_value.left) && stream->WriteValue(m_value.top)
        && stream->WriteValue(m_value.right) && stream->WriteValue(m_value.bottom);
}

bool CRectFPropertyKey::Load(CStream* stream)
{
    return CAnimationKey::Load(stream) && stream->ReadValue(m_value.left) && stream->ReadValue(m_value.top)
        && stream->ReadValue(m_value.right) && stream->ReadValue(m_value.bottom);
}

void CRectFPropertyKey::LoadXml(TiXmlElement* element)
{
    CAnimationKey::LoadXml(element);
    // The value comes from the "value" attribute, with RectF() as the default.
    m_value = ReadRectFAttribute(element, "value", RectF());
}

void CRectFPropertyKey::CopyFrom(const CAnimationKey* other)
{
    CAnimationKey::CopyFrom(other);
    // The value is copied only from a key of the same kind, which the static_cast relies on; other
    // keys pass only their base data.
    if (other != nullptr && other->GetKeyType() == m_keyType)
        m_value = static_cast<const CRectFPropertyKey*>(other)->m_value;
}
