#pragma once
#include <memory>
#include <string>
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
    // Typed subclasses name the property type code and key kind they accept.
    void SetValueKind(u32 propertyTypeCode, u32 keyTypeId)
    {
        m_valueTypeCode = propertyTypeCode;
        m_keyTypeId = keyTypeId;
    }
    // Finds the two keys around t and the blend factor between them; false
    // without keys. A gap of 0.0001 s or less keeps the earlier key's value.
    bool FindInterpolation(float t, const CAnimationKey*& a, const CAnimationKey*& b, float& factor) const;
    // Looks the `property` path up on the target object.
    void ResolveTargetProperty();
    void SortKeys();

    CStringProperty m_property;
    CProperty* m_targetProperty = nullptr;
    std::vector<std::unique_ptr<CAnimationKey>> m_keys;
    u32 m_valueTypeCode = 0;
    u32 m_keyTypeId = AnimationKeyBase;

private:
    void OnPropertyPathChanged(CProperty* property);
};
