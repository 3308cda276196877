#pragma once
#include <memory>

#include "core/Types.h"

class CSprite;
class CStream;
class CTexture;

// One start-up logo: its own texture (made directly, not through the
// texture manager) drawn by a sprite that covers the whole view.
class CLogoImage {
public:
    CLogoImage();
    // Deletes the sprite first, then the texture it draws.
    ~CLogoImage();

    CLogoImage(const CLogoImage&) = delete;
    CLogoImage& operator=(const CLogoImage&) = delete;

    // Decodes the image file in the stream and builds the sprite; false
    // (and nothing to draw) when the bytes are no image.
    bool Load(CStream* stream);
    void SetAlpha(u8 alpha);
    void Draw();

    bool IsLoaded() const { return m_loaded; }
    u8 GetAlpha() const { return m_alpha; }
    CSprite* GetSprite() const { return m_sprite.get(); }
    CTexture* GetTexture() const { return m_texture.get(); }

private:
    bool m_loaded = false;
    std::unique_ptr<CTexture> m_texture;
    std::unique_ptr<CSprite> m_sprite;
    u8 m_alpha = 255;
};
