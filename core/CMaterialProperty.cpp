#include "core/CMaterialProperty.h"

#include <functional>

#include "core/CPropertySet.h"
#include "core/CStream.h"
#include "core/XmlAttributes.h"

// ---------------------------------------------------------------------------
// Material-specific calls. Everything this property needs of CMaterial is
// gathered here. Until the materials code (render/CMaterial.h) is part of
// the build, a material property holds no material: it can neither create,
// clone nor load one, and its record is only the "no material" flag.
// ---------------------------------------------------------------------------
#if __has_include("render/CMaterial.h")
#include "render/CMaterial.h"
#define ENGINE_HAS_MATERIALS 1
#else
#define ENGINE_HAS_MATERIALS 0
#endif

namespace {

#if ENGINE_HAS_MATERIALS
void DeleteMaterial(CMaterial* material)
{
    delete material;
}
void AddMaterialProperties(CMaterial* material, CPropertySet* set)
{
    material->AddPropertiesTo(set);
}
CMaterial* CloneMaterial(CMaterial* material)
{
    return material->Clone();
}
// A material of the named kind; a plain material for an unknown name.
CMaterial* CreateMaterialForName(const std::string& typeName)
{
    CMaterial* material = CreateMaterialByTypeName(typeName);
    return material != nullptr ? material : new CMaterial();
}
CMaterial* CreateMaterialForId(u32 typeId)
{
    return CreateMaterialByTypeId(typeId);
}
std::string MaterialTypeName(CMaterial* material)
{
    return material->GetTypeName();
}
u32 MaterialTypeId(CMaterial* material)
{
    return material->GetTypeId();
}
void LoadMaterialXml(CMaterial* material, TiXmlElement* element)
{
    material->LoadXml(element);
}
bool SerializeMaterial(CMaterial* material, CStream* stream)
{
    return material->Serialize(stream);
}
bool DeserializeMaterial(CMaterial* material, CStream* stream)
{
    return material->Deserialize(stream);
}
#else
void DeleteMaterial(CMaterial*) {}
void AddMaterialProperties(CMaterial*, CPropertySet*) {}
CMaterial* CloneMaterial(CMaterial*)
{
    return nullptr;
}
CMaterial* CreateMaterialForName(const std::string&)
{
    return nullptr;
}
CMaterial* CreateMaterialForId(u32)
{
    return nullptr;
}
std::string MaterialTypeName(CMaterial*)
{
    return std::string();
}
u32 MaterialTypeId(CMaterial*)
{
    return 0;
}
void LoadMaterialXml(CMaterial*, TiXmlElement*) {}
bool SerializeMaterial(CMaterial*, CStream*)
{
    return false;
}
bool DeserializeMaterial(CMaterial*, CStream*)
{
    return false;
}
#endif

} // namespace

// ---------------------------------------------------------------------------

CMaterialProperty::CMaterialProperty(const std::string& name, CMaterial* material,
    IPropertyEventHandler* owner, ChangedCallback changed, MaterialChangedCallback materialChanged,
    Setter setter)
    : CCompositeProperty(name, owner, changed), m_materialChanged(materialChanged), m_setter(setter)
{
    SetTypeCode(TypeMaterial);
    m_typeFlags |= FlagComposite;
    SetMaterial(material, false);
}

CMaterialProperty::~CMaterialProperty()
{
    // The children belong to the material, not to this property.
    m_children->Clear();
    DeleteMaterial(m_material);
    m_material = nullptr;
}

void CMaterialProperty::SetMaterial(CMaterial* material, bool useSetter)
{
    m_children->Clear();
    CMaterial* old = m_material;
    if (m_setter != nullptr && useSetter && m_owner != nullptr)
        std::invoke(m_setter, m_owner, this, material);
    else
        m_material = material;
    if (m_material != nullptr)
        AddMaterialProperties(m_material, m_children.get());
    if (m_materialChanged != nullptr && m_owner != nullptr)
        std::invoke(m_materialChanged, m_owner, old, m_material);
    if (old != nullptr && old != m_material)
        DeleteMaterial(old);
}

void CMaterialProperty::Set(CMaterial* material)
{
    SetMaterial(material, true);
    CallChanged();
}

void CMaterialProperty::CopyFrom(const CProperty* source)
{
    if (source == nullptr || source == this || source->GetTypeCode() != TypeMaterial)
        return;
    CMaterial* sourceMaterial = static_cast<const CMaterialProperty*>(source)->m_material;
    SetMaterial(sourceMaterial != nullptr ? CloneMaterial(sourceMaterial) : nullptr, false);
}

void CMaterialProperty::LoadXml(TiXmlElement* element)
{
    const std::string typeName = ReadStringAttribute(element, m_qualifiedName + "_type", std::string());
    CMaterial* material = CreateMaterialForName(typeName);
    SetMaterial(material, false);
    if (material != nullptr)
        LoadMaterialXml(material, element);
}

void CMaterialProperty::SaveXml(TiXmlElement* element)
{
    if (m_material != nullptr)
        WriteStringAttribute(element, m_qualifiedName + "_type", MaterialTypeName(m_material), std::string());
}

bool CMaterialProperty::Save(CStream* stream)
{
    if (stream == nullptr)
        return false;
    const u8 held = m_material != nullptr ? 1 : 0;
    if (!stream->WriteValue(held))
        return false;
    if (m_material == nullptr)
        return true;
    const u32 typeId = MaterialTypeId(m_material);
    return stream->WriteValue(typeId) && SerializeMaterial(m_material, stream);
}

bool CMaterialProperty::Load(CStream* stream)
{
    SetMaterial(nullptr, false);
    u8 held = 0;
    if (stream == nullptr || !stream->ReadValue(held))
        return false;
    CMaterial* material = nullptr;
    if (held != 0) {
        u32 typeId = 0;
        if (!stream->ReadValue(typeId))
            return false;
        material = CreateMaterialForId(typeId);
        if (material == nullptr)
            return false;
        if (!DeserializeMaterial(material, stream)) {
            DeleteMaterial(material);
            return false;
        }
    } else {
        material = CreateMaterialForId(0);
    }
    SetMaterial(material, false);
    return true;
}
