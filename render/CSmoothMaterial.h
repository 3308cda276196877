#pragma once
#include "core/CBoolProperty.h"
#include "core/CFloatProperty.h"
#include "core/CStringProperty.h"
#include "platform/d3d9/d3d9.h"
#include "render/CMaterial.h"
#include "render/IRendererListener.h"

// A material that blends its texture with a second one (`texture_alt`) by
// `smooth_factor`: 0 shows the first, 1 the second. The blend is rendered
// into a render target of the material's own, which is then drawn like a
// plain textured material. The render target lives in the device's default
// pool, so the material rebuilds it after every device reset.
//
// Record: the material record with type id 1; its properties are color,
// texture, texrect, texture_alt, smooth_factor, alpha_blend.
class CSmoothMaterial : public CMaterial, public IRendererListener {
public:
    static constexpr u32 TypeId = 1;

    CSmoothMaterial();
    ~CSmoothMaterial() override;

    const std::string& GetTypeName() const override;
    void SetTexture(CTexture* texture) override;
    void Draw(CSprite* sprite) override;
    void LoadXml(TiXmlElement* element) override;
    void CopyFrom(CMaterial* other) override;
    bool Load(CStream* stream) override;

    void OnDeviceLost() override;
    void OnDeviceReset() override;

    // Holds the second texture (a reference of its own) and writes its ID,
    // or "", into `texture_alt`.
    void SetAltTexture(CTexture* texture);
    // The texture factor of the blend: b = 255 - f in all four bytes.
    static D3DCOLOR BlendFactor(float smoothFactor);

    CTexture* GetAltTexture() const { return m_altTexture; }
    float GetSmoothFactor() const { return m_smoothFactor.Get(); }
    void SetSmoothFactor(float factor) { m_smoothFactor.Set(factor); }
    bool GetAlphaBlend() const { return m_alphaBlend.Get(); }
    void SetAlphaBlend(bool on) { m_alphaBlend.Set(on); }
    CStringProperty& GetAltTextureProperty() { return m_textureAlt; }
    CFloatProperty& GetSmoothFactorProperty() { return m_smoothFactor; }
    bool HasResources() const { return m_hasResources; }
    u32 GetTargetWidth() const { return m_targetWidth; }
    u32 GetTargetHeight() const { return m_targetHeight; }
    IDirect3DTexture9* GetTargetTexture() const { return m_targetTexture; }

private:
    // Acquires the texture `texture_alt` names and holds it.
    void HoldNamedAltTexture();
    void BlendIntoTarget();

    CStringProperty m_textureAlt;
    CFloatProperty m_smoothFactor;
    CBoolProperty m_alphaBlend;
    CTexture* m_altTexture = nullptr;
    IDirect3DTexture9* m_targetTexture = nullptr;
    IDirect3DSurface9* m_targetSurface = nullptr;
    bool m_hasResources = false;
    u32 m_targetWidth = 256;
    u32 m_targetHeight = 256;
};
