#pragma once
#include <memory>
#include <string>

#include "core/Types.h"
#include "render/CResource.h"

// An image resource: decoded from an image file (PNG, JPEG, ...) in a
// memory stream, handed to the renderer as a managed device texture, and
// kept as a per-pixel alpha mask for hit tests when the image has any
// transparency.
class CTexture : public CResource {
public:
    explicit CTexture(const std::string& id);
    ~CTexture() override;

    // The stream must be a memory stream holding the whole image file.
    // False, with the texture left empty and unregistered, when the bytes
    // are no image, the image is larger than the device accepts, or the
    // renderer has no device.
    bool Load(CStream* stream) override;

    u32 GetWidth() const { return m_width; }
    u32 GetHeight() const { return m_height; }
    // The A8R8G8B8 pixels, rows top to bottom; only while Load runs.
    const u32* GetPixels() const { return m_pixels.get(); }
    // One alpha byte per pixel, rows top to bottom; null for an opaque image.
    const u8* GetAlphaMask() const { return m_alphaMask.get(); }

private:
    void Clear();

    u32 m_width = 0;
    u32 m_height = 0;
    std::unique_ptr<u32[]> m_pixels;
    std::unique_ptr<u8[]> m_alphaMask;
};
