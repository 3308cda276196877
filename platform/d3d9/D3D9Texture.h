/*
 * Declares the texture of a single level, whose surface it owns and whose reference count that
 * surface shares.
 */
#pragma once
// A texture of one level (the engine never asks for mipmaps: a request for
// more levels still gets one).
#include <memory>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/D3D9Surface.h"

class D3D9Device;

class D3D9Texture final : public IDirect3DTexture9 {
public:
    D3D9Texture(D3D9Device* device, UINT width, UINT height, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~D3D9Texture() override;
    D3D9Texture(const D3D9Texture&) = delete;
    D3D9Texture& operator=(const D3D9Texture&) = delete;

    ULONG AddRef() override;
    ULONG Release() override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    // Always one, matching the single surface held in level0_.
    DWORD GetLevelCount() override { return 1; }
    HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
    HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) override;
    HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect(UINT Level) override;

    // Gives the surface without adding a reference, unlike GetSurfaceLevel.
    D3D9Surface& Level0() { return *level0_; }

private:
    D3D9Device* device_;
    ULONG refs_ = 1;
    // Created with this texture as its container, so the surface's AddRef and Release change refs_
    // above.
    std::unique_ptr<D3D9Surface> level0_;
};
