/*
 * Fills a sprite's rectangle with a tinted texture region, or with flat colour, and keeps three
 * properties (colour, texture name, texture rectangle) in one list. XML loading, property sets,
 * lookup by name and the binary record all go through that list. The material keeps exactly one
 * reference to the texture that its texture property names, re-acquiring it whenever the name
 * changes or the properties are loaded. The factory functions create a plain or smooth material
 * from a type name or a type id.
 */
#include "render/CMaterial.h"

#include "core/CPropertySet.h"
#include "core/CStream.h"
#include "render/CRenderer.h"
#include "render/CSmoothMaterial.h"
#include "render/CTexture.h"
#include "render/CTextureMan.h"
// Included from a higher floor: a material draws the sprite it is attached to.
#include "scene/CSprite.h"

CMaterial::CMaterial()
    : m_color("color", Color(255, 255, 255, 255), Color(255, 255, 255, 255), this),
      m_textureId("texture", "", "", this,
          static_cast<CProperty::ChangedCallback>(&CMaterial::OnTexturePropertyChanged)),
      m_texrect("texrect", RectF(0, 0, 1, 1), RectF(0, 0, 1, 1), this)
{
    // The list order gives each property its index in the binary record: colour 0, texture 1,
    // texrect 2. Reordering it breaks records that have already been saved.
    m_list = {&m_color, &m_textureId, &m_texrect};
}

CMaterial::~CMaterial()
{
    // Drops the one held texture reference.
    SetTexture(nullptr);
}

const std::string& CMaterial::GetTypeName() const
{
    static const std::string name = "MATERIAL";
    return name;
}

void CMaterial::SetTexture(CTexture* texture)
{
    // The reference count changes only when the pointer changes, so setting the same texture twice
    // neither adds a reference nor drops one.
    if (texture != m_texture) {
        if (m_texture)
            m_texture->Release();
        if (texture)
            texture->AddRef();
        m_texture = texture;
    }
    // The texture property always ends up holding the held texture's ID, or an empty name for
    // null.
    m_textureId.SetValue(texture ? texture->GetID() : std::string());
}

void CMaterial::HoldNamedTexture()
{
    // Without a texture manager, or with an unknown name, the material ends up untextured.
    CTexture* acquired = g_pTextureMan ? g_pTextureMan->AcquireTexture(m_textureId.Get()) : nullptr;
    SetTexture(acquired);
    // The reference from AcquireTexture is dropped after SetTexture has added its own, so the
    // material holds exactly one.
    if (acquired)
        acquired->Release();
}

void CMaterial::OnTexturePropertyChanged(CProperty* property)
{
    // The callback can be reached for other properties; only a change of the texture name
    // re-acquires a texture.
    if (property != &m_textureId)
        return;
    HoldNamedTexture();
}

void CMaterial::Draw(CSprite* sprite)
{
    if (!g_pRenderer || !sprite)
        return;
    g_pRenderer->SetTexture(m_texture);
    // The sprite's world matrix is already set, so the quad is placed in local space, centred at
    // the snap offset minus the pivot.
    const Vector2 offset = sprite->IsSnapped() ? sprite->GetSnapOffset() : Vector2();
    const Vector2 centre = offset - sprite->GetPivot();
    const Vector2 size = sprite->GetSize();
    const RectF& texrect = m_texrect.Get();
    // A texrect whose right or bottom is 0 draws flat colour, exactly as when no texture is held.
    if (m_texture && texrect.right != 0.0f && texrect.bottom != 0.0f)
        g_pRenderer->DrawTexturedQuad(centre, size, texrect, m_color.Get());
    else
        g_pRenderer->DrawFilledQuad(centre, size, m_color.Get());
}

void CMaterial::LoadXml(TiXmlElement* element)
{
    for (CProperty* property : m_list)
        property->LoadXml(element);
    // The texture is re-acquired only after every property has read its value from the element.
    HoldNamedTexture();
}

void CMaterial::CopyFrom(CMaterial* other)
{
    // Only the three property values are copied; null or self is ignored.
    if (!other || other == this)
        return;
    m_color.Set(other->m_color.Get());
    m_textureId.Set(other->m_textureId.Get());
    m_texrect.Set(other->m_texrect.Get());
}

CMaterial* CMaterial::Clone()
{
    // Creating from the virtual type name lets a subclass clone into its own type; the caller owns
    // the result, which is null for an unknown name.
    CMaterial* copy = CreateMaterialByTypeName(GetTypeName());
    if (copy)
        copy->CopyFrom(this);
    return copy;
}

void CMaterial::AddPropertiesTo(CPropertySet* set)
{
    if (!set)
        return;
    // The set is cleared first, so it ends up holding only this material's properties.
    set->Clear();
    for (CProperty* property : m_list)
        set->AddProperty(property);
}

CProperty* CMaterial::FindProperty(const std::string& name) const
{
    for (CProperty* property : m_list)
        if (property->GetName() == name)
            return property;
    return nullptr;
}

bool CMaterial::Save(CStream* stream)
{
    if (!stream->WriteValue(m_typeId))
        return false;
    std::vector<u32> modified;
    // Example: with only the colour changed, the record is the type id, then 1, then index 0 and
    // the colour's record.
    for (u32 i = 0; i < m_list.size(); ++i)
        if (m_list[i]->IsModified())
            modified.push_back(i);
    if (!stream->WriteValue(static_cast<u32>(modified.size())))
        return false;
    for (u32 index : modified)
        if (!stream->WriteValue(index) || !m_list[index]->Serialize(stream))
            return false;
    return true;
}

bool CMaterial::Load(CStream* stream)
{
    u32 typeId = 0;
    // A record of another material type is refused. Properties absent from the record keep their
    // current values.
    if (!stream->ReadValue(typeId) || typeId != m_typeId)
        return false;
    u32 count = 0;
    if (!stream->ReadValue(count))
        return false;
    u32 previous = 0;
    for (u32 i = 0; i < count; ++i) {
        u32 index = 0;
        if (!stream->ReadValue(index) || index >= m_list.size())
            return false;
        // Records list their properties in ascending order; one that goes
        // back is damaged.
        if (i > 0 && index < previous)
            return false;
        previous = index;
        if (!m_list[index]->Deserialize(stream))
            return false;
    }
    // The texture name may have come from the record, so the texture is re-acquired.
    HoldNamedTexture();
    return true;
}

CMaterial* CreateMaterialByTypeName(const std::string& name)
{
    if (name == "MATERIAL")
        return new CMaterial();
    if (name == "SMOOTHMATERIAL")
        return new CSmoothMaterial();
    return nullptr;
}

CMaterial* CreateMaterialByTypeId(u32 id)
{
    // Type id 0 is the plain material, matching the default m_typeId.
    if (id == 0)
        return new CMaterial();
    if (id == CSmoothMaterial::TypeId)
        return new CSmoothMaterial();
    return nullptr;
}

i32 ClampMaterialIndex(i32 index)
{
    return index >= 0 && index < 4 ? index : 0;
}
