#pragma once
#include <string>

#include "core/CValueProperty.h"

class CStream;

// A narrow text property: a counted string in a stream, the text unchanged in XML.
class CStringProperty : public CValueProperty<std::string, const std::string&, CProperty::TypeString> {
public:
    CStringProperty(const std::string& name, const std::string& value, const std::string& defaultValue,
        IPropertyEventHandler* owner = nullptr, ChangedCallback changed = nullptr, Setter setter = nullptr);

    void LoadXml(TiXmlElement* element) override;
    void SaveXml(TiXmlElement* element) override;
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;
};
