#pragma once
// A surface: a plain off-screen surface, a texture's level 0, or the back
// buffer. Pixels are kept as 0xAARRGGBB values, rows top to bottom.
// Level surfaces and the back buffer share the reference count of their
// container (the texture, the device), as in Direct3D 9.
#include <cstdint>
#include <vector>

#include "platform/d3d9/d3d9.h"

class D3D9Device;

class D3D9Surface final : public IDirect3DSurface9 {
public:
    enum class Kind { Plain, TextureLevel, BackBuffer };

    // container: the texture of a level surface, the device of the back
    // buffer, null for a plain surface (which then holds its own count and
    // a reference to the device).
    D3D9Surface(D3D9Device* device, Kind kind, IUnknown* container, UINT width, UINT height, D3DFORMAT format,
        DWORD usage, D3DPOOL pool);
    ~D3D9Surface() override;
    D3D9Surface(const D3D9Surface&) = delete;
    D3D9Surface& operator=(const D3D9Surface&) = delete;

    ULONG AddRef() override;
    ULONG Release() override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
    HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect() override;

    D3D9Device* Device() const { return device_; }
    Kind SurfaceKind() const { return kind_; }
    UINT Width() const { return width_; }
    UINT Height() const { return height_; }
    D3DFORMAT Format() const { return format_; }
    D3DPOOL Pool() const { return pool_; }
    DWORD Usage() const { return usage_; }
    bool IsRenderTarget() const { return kind_ == Kind::BackBuffer || (usage_ & D3DUSAGE_RENDERTARGET) != 0; }
    bool IsLocked() const { return locked_; }

    // The CPU copy of the pixels. For render targets of the OpenGL device
    // the GPU copy is the true one (see D3D9GLDevice).
    std::vector<uint32_t>& Pixels() { return pixels_; }
    const std::vector<uint32_t>& Pixels() const { return pixels_; }
    // Incremented whenever the CPU copy changes through a lock.
    uint64_t Version() const { return version_; }
    void Touch() { ++version_; }
    // A new size (the back buffer on Reset); contents become zero.
    void Resize(UINT width, UINT height, D3DFORMAT format);

private:
    D3D9Device* device_;
    Kind kind_;
    IUnknown* container_;
    UINT width_, height_;
    D3DFORMAT format_;
    DWORD usage_;
    D3DPOOL pool_;
    ULONG refs_ = 1;
    bool locked_ = false;
    bool lockedReadOnly_ = false;
    uint64_t version_ = 1;
    std::vector<uint32_t> pixels_;
};
