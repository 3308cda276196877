/*
 * Declares a key-frame key whose value is a Vector2, with binary and XML loading, saving and
 * same-kind copying; its keys report the VECTOR2_KEY type name and the vector key type.
 */
#pragma once
#include <string>

#include "core/Math.h"
#include "scene/CAnimationKey.h"

// A key with a vector value (x, y).
class CVector2PropertyKey : public CAnimationKey {
public:
    static const std::string TypeName;

    CVector2PropertyKey();
    CVector2PropertyKey(float time, const Vector2& value);

    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;
    const std::string& GetTypeName() const override { return TypeName; }
    void LoadXml(TiXmlElement* element) override;
    void CopyFrom(const CAnimationKey* other) override;

    const Vector2& GetValue() const { return m_value; }
    void SetValue(const Vector2& value) { m_value = value; }

private:
    Vector2 m_value = Vector2();
};
