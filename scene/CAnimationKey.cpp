/*
 * A base animation key that holds only a time, plus two factories that build the typed keys: one
 * from an XML tag, and one from the kind id written before a key record. Clone goes through the
 * tag factory using the key's virtual type name, then copies through the virtual CopyFrom, so a
 * typed key comes back with its time and its value. The base key's "KEY" matches no tag, so a base
 * key clones to null.
 */
#include "scene/CAnimationKey.h"

#include <tinyxml.h>

#include "core/CStream.h"
#include "core/XmlAttributes.h"
#include "scene/CColorPropertyKey.h"
#include "scene/CFloatPropertyKey.h"
#include "scene/CRectFPropertyKey.h"
#include "scene/CVector2PropertyKey.h"

namespace {
const std::string kKeyTypeName = "KEY";
}

bool CAnimationKey::Save(CStream* stream)
{
    // Only the time is written or read here; a null stream fails without touching anything.
    return stream != nullptr && stream->WriteValue(m_time);
}

bool CAnimationKey::Load(CStream* stream)
{
    return stream != nullptr && stream->ReadValue(m_time);
}

const std::string& CAnimationKey::GetTypeName() const
{
    return kKeyTypeName;
}

void CAnimationKey::LoadXml(TiXmlElement* element)
{
    m_time = ReadFloatAttribute(element, "time", 0.0f);
}

void CAnimationKey::CopyFrom(const CAnimationKey* other)
{
    if (other != nullptr)
        m_time = other->m_time;
}

std::unique_ptr<CAnimationKey> CAnimationKey::Clone() const
{
    std::unique_ptr<CAnimationKey> key = CreateAnimationKey(GetTypeName());
    // The factory returns null for a kind it does not know, and Clone passes that null on.
    if (key != nullptr)
        key->CopyFrom(this);
    return key;
}

std::unique_ptr<CAnimationKey> CreateAnimationKey(const std::string& tag)
{
    if (tag == CFloatPropertyKey::TypeName)
        return std::make_unique<CFloatPropertyKey>();
    if (tag == CVector2PropertyKey::TypeName)
        return std::make_unique<CVector2PropertyKey>();
    if (tag == CRectFPropertyKey::TypeName)
        return std::make_unique<CRectFPropertyKey>();
    if (tag == CColorPropertyKey::TypeName)
        return std::make_unique<CColorPropertyKey>();
    return nullptr;
}

std::unique_ptr<CAnimationKey> CreateAnimationKeyByTypeId(int id)
{
    switch (id) {
    case AnimationKeyFloat:
        return std::make_unique<CFloatPropertyKey>();
    case AnimationKeyVector2:
        return std::make_unique<CVector2PropertyKey>();
    case AnimationKeyRectF:
        return std::make_unique<CRectFPropertyKey>();
    case AnimationKeyColor:
        return std::make_unique<CColorPropertyKey>();
    default:
        return nullptr;
    }
}
