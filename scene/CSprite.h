#pragma once
#include "core/CBoolProperty.h"
#include "core/CMaterialProperty.h"
#include "scene/CGameObject.h"

// The textured rectangle of the scenes: a game object drawn by a material
// over its local rectangle, hit-tested on the texture's alpha, optionally
// snapped to whole pixels. Every GUI control derives from it.
class CSprite : public CGameObject {
public:
    explicit CSprite(const std::string& name);
    ~CSprite() override;

    const std::string& GetTypeName() const override;
    void UpdateWorldTransform() override;
    void UpdateLocalRect() override;
    bool HitTest(const Vector2& point) override;
    void Draw() override;
    // The material property of a visual state; a plain sprite has one.
    virtual CMaterialProperty* GetMaterialProperty(i32 state);

    void UpdateSnap();

    CMaterialProperty& GetDefaultMaterialProperty() { return m_default; }
    CMaterial* GetDefaultMaterial() const { return m_default.GetMaterial(); }
    CMaterialProperty* GetCurrentMaterialProperty() const { return m_current; }
    void SetCurrentMaterialProperty(CMaterialProperty* property) { m_current = property; }
    bool IsTexelToPixel() const { return m_texelToPixel.Get(); }
    void SetTexelToPixel(bool on) { m_texelToPixel.Set(on); }
    bool IsSnapped() const { return m_snap; }
    const Vector2& GetSnapOffset() const { return m_snapOffset; }

private:
    void OnTexelToPixelChanged(CProperty* property);

    CMaterialProperty m_default;
    CBoolProperty m_texelToPixel;
    CMaterialProperty* m_current = nullptr;
    bool m_snap = false;
    Vector2 m_snapOffset;
};
