// Fuzz target: arbitrary bytes as an image file (PNG, JPEG, BMP, TGA, DDS,
// PPM/PGM, HDR), read the way textures are loaded (image info, then decode
// into a system-memory surface).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/D3D9Platform.h"
#include "platform/d3dx9/d3dx9.h"

namespace {

IDirect3DDevice9* Device()
{
    static IDirect3DDevice9* device = [] {
        IDirect3D9* d3d = PlatformCreateDirect3D9Recording();
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 4;
        pp.BackBufferHeight = 4;
        pp.Windowed = TRUE;
        IDirect3DDevice9* d = nullptr;
        if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, 0, &pp, &d)))
            std::abort();
        d3d->Release();
        return d;
    }();
    return device;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 16u * 1024u * 1024u)
        return 0;
    D3DXIMAGE_INFO info{};
    if (FAILED(D3DXGetImageInfoFromFileInMemory(data, static_cast<UINT>(size), &info)))
        return 0;
    if (info.Width == 0 || info.Height == 0 || info.Width > D3D9_MAX_TEXTURE_SIZE
        || info.Height > D3D9_MAX_TEXTURE_SIZE)
        std::abort(); // the info must never report an unusable size as success
    // Keep each run small: very large (but valid) sizes are covered by the
    // header check above.
    if (static_cast<uint64_t>(info.Width) * info.Height > 1024u * 1024u)
        return 0;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(Device()->CreateOffscreenPlainSurface(info.Width, info.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
            &surface, nullptr)))
        return 0;
    const HRESULT loaded = D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, data, static_cast<UINT>(size),
        nullptr, D3DX_FILTER_NONE, 0, nullptr);
    surface->Release();
    // Our own readers check all the data while reading the header, and so
    // does the check before stb decodes a BMP: a file whose header reads
    // always decodes.
    const bool ownReader = info.ImageFileFormat == D3DXIFF_DDS || info.ImageFileFormat == D3DXIFF_PPM
        || info.ImageFileFormat == D3DXIFF_HDR || info.ImageFileFormat == D3DXIFF_BMP;
    if (ownReader && FAILED(loaded))
        std::abort();
    return 0;
}
