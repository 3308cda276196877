/*
 * Blends the material's texture with a second texture, held through the texture_alt property, into
 * an off-screen render target, then draws that target where the sprite stands. Draw points the
 * device at the target surface and clears it. It then draws one full-target quad whose stage 1
 * mixes the two textures by smooth_factor, and finally restores the earlier target and viewport
 * and draws the result through the renderer. The target is a default-pool texture sized to the
 * main texture, released on device loss and remade on reset through the renderer's listener calls.
 */
#include "render/CSmoothMaterial.h"

#include "core/Panic.h"
#include "core/Utils.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "render/CTextureMan.h"
// Included from a higher floor: a material draws the sprite it is attached to.
#include "scene/CSprite.h"

namespace {
// Vertex of the blend pass: already in render-target pixels.
struct TargetVertex {
    float x, y, z, rhw;
    float u, v;
};
constexpr DWORD TargetFVF = D3DFVF_XYZRHW | D3DFVF_TEX1;

// Releases a device object and nulls the pointer, so a second call, as from the destructor after a
// loss, does nothing.
template <typename T>
void ReleaseDeviceObject(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}
} // namespace

CSmoothMaterial::CSmoothMaterial()
    : m_textureAlt("texture_alt", "", ""),
      m_smoothFactor("smooth_factor", 0.0f, 0.0f, this),
      m_alphaBlend("alpha_blend", true, true, this)
{
    m_typeId = TypeId;
    m_list.push_back(&m_textureAlt);
    m_list.push_back(&m_smoothFactor);
    m_list.push_back(&m_alphaBlend);
    // When the buffers are already ready, the reset notice has passed, so the target is made now;
    // the listener registration covers later losses and resets.
    if (g_pRenderer != nullptr) {
        if (g_pRenderer->AreBuffersReady())
            OnDeviceReset();
        g_pRenderer->AddListener(this);
    }
}

CSmoothMaterial::~CSmoothMaterial()
{
    // Frees the render target, and at the end gives back the held second texture's reference.
    OnDeviceLost();
    if (g_pRenderer != nullptr)
        g_pRenderer->RemoveListener(this);
    SetAltTexture(nullptr);
}

const std::string& CSmoothMaterial::GetTypeName() const
{
    static const std::string name = "SMOOTHMATERIAL";
    return name;
}

void CSmoothMaterial::SetTexture(CTexture* texture)
{
    CMaterial::SetTexture(texture);
    // The target only follows a change of size: a 128x128 texture replaced by a 256x128 one
    // rebuilds it, while without a target the new size waits for the next reset.
    if (m_texture == nullptr || (m_texture->GetWidth() == m_targetWidth && m_texture->GetHeight() == m_targetHeight))
        return;
    m_targetWidth = m_texture->GetWidth();
    m_targetHeight = m_texture->GetHeight();
    if (m_targetTexture != nullptr) {
        OnDeviceLost();
        if (g_pRenderer != nullptr && g_pRenderer->AreBuffersReady())
            OnDeviceReset();
    }
}

void CSmoothMaterial::SetAltTexture(CTexture* texture)
{
    // Passing the held texture again changes no count; the property always ends up naming the
    // given texture or empty.
    if (texture != m_altTexture) {
        if (m_altTexture != nullptr)
            m_altTexture->Release();
        if (texture != nullptr)
            texture->AddRef();
        m_altTexture = texture;
    }
    m_textureAlt.SetValue(texture != nullptr ? texture->GetID() : std::string());
}

void CSmoothMaterial::HoldNamedAltTexture()
{
    // The name is read before anything is released: letting go of the held
    // texture empties `texture_alt`, and the texture it names may be the one
    // held now.
    const std::string id = m_textureAlt.Get();
    CTexture* acquired = g_pTextureMan != nullptr ? g_pTextureMan->AcquireTexture(id) : nullptr;
    // Acquiring first keeps the count above zero when the name is the texture already held;
    // clearing then empties the property, so the name is written back.
    SetAltTexture(nullptr);
    // The acquired reference is the one kept.
    m_altTexture = acquired;
    m_textureAlt.SetValue(id);
}

void CSmoothMaterial::LoadXml(TiXmlElement* element)
{
    CMaterial::LoadXml(element);
    HoldNamedAltTexture();
}

bool CSmoothMaterial::Load(CStream* stream)
{
    const bool loaded = CMaterial::Load(stream);
    HoldNamedAltTexture();
    return loaded;
}

void CSmoothMaterial::CopyFrom(CMaterial* other)
{
    CMaterial::CopyFrom(other);
    // Only another smooth material, and not this one, gives its alt texture name and smooth
    // factor.
    if (other == nullptr || other == this || other->GetTypeId() != TypeId)
        return;
    auto* smooth = static_cast<CSmoothMaterial*>(other);
    m_textureAlt.Set(smooth->m_textureAlt.Get());
    m_smoothFactor.Set(smooth->m_smoothFactor.Get());
}

void CSmoothMaterial::OnDeviceLost()
{
    // Surface first, as it is a reference taken from the texture's level 0; default-pool objects
    // must be gone before the device can be reset.
    ReleaseDeviceObject(m_targetSurface);
    ReleaseDeviceObject(m_targetTexture);
    m_hasResources = false;
}

void CSmoothMaterial::OnDeviceReset()
{
    if (m_targetTexture != nullptr || m_targetSurface != nullptr) {
        Panic("Smooth material already has resources");
        // The old target would keep the device from ever being reset again.
        OnDeviceLost();
    }
    IDirect3DDevice9* device = g_pRenderer != nullptr ? g_pRenderer->GetDevice() : nullptr;
    if (device == nullptr)
        return;
    // A render target has to live in the default pool; on failure the material keeps no target and
    // Draw does nothing.
    if (FAILED(device->CreateTexture(m_targetWidth, m_targetHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
            D3DPOOL_DEFAULT, &m_targetTexture, nullptr))
        || m_targetTexture == nullptr) {
        m_targetTexture = nullptr;
        return;
    }
    if (FAILED(m_targetTexture->GetSurfaceLevel(0, &m_targetSurface)))
        m_targetSurface = nullptr;
    m_hasResources = true;
}

D3DCOLOR CSmoothMaterial::BlendFactor(float smoothFactor)
{
    // For smooth_factor 0.5, f is 127 and b is 128 in every channel. LERP takes b/255 of stage 0's
    // main texture and the rest from the alt texture, so 0 shows only the main texture and 1 only
    // the alt.
    const int f = ClampInt(TruncToInt(static_cast<double>(smoothFactor) * 255.0), 0, 255);
    const DWORD b = static_cast<DWORD>(255 - f);
    return (b << 24) | (b << 16) | (b << 8) | b;
}

void CSmoothMaterial::BlendIntoTarget()
{
    IDirect3DDevice9* device = g_pRenderer->GetDevice();
    g_pRenderer->SetStageTexture(0, m_texture);
    g_pRenderer->SetStageTexture(1, m_altTexture);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLORARG0, D3DTA_TFACTOR);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_LERP);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG0, D3DTA_TFACTOR);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_LERP);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, BlendFactor(m_smoothFactor.Get()));

    const float w = static_cast<float>(m_targetWidth);
    const float h = static_cast<float>(m_targetHeight);
    // The half-pixel shift lines texels up with pixels under Direct3D 9 rasterization; the fan
    // covers the whole target as two triangles.
    const TargetVertex vertices[4] = {
        {-0.5f, -0.5f, 0.0f, 1.0f, 0.0f, 0.0f},
        {-0.5f, h - 0.5f, 0.0f, 1.0f, 0.0f, 1.0f},
        {w - 0.5f, h - 0.5f, 0.0f, 1.0f, 1.0f, 1.0f},
        {w - 0.5f, -0.5f, 0.0f, 1.0f, 1.0f, 0.0f},
    };
    DWORD stencil = 0;
    DWORD alphaBlend = 0;
    device->GetRenderState(D3DRS_STENCILENABLE, &stencil);
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &alphaBlend);
    // A stencil clip set for the back buffer would cut this pass, so stencil is turned off and
    // both states are put back afterwards.
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, m_alphaBlend.Get() ? TRUE : FALSE);
    device->SetFVF(TargetFVF);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, vertices, sizeof(TargetVertex));
    device->SetRenderState(D3DRS_STENCILENABLE, stencil);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, alphaBlend);

    // Turning stage 1 off again leaves later draws single-textured.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

void CSmoothMaterial::Draw(CSprite* sprite)
{
    if (m_targetTexture == nullptr || m_targetSurface == nullptr || g_pRenderer == nullptr || sprite == nullptr
        || !g_pRenderer->IsDeviceReady())
        return;
    IDirect3DDevice9* device = g_pRenderer->GetDevice();
    IDirect3DSurface9* previous = nullptr;
    // GetRenderTarget adds a reference to the surface it returns, so the surface is released once
    // it is restored.
    device->GetRenderTarget(0, &previous);
    device->SetRenderTarget(0, m_targetSurface);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    BlendIntoTarget();
    if (previous != nullptr) {
        device->SetRenderTarget(0, previous);
        previous->Release();
    }
    // Changing the render target reset the viewport.
    const GameViewport& viewport = g_pRenderer->GetViewport();
    const D3DVIEWPORT9 gameViewport{viewport.x, viewport.y, viewport.width, viewport.height, 0.0f, 1.0f};
    device->SetViewport(&gameViewport);

    // The target is bound on the device directly, not through the renderer's texture table, as it
    // is no CTexture.
    device->SetTexture(0, m_targetTexture);
    const Vector2 offset = sprite->IsSnapped() ? sprite->GetSnapOffset() : Vector2();
    // The quad is centred at the snap offset (zero when not snapped) less the pivot and takes the
    // sprite's size.
    g_pRenderer->DrawTexturedQuad(offset - sprite->GetPivot(), sprite->GetSize(), m_texrect.Get(), m_color.Get());
}
