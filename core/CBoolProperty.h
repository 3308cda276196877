#pragma once
#include <string>

#include "core/CValueProperty.h"

class CStream;

// A bool property: 1 byte in a stream, the integer 0 or 1 in XML.
class CBoolProperty : public CValueProperty<bool, bool, CProperty::TypeBool> {
public:
    CBoolProperty(const std::string& name, bool value, bool defaultValue, IPropertyEventHandler* owner = nullptr,
        ChangedCallback changed = nullptr, Setter setter = nullptr);

    void LoadXml(TiXmlElement* element) override;
    void SaveXml(TiXmlElement* element) override;
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;
};
