#pragma once
#include <string>

#include "core/CValueProperty.h"

class CStream;

// A vector property: x and y in a stream, "x;y" in XML.
class CVector2Property : public CValueProperty<Vector2, const Vector2&, CProperty::TypeVector2> {
public:
    CVector2Property(const std::string& name, const Vector2& value, const Vector2& defaultValue,
        IPropertyEventHandler* owner = nullptr, ChangedCallback changed = nullptr, Setter setter = nullptr);

    void LoadXml(TiXmlElement* element) override;
    void SaveXml(TiXmlElement* element) override;
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;
};
