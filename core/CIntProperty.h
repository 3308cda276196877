#pragma once
#include <string>

#include "core/CValueProperty.h"

class CStream;

// An integer property: 4 bytes in a stream, a decimal integer in XML.
class CIntProperty : public CValueProperty<i32, i32, CProperty::TypeInt> {
public:
    CIntProperty(const std::string& name, i32 value, i32 defaultValue, IPropertyEventHandler* owner = nullptr,
        ChangedCallback changed = nullptr, Setter setter = nullptr);

    void LoadXml(TiXmlElement* element) override;
    void SaveXml(TiXmlElement* element) override;
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;
};
