#pragma once
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/CStringProperty.h"
#include "scene/CAnimationKey.h"
#include "scene/CSimpleAnimation.h"

class CProperty;

// Drives one property of its target object through time-sorted keys with
// linear interpolation. The `property` value is a path on the target's
// property set ("position", "default/color"). Each typed subclass only
// takes a target property and keys of its own value kind.
//
// Record: the animation record, u32 key count, then per key its u32 key
// type and its record.
class CPropertyAnimation : public CSimpleAnimation {
public:
    CPropertyAnimation(CGameObject* target, const std::string& name);
    ~CPropertyAnimation() override;

    // Stores the property when it holds this animation's value kind, else null.
    virtual void SetTargetProperty(CProperty* property);

    bool IsSame(CAnimation* other) override;
    void LoadXml(TiXmlElement* element) override;
    void CopyFrom(CAnimation* other) override;
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;
    void OnLoaded() override;

    // Takes the key. A key of another value kind is refused (deleted) and
    // the result is false. Keys stay sorted by time.
    bool AddKey(std::unique_ptr<CAnimationKey> key);
    // before: the last key earlier than t; after: the first key at or after t.
    void FindKeysAround(float t, const CAnimationKey*& before, const CAnimationKey*& after) const;
    void DeleteKeys() { m_keys.clear(); }

    CProperty* GetTargetProperty() const { return m_targetProperty; }
    const std::string& GetPropertyPath() const { return m_property.Get(); }
    CStringProperty& GetPropertyPathProperty() { return m_property; }
    const std::vector<std::unique_ptr<CAnimationKey>>& GetKeys() const { return m_keys; }
    u32 GetValueTypeCode() const { return m_valueTypeCode; }
    u32 GetKeyTypeId() const { return m_keyTypeId; }

protected:
    // Typed subclasses name the property type code and key kind they accept,
    // and their own class bit: keys are copied from animations that have it
    // (a move animation copies from any Vector2 animation and back).
    void SetValueKind(u32 propertyTypeCode, u32 keyTypeId, u32 typedClassBit)
    {
        m_valueTypeCode = propertyTypeCode;
        m_keyTypeId = keyTypeId;
        m_typedClassBit = typedClassBit;
    }
    // Finds the two keys around t and the blend factor between them; false
    // without keys. A gap of 0.0001 s or less keeps the earlier key's value.
    bool FindInterpolation(float t, const CAnimationKey*& a, const CAnimationKey*& b, float& factor) const;
    // The value between the keys around the current progress while the
    // animation is active and has a target: blend(earlier value, later
    // value, factor), or the earlier value exactly when the factor is 0.
    template <typename Key, typename Blend>
    auto BlendKeys(Blend blend) const -> std::optional<std::decay_t<decltype(std::declval<const Key&>().GetValue())>>
    {
        if (!m_active || m_targetProperty == nullptr)
            return std::nullopt;
        const CAnimationKey* a = nullptr;
        const CAnimationKey* b = nullptr;
        float factor = 0.0f;
        if (!FindInterpolation(GetProgress(), a, b, factor))
            return std::nullopt;
        const auto& from = static_cast<const Key*>(a)->GetValue();
        const auto& to = static_cast<const Key*>(b)->GetValue();
        if (factor == 0.0f)
            return from;
        return blend(from, to, factor);
    }
    // Looks the `property` path up on the target object.
    void ResolveTargetProperty();
    void SortKeys();

    CStringProperty m_property;
    CProperty* m_targetProperty = nullptr;
    std::vector<std::unique_ptr<CAnimationKey>> m_keys;
    u32 m_valueTypeCode = 0;
    u32 m_keyTypeId = AnimationKeyBase;
    u32 m_typedClassBit = AnimationClass::Property;

private:
    void OnPropertyPathChanged(CProperty* property);
};
