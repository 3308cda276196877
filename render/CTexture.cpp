/*
 * Decodes an image held in a memory stream into a CPU copy of its pixels and registers the texture
 * with the renderer. It keeps only a per-pixel alpha mask, and only when some pixel is not fully
 * opaque. Load first resets through Clear, then checks the stream, the device, the image header
 * and the sizes before decoding into a system-memory surface. The decoded pixels live only until
 * the mask is built. Clear and the destructor both unregister from the renderer.
 */
#include "render/CTexture.h"

#include <cstring>

#include "core/CMemoryStream.h"
#include "platform/d3dx9/d3dx9.h"
#include "render/CRenderer.h"

CTexture::CTexture(const std::string& id) : CResource(id) {}

CTexture::~CTexture()
{
    if (g_pRenderer != nullptr)
        g_pRenderer->UnregisterTexture(this);
}

void CTexture::Clear()
{
    if (g_pRenderer != nullptr)
        g_pRenderer->UnregisterTexture(this);
    m_pixels.reset();
    m_alphaMask.reset();
    m_loaded = false;
    m_width = 0;
    m_height = 0;
}

bool CTexture::Load(CStream* stream)
{
    // Clearing first means that a failure below leaves the texture empty and unregistered, not
    // holding its previous image.
    Clear();

    // Only an in-memory stream works, because its whole buffer is handed to D3DX. The device must
    // be ready for the surface to be created.
    auto* memory = dynamic_cast<CMemoryStream*>(stream);
    if (memory == nullptr || g_pRenderer == nullptr || !g_pRenderer->IsDeviceReady())
        return false;
    IDirect3DDevice9* device = g_pRenderer->GetDevice();

    const void* data = memory->GetBuffer();
    const u32 size = memory->GetSize();
    if (data == nullptr || size == 0)
        return false;

    D3DXIMAGE_INFO info{};
    if (FAILED(D3DXGetImageInfoFromFileInMemory(data, size, &info)))
        return false;

    // A hostile header must not make us allocate or upload absurd sizes.
    const u32 maxSize = g_pRenderer->GetMaxTextureSize();
    // Each side must lie in 1..maxSize: with maxSize 4096, a 4097-pixel-wide image is refused.
    if (info.Width == 0 || info.Height == 0 || info.Width > maxSize || info.Height > maxSize)
        return false;
    const u64 pixelCount = static_cast<u64>(info.Width) * info.Height;
    // The byte count must fit in 32 bits: 32768×32768×4 = 2^32 is refused.
    if (pixelCount * 4 > 0xFFFFFFFFull)
        return false;

    IDirect3DSurface9* surface = nullptr;
    // A8R8G8B8 in system memory gives one u32 per pixel with alpha in the top byte, and a surface
    // that can be locked for reading.
    if (FAILED(device->CreateOffscreenPlainSurface(info.Width, info.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
            &surface, nullptr))
        || surface == nullptr)
        return false;

    bool decoded = SUCCEEDED(
        D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, data, size, nullptr, D3DX_FILTER_NONE, 0, nullptr));

    D3DLOCKED_RECT locked{};
    const u32 rowBytes = info.Width * 4;
    // A failed decode or a failed lock leaves decoded false, and both end in the shared cleanup
    // below.
    if (decoded && SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        // A pitch narrower than one row cannot hold the row, so the load fails.
        if (locked.pBits == nullptr || locked.Pitch < static_cast<INT>(rowBytes)) {
            surface->UnlockRect();
            surface->Release();
            return false;
        }
        m_pixels = std::make_unique<u32[]>(static_cast<size_t>(pixelCount));
        // Tightly packed rows are copied at once. Padded rows are copied one by one, skipping
        // Pitch − Width×4 bytes each: width 100 with pitch 512 skips 112.
        if (static_cast<u32>(locked.Pitch) == rowBytes) {
            std::memcpy(m_pixels.get(), locked.pBits, static_cast<size_t>(pixelCount) * 4);
        } else {
            const u8* source = static_cast<const u8*>(locked.pBits);
            for (u32 row = 0; row < info.Height; ++row)
                std::memcpy(m_pixels.get() + static_cast<size_t>(row) * info.Width,
                    source + static_cast<size_t>(row) * static_cast<size_t>(locked.Pitch), rowBytes);
        }
        surface->UnlockRect();
    } else {
        decoded = false;
    }
    surface->Release();
    if (!decoded) {
        m_pixels.reset();
        return false;
    }

    m_width = info.Width;
    m_height = info.Height;
    // If registration fails, everything is undone through Clear.
    if (!g_pRenderer->RegisterTexture(this)) {
        Clear();
        return false;
    }

    m_alphaMask = std::make_unique<u8[]>(static_cast<size_t>(pixelCount));
    bool opaque = true;
    // An image whose alpha is 255 everywhere drops the mask, leaving it null for opaque images.
    for (u64 i = 0; i < pixelCount; ++i) {
        const u8 alpha = static_cast<u8>(m_pixels[i] >> 24);
        m_alphaMask[i] = alpha;
        opaque = opaque && alpha == 255;
    }
    if (opaque)
        m_alphaMask.reset();

    // The full pixels are freed once the mask exists.
    m_pixels.reset();
    m_loaded = true;
    return true;
}
