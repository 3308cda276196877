#pragma once
// The part of IDirect3DDevice9 both backends share: argument checks, the
// state block, bound objects, resource creation and accounting, the back
// buffer, and the vertex front end. A backend supplies presentation,
// clearing, drawing and read-back, and may observe every call.
#include <array>
#include <memory>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/D3D9DeviceState.h"
#include "platform/d3d9/D3D9Pipeline.h"
#include "platform/d3d9/D3D9Recording.h"

class D3D9Surface;
class D3D9Texture;
class D3D9VertexBuffer;
class D3D9IndexBuffer;

class D3D9Device : public IDirect3DDevice9 {
public:
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT TestCooperativeLevel() override;
    HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
        const RGNDATA* pDirtyRegion) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) override;

    HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
        IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) override;
    HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
        IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) override;
    HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
        IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) override;
    HRESULT CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
        IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) override;

    HRESULT SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) override;
    HRESULT GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) override;
    HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
        IDirect3DSurface9** ppBackBuffer) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) override;

    HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* pViewport) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override;
    HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override;
    HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) override;
    HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override;
    HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) override;
    HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override;
    HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) override;

    HRESULT SetFVF(DWORD FVF) override;
    HRESULT GetFVF(DWORD* pFVF) override;
    HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
        UINT Stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount, const void* pVertexStreamZeroData,
        UINT VertexStreamZeroStride) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
        UINT NumVertices, UINT startIndex, UINT primCount) override;

    // ---- layer side
    const D3D9DeviceState& State() const { return state_; }
    D3D9Texture* BoundTexture(DWORD stage) const { return stage < textures_.size() ? textures_[stage] : nullptr; }
    D3D9Surface& CurrentRenderTarget() const { return *renderTarget_; }
    D3D9Surface& BackBufferSurface() const { return *backBuffer_; }
    const D3DPRESENT_PARAMETERS& Parameters() const { return pp_; }
    UINT LiveResourceCount(D3DPOOL pool) const { return pool < live_.size() ? live_[pool] : 0; }
    // Reads a render target (or the back buffer) as 0xAARRGGBB, rows down.
    bool ReadSurface(D3D9Surface& surface, std::vector<uint32_t>& out) { return DoReadSurface(surface, out); }

    // Called by resources.
    void ResourceCreated(D3DPOOL pool);
    // Unbinds the resource wherever the device still uses it, then drops
    // the resource's reference to the device (which may delete it: call
    // last).
    void ResourceDestroyed(const IUnknown* resource, D3DPOOL pool);
    // A surface is going away: a render target falls back to the back
    // buffer (called from the surface's destructor).
    void SurfaceDestroyed(D3D9Surface* surface);
    bool SurfaceLockable(const D3D9Surface& surface) const;
    // A surface is locked for writing (called by the surface).
    void SurfaceLocked(D3D9Surface& surface) { OnSurfaceLocked(surface); }

protected:
    explicit D3D9Device(const D3DPRESENT_PARAMETERS& pp);
    ~D3D9Device() override;
    D3D9Device(const D3D9Device&) = delete;
    D3D9Device& operator=(const D3D9Device&) = delete;

    // Sizes the back buffer and sets the default state (construction, Reset).
    void ApplyParameters(const D3DPRESENT_PARAMETERS& pp);

    // Backend hooks.
    virtual HRESULT DoTestCooperativeLevel() { return D3D_OK; }
    // A Reset that passed the common checks; the back buffer is resized and
    // the state reset afterwards when this succeeds.
    virtual HRESULT DoReset(D3DPRESENT_PARAMETERS& pp) = 0;
    virtual void AfterReset() {}
    virtual HRESULT DoPresent() = 0;
    // rect: the area to clear on the current render target (inside it).
    virtual void DoClear(const RECT& rect, DWORD flags, D3DCOLOR color, DWORD stencil) = 0;
    virtual void DoDraw(const D3D9DrawBatch& batch) = 0;
    virtual bool DoReadSurface(D3D9Surface& surface, std::vector<uint32_t>& out) = 0;
    virtual void OnSurfaceDestroyed(D3D9Surface*) {}
    // A surface is locked for writing: its pixels change once it is unlocked.
    virtual void OnSurfaceLocked(D3D9Surface&) {}
    virtual void OnRenderTargetChanged() {}
    // Observation of every call (the recording device keeps them).
    virtual void Record(D3D9Call, std::array<DWORD, 5>, HRESULT) {}
    virtual bool RecordsDraws() const { return false; }
    virtual void RecordDraw(D3D9RecordedDraw&&, HRESULT) {}

    D3D9DeviceState state_;
    D3DPRESENT_PARAMETERS pp_{};

private:
    void ForgetResource(const IUnknown* resource);
    HRESULT Draw(D3DPRIMITIVETYPE type, UINT primitiveCount, DWORD fvf, std::vector<D3D9RecordedVertex>&& stream,
        D3D9RecordedDraw* record);
    void FillRecord(D3D9RecordedDraw& r) const;

    ULONG refs_ = 1;
    std::unique_ptr<D3D9Surface> backBuffer_;
    D3D9Surface* renderTarget_ = nullptr; // the back buffer or a referenced level surface
    std::array<D3D9Texture*, D3D9_MAX_TEXTURE_STAGES> textures_{};
    D3D9VertexBuffer* stream0_ = nullptr;
    UINT stream0Offset_ = 0, stream0Stride_ = 0;
    D3D9IndexBuffer* indices_ = nullptr;
    std::array<UINT, 4> live_{};
    bool inScene_ = false;
    D3D9DrawBatch batch_;
};
