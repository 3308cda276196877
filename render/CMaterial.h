#pragma once
#include <string>
#include <vector>

#include "core/CColorProperty.h"
#include "core/CRectFProperty.h"
#include "core/CStringProperty.h"
#include "core/IPropertyEventHandler.h"
#include "core/ISerializable.h"
#include "core/Types.h"

class CPropertySet;
class CSprite;
class CTexture;
class TiXmlElement;

// How an object's rectangle is filled: a texture (or part of one) tinted
// by a colour, or the colour alone. The material holds one reference to its
// texture, following its texture property.
//
// Record: u32 type id, u32 count of properties that differ from their
// default, then per property its u32 index in the list and its record, in
// ascending index order.
class CMaterial : public IPropertyEventHandler, public ISerializable {
public:
    CMaterial();
    ~CMaterial() override;

    CMaterial(const CMaterial&) = delete;
    CMaterial& operator=(const CMaterial&) = delete;

    virtual const std::string& GetTypeName() const;
    virtual void SetTexture(CTexture* texture);
    // Fills the sprite's rectangle; the sprite has already handed its world
    // matrix to the renderer.
    virtual void Draw(CSprite* sprite);
    virtual void LoadXml(TiXmlElement* element);
    virtual void CopyFrom(CMaterial* other);

    CMaterial* Clone();
    void AddPropertiesTo(CPropertySet* set);
    CProperty* FindProperty(const std::string& name) const;

    bool Save(CStream* stream) override;
    bool Load(CStream* stream) override;

    u32 GetTypeId() const { return m_typeId; }
    CTexture* GetTexture() const { return m_texture; }
    const Color& GetColor() const { return m_color.Get(); }
    void SetColor(const Color& color) { m_color.Set(color); }
    const RectF& GetTexRect() const { return m_texrect.Get(); }
    CColorProperty& GetColorProperty() { return m_color; }
    CStringProperty& GetTextureProperty() { return m_textureId; }
    CRectFProperty& GetTexRectProperty() { return m_texrect; }
    const std::vector<CProperty*>& GetPropertyList() const { return m_list; }

protected:
    // Acquires the texture that the texture property names and holds it.
    void HoldNamedTexture();

    u32 m_typeId = 0;
    std::vector<CProperty*> m_list;
    CColorProperty m_color;
    CStringProperty m_textureId;
    CRectFProperty m_texrect;
    CTexture* m_texture = nullptr;

private:
    void OnTexturePropertyChanged(CProperty* property);
};

CMaterial* CreateMaterialByTypeName(const std::string& name);
CMaterial* CreateMaterialByTypeId(u32 id);
// The visual-state index of an object's materials: 0 to 3, anything else 0.
i32 ClampMaterialIndex(i32 index);
