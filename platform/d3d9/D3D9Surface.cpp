/*
 * Surface methods: reference counting that defers to the container for level surfaces and the back
 * buffer, a description, locking of the CPU pixel copy, and resizing. The device is told of each
 * surface's destruction and of each writable lock, and plain surfaces also report their creation
 * and destruction as resources of their pool. A writable unlock calls Touch, so Version changes
 * only after a lock that could have written pixels.
 */
#include "platform/d3d9/D3D9Surface.h"

#include "platform/d3d9/D3D9Device.h"

D3D9Surface::D3D9Surface(D3D9Device* device, Kind kind, IUnknown* container, UINT width, UINT height, D3DFORMAT format,
    DWORD usage, D3DPOOL pool)
    : device_(device),
      kind_(kind),
      container_(container),
      width_(width),
      height_(height),
      format_(format),
      usage_(usage),
      pool_(pool),
      pixels_(static_cast<size_t>(width) * height, 0u)
{
    // Level surfaces and the back buffer are not counted as resources here; a texture reports
    // itself for its level.
    if (kind_ == Kind::Plain)
        device_->ResourceCreated(pool_);
}

D3D9Surface::~D3D9Surface()
{
    device_->SurfaceDestroyed(this);
    if (kind_ == Kind::Plain)
        device_->ResourceDestroyed(this, pool_);
}

ULONG D3D9Surface::AddRef()
{
    // The container's count is returned, so releasing a level or back-buffer surface never deletes
    // the surface itself.
    if (kind_ != Kind::Plain)
        return container_->AddRef();
    return ++refs_;
}

ULONG D3D9Surface::Release()
{
    if (kind_ != Kind::Plain)
        return container_->Release();
    const ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT D3D9Surface::GetDesc(D3DSURFACE_DESC* pDesc)
{
    if (!pDesc)
        return D3DERR_INVALIDCALL;
    *pDesc = D3DSURFACE_DESC{format_, D3DRTYPE_SURFACE, usage_, pool_, D3DMULTISAMPLE_NONE, 0, width_, height_};
    return D3D_OK;
}

HRESULT D3D9Surface::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags)
{
    // Only one lock at a time is allowed, and the device decides whether this surface may be
    // locked at all.
    if (!pLockedRect || locked_ || !device_->SurfaceLockable(*this))
        return D3DERR_INVALIDCALL;
    RECT r{0, 0, static_cast<LONG>(width_), static_cast<LONG>(height_)};
    if (pRect) {
        // The rectangle must be non-empty and lie inside the surface: on a 64x32 surface
        // {0,0,64,32} passes and {0,0,65,32} fails.
        if (pRect->left < 0 || pRect->top < 0 || pRect->left >= pRect->right || pRect->top >= pRect->bottom
            || pRect->right > r.right || pRect->bottom > r.bottom)
            return D3DERR_INVALIDCALL;
        r = *pRect;
    }
    locked_ = true;
    lockedReadOnly_ = (Flags & D3DLOCK_READONLY) != 0;
    if (!lockedReadOnly_)
        device_->SurfaceLocked(*this);
    // Pitch is always a whole row of 4-byte pixels, so pBits points into the full surface: with
    // left 2 and top 3 on a 64-wide surface it is pixel 3*64+2 = 194.
    pLockedRect->Pitch = static_cast<INT>(width_ * 4);
    pLockedRect->pBits = pixels_.data() + static_cast<size_t>(r.top) * width_ + static_cast<size_t>(r.left);
    return D3D_OK;
}

HRESULT D3D9Surface::UnlockRect()
{
    if (!locked_)
        return D3DERR_INVALIDCALL;
    locked_ = false;
    if (!lockedReadOnly_)
        Touch();
    return D3D_OK;
}

void D3D9Surface::Resize(UINT width, UINT height, D3DFORMAT format)
{
    width_ = width;
    height_ = height;
    format_ = format;
    pixels_.assign(static_cast<size_t>(width) * height, 0u);
    Touch();
}
