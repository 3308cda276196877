/*
 * Implements key-framed property animation. Keys are loaded from XML or a record, kept sorted by
 * time, and checked against the key kind set by the typed subclass, and the `property` path is
 * resolved to a target property with the matching type code. FindInterpolation gives subclasses
 * the keys around a time and the blend factor between them. A record's Load leaves the target null
 * until OnLoaded.
 */
#include "scene/CPropertyAnimation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tinyxml.h>

#include "core/CProperty.h"
#include "core/CStream.h"
#include "core/CXmlAttributeWatch.h"
#include "core/ReportMistake.h"
#include "scene/CGameObject.h"

namespace {
// The keys an animation of the kind takes ("takes only <FLOAT_KEY>"); one
// that names no kind of keys takes none.
std::string KeysTaken(u32 keyTypeId)
{
    // The temporary key is made only to read its type name, and it is freed on return.
    const std::unique_ptr<CAnimationKey> key = CreateAnimationKeyByTypeId(static_cast<int>(keyTypeId));
    return key != nullptr ? "takes only <" + key->GetTypeName() + ">" : "takes no keys";
}
} // namespace

CPropertyAnimation::CPropertyAnimation(CGameObject* target, const std::string& name)
    : CSimpleAnimation(target, name),
      m_property("property", "", "", this,
          static_cast<CProperty::ChangedCallback>(&CPropertyAnimation::OnPropertyPathChanged))
{
    SetType(AnimationTypeProperty, AnimationClass::Property);
    m_properties.AddProperty(&m_property);
}

CPropertyAnimation::~CPropertyAnimation()
{
    DoDeInit();
    m_properties.Clear();
}

void CPropertyAnimation::SetTargetProperty(CProperty* property)
{
    // A property with another type code is dropped, so a typed subclass can cast the stored
    // property to its own property class.
    if (property != nullptr && property->GetTypeCode() != m_valueTypeCode)
        property = nullptr;
    m_targetProperty = property;
}

bool CPropertyAnimation::IsSame(CAnimation* other)
{
    // The class mask is checked before the static_cast. Two animations count as the same only when
    // the base test agrees and both drive the very same property object.
    if (other == nullptr || (other->GetClassMask() & AnimationClass::Property) == 0)
        return false;
    return CAnimation::IsSame(other) && static_cast<CPropertyAnimation*>(other)->m_targetProperty == m_targetProperty;
}

void CPropertyAnimation::ResolveTargetProperty()
{
    if (m_target == nullptr)
        return;
    SetTargetProperty(m_target->GetProperties().FindPropertyByPath(m_property.Get()));
}

void CPropertyAnimation::SortKeys()
{
    if (m_keys.size() < 2)
        return;
    // A time that is not a number sorts last, so the order stays well defined.
    const auto sortTime = [](const std::unique_ptr<CAnimationKey>& key) {
        const float t = key->GetTime();
        // std::sort needs a strict weak order, which NaN comparisons would break. Mapped to
        // infinity, NaN times sort after every finite time. The sort is not stable, so keys with
        // equal times may swap.
        return std::isnan(t) ? std::numeric_limits<float>::infinity() : t;
    };
    std::sort(m_keys.begin(), m_keys.end(), [&](const auto& a, const auto& b) { return sortTime(a) < sortTime(b); });
}

bool CPropertyAnimation::AddKey(std::unique_ptr<CAnimationKey> key)
{
    if (key == nullptr || key->GetKeyType() != m_keyTypeId)
        return false;
    m_keys.push_back(std::move(key));
    // Sorting after each insertion keeps FindKeysAround correct without a separate step.
    SortKeys();
    return true;
}

void CPropertyAnimation::FindKeysAround(float t, const CAnimationKey*& before, const CAnimationKey*& after) const
{
    before = nullptr;
    after = nullptr;
    for (const auto& key : m_keys) {
        // With sorted keys, before ends on the last key earlier than t and after on the first key
        // at or after t. Keys at 0, 1 and 2 with t = 1.5 give before = 1 and after = 2. A NaN time
        // matches neither branch.
        if (key->GetTime() < t)
            before = key.get();
        else if (after == nullptr && key->GetTime() >= t)
            after = key.get();
    }
}

bool CPropertyAnimation::FindInterpolation(float t, const CAnimationKey*& a, const CAnimationKey*& b,
    float& factor) const
{
    const CAnimationKey* before = nullptr;
    const CAnimationKey* after = nullptr;
    FindKeysAround(t, before, after);
    // Before the first key both ends are the first key, and past the last key both are the last
    // key, so the factor stays 0 and that key's value holds.
    a = before != nullptr ? before : after;
    b = after != nullptr ? after : a;
    if (a == nullptr)
        return false;
    factor = 0.0f;
    const float dt = b->GetTime() - a->GetTime();
    if (std::fabs(dt) > 0.0001f)
        factor = (t - a->GetTime()) / dt;
    // A NaN factor, as from a NaN key time, falls back to the earlier key's value.
    if (std::isnan(factor))
        factor = 0.0f;
    return true;
}

void CPropertyAnimation::LoadXml(TiXmlElement* element)
{
    CAnimation::LoadXml(element);
    // Keys from earlier loads are dropped first, so the XML replaces them rather than adding to
    // them.
    m_keys.clear();
    TiXmlElement* keys = element != nullptr ? element->FirstChildElement("KEYS") : nullptr;
    if (keys != nullptr) {
        for (TiXmlElement* child = keys->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
            std::unique_ptr<CAnimationKey> key = CreateAnimationKey(child->ValueStr());
            // Unknown key names and keys of another value kind are left out,
            // and told to the author.
            if (key == nullptr) {
                ReportMistake(XmlPlace(child), "unknown element <" + child->ValueStr() + "> in <KEYS>", "skipped");
                continue;
            }
            if (key->GetKeyType() != m_keyTypeId) {
                ReportMistake(XmlPlace(child),
                    "<" + child->ValueStr() + "> in the keys of " + XmlElementWithName(element) + ", which "
                        + KeysTaken(m_keyTypeId),
                    "skipped");
                continue;
            }
            CXmlAttributeWatch::ReadAndReportUnread(child, [&] { key->LoadXml(child); });
            // A key without its time stands at the start, so the value
            // jumps there at once.
            if (child->Attribute("time") == nullptr)
                ReportMistake(XmlPlace(child),
                    "<" + child->ValueStr() + "> of " + XmlElementWithName(element) + " without time", "time 0 used");
            m_keys.push_back(std::move(key));
        }
    }
    SortKeys();
    ResolveTargetProperty();
    // Without its property the animation changes nothing when it plays.
    if (m_target != nullptr && m_targetProperty == nullptr) {
        ReportUnresolvedProperty(element, m_property.Get(), " is a property of another kind than its keys");
    }
}

void CPropertyAnimation::CopyFrom(CAnimation* other)
{
    CAnimation::CopyFrom(other);
    if (other == nullptr || other == this)
        return;
    if ((other->GetClassMask() & AnimationClass::Property) != 0 && m_target != nullptr) {
        ResolveTargetProperty();
        // A template of Animations.xml meets its object only now.
        if (m_targetProperty == nullptr)
            ReportUnresolvedCopiedProperty(other, m_property.Get(), " is a property of another kind than its keys");
    }
    // The keys come along only from an animation of this typed class (or a
    // class derived from it, as a move animation is of the Vector2 class).
    if ((other->GetClassMask() & m_typedClassBit) != 0) {
        const auto* source = static_cast<CPropertyAnimation*>(other);
        // Own keys are replaced only in this case; from any other animation they stay as they
        // were. Keys whose Clone gives null are left out.
        m_keys.clear();
        for (const auto& key : source->m_keys) {
            std::unique_ptr<CAnimationKey> copy = key->Clone();
            if (copy != nullptr)
                m_keys.push_back(std::move(copy));
        }
    }
}

bool CPropertyAnimation::Save(CStream* stream)
{
    if (!CAnimation::Save(stream))
        return false;
    const u32 count = static_cast<u32>(m_keys.size());
    if (!stream->WriteValue(count))
        return false;
    for (const auto& key : m_keys) {
        const u32 keyType = key->GetKeyType();
        if (!stream->WriteValue(keyType) || !key->Serialize(stream))
            return false;
    }
    return true;
}

bool CPropertyAnimation::Load(CStream* stream)
{
    m_keys.clear();
    // Both are cleared before reading, so a failed load leaves no stale target. Keys read before a
    // failure stay. The target is resolved later, in OnLoaded.
    m_targetProperty = nullptr;
    if (!CAnimation::Load(stream))
        return false;
    u32 count = 0;
    if (!stream->ReadValue(count))
        return false;
    for (u32 i = 0; i < count; ++i) {
        u32 keyType = 0;
        // A key of another kind fails the whole load, instead of being skipped as in LoadXml.
        if (!stream->ReadValue(keyType) || keyType != m_keyTypeId)
            return false;
        std::unique_ptr<CAnimationKey> key = CreateAnimationKeyByTypeId(static_cast<int>(keyType));
        if (key == nullptr || !key->Deserialize(stream))
            return false;
        m_keys.push_back(std::move(key));
    }
    return true;
}

void CPropertyAnimation::OnLoaded()
{
    ResolveTargetProperty();
}

void CPropertyAnimation::OnPropertyPathChanged(CProperty* property)
{
    if (property != &m_property)
        return;
    ResolveTargetProperty();
    // When the new path gives no property of the right kind, the animation is deactivated.
    if (m_targetProperty == nullptr)
        Deactivate();
}
