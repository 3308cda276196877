#pragma once
#include <string>

#include "core/CValueProperty.h"

class CStream;

// A wide (UTF-16) text property: a counted wide string in a stream, UTF-8 in XML.
class CWStringProperty : public CValueProperty<WString, const WString&, CProperty::TypeWString> {
public:
    CWStringProperty(const std::string& name, const WString& value, const WString& defaultValue,
        IPropertyEventHandler* owner = nullptr, ChangedCallback changed = nullptr, Setter setter = nullptr);

    void LoadXml(TiXmlElement* element) override;
    void SaveXml(TiXmlElement* element) override;
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;
};
