#pragma once
#include <string>

#include "core/CCompositeProperty.h"

class CMaterial;
class CStream;

// A composite property that holds one material, owned. The material's own
// properties are its children, so they appear under this property's name in
// XML ("<name>_color"), in paths ("<name>/color") and in records.
//
// XML: "<name>_type" names the material kind, then the material reads its
// own attributes. Stream: 1 byte (a material is held), then the material's
// type id (u32) and its record.
class CMaterialProperty : public CCompositeProperty {
public:
    using MaterialChangedCallback = void (IPropertyEventHandler::*)(CMaterial* oldMaterial, CMaterial* newMaterial);
    using Setter = void (IPropertyEventHandler::*)(CProperty* property, CMaterial* material);

    CMaterialProperty(const std::string& name, CMaterial* material, IPropertyEventHandler* owner = nullptr,
        ChangedCallback changed = nullptr, MaterialChangedCallback materialChanged = nullptr, Setter setter = nullptr);
    ~CMaterialProperty() override;

    // Replaces the held material (the old one is deleted unless it is the
    // new one). The setter is used only when useSetter is true.
    void SetMaterial(CMaterial* material, bool useSetter);
    // SetMaterial with the setter, then the changed callback.
    void Set(CMaterial* material);
    // Stores a material without any callback; for owners' setters. The
    // caller handles the previous material.
    void SetValue(CMaterial* material) { m_material = material; }

    CMaterial* GetMaterial() const { return m_material; }

    void CopyFrom(const CProperty* source) override;
    void LoadXml(TiXmlElement* element) override;
    void SaveXml(TiXmlElement* element) override;
    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

private:
    CMaterial* m_material = nullptr;
    MaterialChangedCallback m_materialChanged = nullptr;
    Setter m_setter = nullptr;
};
