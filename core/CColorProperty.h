#pragma once
#include <string>

#include "core/CValueProperty.h"

class CStream;

// A colour property: r, g, b, a bytes in a stream, "alpha;red;green;blue" in XML.
class CColorProperty : public CValueProperty<Color, const Color&, CProperty::TypeColor> {
public:
    CColorProperty(const std::string& name, const Color& value, const Color& defaultValue,
        IPropertyEventHandler* owner = nullptr, ChangedCallback changed = nullptr, Setter setter = nullptr);

    void LoadXml(TiXmlElement* element) override;
    void SaveXml(TiXmlElement* element) override;
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;
};
