/*
 * Methods of the one-level texture: it owns its level-0 surface, forwards descriptions and locks
 * to it, and rejects any level other than 0 with D3DERR_INVALIDCALL.
 */
#include "platform/d3d9/D3D9Texture.h"

#include "platform/d3d9/D3D9Device.h"

D3D9Texture::D3D9Texture(D3D9Device* device, UINT width, UINT height, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : device_(device),
      level0_(std::make_unique<D3D9Surface>(device, D3D9Surface::Kind::TextureLevel, this, width, height, format, usage,
          pool))
{
    device_->ResourceCreated(pool);
}

D3D9Texture::~D3D9Texture()
{
    const D3DPOOL pool = level0_->Pool();
    // The pool is read before the surface is destroyed, and the surface reports its own
    // destruction before the texture reports its own.
    level0_.reset();
    device_->ResourceDestroyed(this, pool);
}

ULONG D3D9Texture::AddRef()
{
    return ++refs_;
}

ULONG D3D9Texture::Release()
{
    const ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT D3D9Texture::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc)
{
    if (Level != 0)
        return D3DERR_INVALIDCALL;
    return level0_->GetDesc(pDesc);
}

HRESULT D3D9Texture::GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel)
{
    if (!ppSurfaceLevel)
        return D3DERR_INVALIDCALL;
    if (Level != 0) {
        *ppSurfaceLevel = nullptr;
        return D3DERR_INVALIDCALL;
    }
    // The reference goes to the texture, which is where the surface's own AddRef and Release also
    // lead, so the caller may release it through the surface.
    AddRef();
    *ppSurfaceLevel = level0_.get();
    return D3D_OK;
}

HRESULT D3D9Texture::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags)
{
    if (Level != 0)
        return D3DERR_INVALIDCALL;
    return level0_->LockRect(pLockedRect, pRect, Flags);
}

HRESULT D3D9Texture::UnlockRect(UINT Level)
{
    if (Level != 0)
        return D3DERR_INVALIDCALL;
    return level0_->UnlockRect();
}
