#pragma once
#include <string>

#include "core/CValueProperty.h"

class CStream;

// A float property: 4 bytes in a stream, a number in XML.
class CFloatProperty : public CValueProperty<float, float, CProperty::TypeFloat> {
public:
    CFloatProperty(const std::string& name, float value, float defaultValue, IPropertyEventHandler* owner = nullptr,
        ChangedCallback changed = nullptr, Setter setter = nullptr);

    void LoadXml(TiXmlElement* element) override;
    void SaveXml(TiXmlElement* element) override;
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;
};
