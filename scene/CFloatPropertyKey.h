/*
 * Declares the float key, an animation key with a time and one float value, 0 unless a
 * constructor, LoadXml, Load or CopyFrom sets it, named "FLOAT_KEY".
 */
#pragma once
#include <string>

#include "core/Math.h"
#include "scene/CAnimationKey.h"

// A key with a float value.
class CFloatPropertyKey : public CAnimationKey {
public:
    static const std::string TypeName;

    CFloatPropertyKey();
    CFloatPropertyKey(float time, float value);

    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;
    const std::string& GetTypeName() const override { return TypeName; }
    void LoadXml(TiXmlElement* element) override;
    void CopyFrom(const CAnimationKey* other) override;

    float GetValue() const { return m_value; }
    void SetValue(float value) { m_value = value; }

private:
    float m_value = 0.0f;
};
