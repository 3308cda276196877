#pragma once
#include <string>

#include "core/CValueProperty.h"

class CStream;

// A rectangle property: left, top, right, bottom in a stream and in XML.
class CRectFProperty : public CValueProperty<RectF, const RectF&, CProperty::TypeRectF> {
public:
    CRectFProperty(const std::string& name, const RectF& value, const RectF& defaultValue,
        IPropertyEventHandler* owner = nullptr, ChangedCallback changed = nullptr, Setter setter = nullptr);

    void LoadXml(TiXmlElement* element) override;
    void SaveXml(TiXmlElement* element) override;
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;
};
