#pragma once
#include <string>

#include "core/Math.h"
#include "scene/CAnimationKey.h"

// A key with a colour value (r, g, b, a bytes; XML "alpha;red;green;blue", opaque white when absent).
class CColorPropertyKey : public CAnimationKey {
public:
    static const std::string TypeName;

    CColorPropertyKey();
    CColorPropertyKey(float time, const Color& value);

    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;
    const std::string& GetTypeName() const override { return TypeName; }
    void LoadXml(TiXmlElement* element) override;
    void CopyFrom(const CAnimationKey* other) override;

    const Color& GetValue() const { return m_value; }
    void SetValue(const Color& value) { m_value = value; }

private:
    Color m_value = Color();
};
