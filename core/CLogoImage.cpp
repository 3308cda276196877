/*
 * Turns one image file's bytes into a texture and a sprite sized to the camera's view that draws
 * it, with a fade alpha applied through the sprite material's colour. Draw shows nothing until
 * Load succeeds. SetAlpha before Load only records a value that Load then resets to 255.
 */
#include "core/CLogoImage.h"

// Included from a higher floor: a logo image is drawn as a sprite through the renderer's camera.
#include "render/CMaterial.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "scene/CCamera.h"
#include "scene/CSprite.h"

CLogoImage::CLogoImage() = default;

CLogoImage::~CLogoImage()
{
    // The sprite's material points at the texture, so the sprite goes first.
    m_sprite.reset();
    m_texture.reset();
}

bool CLogoImage::Load(CStream* stream)
{
    m_loaded = false;
    m_alpha = 255;
    // The old sprite is dropped before the texture is replaced below, because its material points
    // at the old texture.
    m_sprite.reset();
    m_texture = std::make_unique<CTexture>("");
    if (!m_texture->Load(stream))
        return false;

    m_sprite = std::make_unique<CSprite>("");
    CCamera* camera = g_pRenderer ? g_pRenderer->GetCamera() : nullptr;
    const Vector2 view = camera ? camera->GetViewSize() : Vector2();
    m_sprite->SetSize(view);
    m_sprite->SetPosition(Vector2(view.x * 0.5f, view.y * 0.5f));
    CMaterial* material = m_sprite->GetDefaultMaterial();
    if (material) {
        material->SetColor(Color(255, 255, 255, m_alpha));
        material->SetTexture(m_texture.get());
    }
    m_sprite->SetTexelToPixel(true);
    m_loaded = true;
    return true;
}

void CLogoImage::SetAlpha(u8 alpha)
{
    m_alpha = alpha;
    CMaterial* material = m_sprite ? m_sprite->GetDefaultMaterial() : nullptr;
    if (material)
        material->SetColor(Color(255, 255, 255, alpha));
}

void CLogoImage::Draw()
{
    if (m_sprite)
        m_sprite->Render();
}
