/*
 * Keeps one owned material inside a composite property and exposes the material's own properties
 * as its children. SetMaterial is the single path by which a material enters: it empties the child
 * set, installs the new material directly or through the owner's setter, re-adds the material's
 * properties, tells the owner, and deletes the replaced material. CopyFrom, LoadXml and stream
 * Load build or clone a material and hand it to SetMaterial without the setter, so they stay
 * silent; only Set goes through the setter and then the changed callback.
 */
#include "core/CMaterialProperty.h"

#include <functional>
#include <tinyxml.h>

#include "core/CPropertySet.h"
#include "core/CStream.h"
#include "core/ReportMistake.h"
#include "core/XmlAttributes.h"
// Included from a higher floor: a material property creates and owns the material it names.
#include "render/CMaterial.h"

// ---------------------------------------------------------------------------
// Everything this property needs of CMaterial, in one place.
// ---------------------------------------------------------------------------
namespace {

// A material of the named kind; a plain material for an unknown or empty name.
CMaterial* CreateMaterialForName(const std::string& typeName)
{
    // A null answer from CreateMaterialByTypeName becomes a plain CMaterial, so callers of this
    // helper never get null.
    CMaterial* material = CreateMaterialByTypeName(typeName);
    return material != nullptr ? material : new CMaterial();
}

// The kinds CreateMaterialByTypeName makes, for a line that tells of a name
// that is none of them.
const char* const MaterialKinds = "MATERIAL, SMOOTHMATERIAL";

} // namespace

// ---------------------------------------------------------------------------

CMaterialProperty::CMaterialProperty(const std::string& name, CMaterial* material, IPropertyEventHandler* owner,
    ChangedCallback changed, MaterialChangedCallback materialChanged, Setter setter)
    : CCompositeProperty(name, owner, changed),
      m_materialChanged(materialChanged),
      m_setter(setter)
{
    // SetTypeCode adds bit 9 (0x200, FlagMaterial); the composite bit is added by hand so that
    // HasFlags(FlagComposite) lets path lookups walk into the material's children.
    SetTypeCode(TypeMaterial);
    m_typeFlags |= FlagComposite;
    // The constructor passes false, so the first material is stored directly and never goes
    // through the owner's setter; the materialChanged callback still runs when both it and an
    // owner were given.
    SetMaterial(material, false);
}

CMaterialProperty::~CMaterialProperty()
{
    // The children belong to the material, not to this property.
    m_children->Clear();
    // Deleted only after the children were dropped, because Clear calls SetParent on each child
    // and those children live inside this material.
    delete m_material;
    m_material = nullptr;
}

void CMaterialProperty::SetMaterial(CMaterial* material, bool useSetter)
{
    // The children come from the previous material, so they are dropped before that material can
    // be deleted at the end.
    m_children->Clear();
    CMaterial* old = m_material;
    // With the setter the owner decides how m_material changes, for example through SetValue;
    // m_material is read again afterwards rather than assumed to equal material.
    if (m_setter != nullptr && useSetter && m_owner != nullptr)
        std::invoke(m_setter, m_owner, this, material);
    else
        m_material = material;
    if (m_material != nullptr)
        m_material->AddPropertiesTo(m_children.get());
    if (m_materialChanged != nullptr && m_owner != nullptr)
        std::invoke(m_materialChanged, m_owner, old, m_material);
    // Deleted only after the callback, so the owner still sees a live old material; passing in the
    // material already held leaves it alive.
    if (old != nullptr && old != m_material)
        delete old;
}

void CMaterialProperty::Set(CMaterial* material)
{
    SetMaterial(material, true);
    CallChanged();
}

void CMaterialProperty::CopyFrom(const CProperty* source)
{
    // Copying from itself, from null or from a property of another type does nothing.
    if (source == nullptr || source == this || source->GetTypeCode() != TypeMaterial)
        return;
    CMaterial* sourceMaterial = static_cast<const CMaterialProperty*>(source)->m_material;
    // A clone, so each property owns a separate material; a source holding none leaves this
    // property empty.
    SetMaterial(sourceMaterial != nullptr ? sourceMaterial->Clone() : nullptr, false);
}

void CMaterialProperty::LoadXml(TiXmlElement* element)
{
    // With qualified name "body" the kind is read from the attribute "body_type".
    const std::string attribute = m_qualifiedName + "_type";
    const std::string typeName = ReadStringAttribute(element, attribute, std::string());
    CMaterial* material = CreateMaterialForName(typeName);
    // An empty name silently gives a plain material; a name that no kind recognizes also gives a
    // plain one, but is reported.
    if (!typeName.empty() && material->GetTypeName() != typeName)
        ReportMistake(XmlPlace(element),
            attribute + " \"" + typeName + "\" of " + XmlElementWithName(element) + " is not a material kind ("
                + MaterialKinds + ")",
            "MATERIAL used");
    SetMaterial(material, false);
    // Read after SetMaterial, so the attributes load into the instance whose properties are
    // already registered as children.
    if (material != nullptr)
        material->LoadXml(element);
}

void CMaterialProperty::SaveXml(TiXmlElement* element)
{
    if (m_material != nullptr)
        WriteStringAttribute(element, m_qualifiedName + "_type", m_material->GetTypeName(), std::string());
}

bool CMaterialProperty::Save(CStream* stream)
{
    if (stream == nullptr)
        return false;
    // Layout: one byte, 1 or 0, then for a held material its u32 type id followed by its own
    // record.
    const u8 held = m_material != nullptr ? 1 : 0;
    if (!stream->WriteValue(held))
        return false;
    if (m_material == nullptr)
        return true;
    const u32 typeId = m_material->GetTypeId();
    return stream->WriteValue(typeId) && m_material->Serialize(stream);
}

bool CMaterialProperty::Load(CStream* stream)
{
    // Emptied first, so any failure below leaves the property holding no material.
    SetMaterial(nullptr, false);
    u8 held = 0;
    if (stream == nullptr || !stream->ReadValue(held))
        return false;
    CMaterial* material = nullptr;
    if (held != 0) {
        u32 typeId = 0;
        if (!stream->ReadValue(typeId))
            return false;
        material = CreateMaterialByTypeId(typeId);
        // A type id that CreateMaterialByTypeId does not know fails the whole load.
        if (material == nullptr)
            return false;
        if (!material->Deserialize(stream)) {
            // Not yet handed to SetMaterial, so this function still owns the material and must
            // delete it itself.
            delete material;
            return false;
        }
    } else {
        // A zero held byte still installs whatever CreateMaterialByTypeId(0) returns, rather than
        // leaving the property empty.
        material = CreateMaterialByTypeId(0);
    }
    SetMaterial(material, false);
    return true;
}
