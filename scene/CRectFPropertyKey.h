/*
 * Declares the animation key that holds a rectangle; CRectFPropertyAnimation blends two of these
 * edge by edge.
 */
#pragma once
#include <string>

#include "core/Math.h"
#include "scene/CAnimationKey.h"

// A key with a rectangle value (left, top, right, bottom).
class CRectFPropertyKey : public CAnimationKey {
public:
    static const std::string TypeName;

    CRectFPropertyKey();
    CRectFPropertyKey(float time, const RectF& value);

    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;
    const std::string& GetTypeName() const override { return TypeName; }
    void LoadXml(TiXmlElement* element) override;
    void CopyFrom(const CAnimationKey* other) override;

    // BlendKeys reads this value after a static_cast from the base key.
    const RectF& GetValue() const { return m_value; }
    void SetValue(const RectF& value) { m_value = value; }

private:
    // Stays a default RectF until it is set, loaded or copied.
    RectF m_value = RectF();
};
