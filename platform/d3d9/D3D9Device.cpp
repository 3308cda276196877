/*
 * Implements the device calls over a software state block, state_. Most calls check their
 * arguments, pass the work to Do* and On* hooks, and log the call through Record with up to five
 * DWORD arguments and the result. Resources report their creation and destruction through
 * ResourceCreated and ResourceDestroyed. Each one then holds a device reference and is counted per
 * pool, and Reset needs the default-pool count to be zero. Draws decode vertices from caller
 * memory or from stream 0 through the index buffer. D3D9Pipeline::Assemble turns them into batch_
 * for DoDraw, and a snapshot of the state is recorded too when RecordsDraws() is true.
 */
#include "platform/d3d9/D3D9Device.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d9/D3D9IndexBuffer.h"
#include "platform/d3d9/D3D9Surface.h"
#include "platform/d3d9/D3D9Texture.h"
#include "platform/d3d9/D3D9VertexBuffer.h"

namespace {

// Reported as the primitive cap in GetDeviceCaps and enforced by both draw calls.
constexpr UINT kMaxPrimitiveCount = 0xfffff;
// Upper bound, 64 MiB, on the length of vertex and index buffers.
constexpr UINT kMaxBufferBytes = 64u * 1024u * 1024u;

// Only these two 32-bit formats are accepted for textures and offscreen plain surfaces.
bool TextureFormatSupported(D3DFORMAT f)
{
    return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8;
}

// Records keep only whether a pointer argument was given (1) or null (0), never its value.
DWORD Flag(const void* p)
{
    return p ? 1u : 0u;
}

} // namespace

D3D9Device::D3D9Device(const D3DPRESENT_PARAMETERS& pp)
{
    ApplyParameters(pp);
}

D3D9Device::~D3D9Device()
{
    // Resources keep the device alive, so none are left here; the back
    // buffer goes with the device.
    renderTarget_ = nullptr;
    backBuffer_.reset();
}

// Runs from the constructor and after every successful Reset. It fills in defaults and creates or
// resizes the back buffer, then makes the back buffer the render target. It also unbinds textures,
// stream 0 and indices, ends any open scene and restores default states.
void D3D9Device::ApplyParameters(const D3DPRESENT_PARAMETERS& pp)
{
    pp_ = pp;
    if (pp_.BackBufferCount == 0)
        pp_.BackBufferCount = 1;
    if (pp_.BackBufferFormat == D3DFMT_UNKNOWN)
        pp_.BackBufferFormat = D3DFMT_X8R8G8B8;
    // The back buffer is created once and later resized in place, so the same object is handed out
    // across resets.
    if (!backBuffer_)
        backBuffer_ = std::make_unique<D3D9Surface>(this, D3D9Surface::Kind::BackBuffer, this, pp_.BackBufferWidth,
            pp_.BackBufferHeight, pp_.BackBufferFormat, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    else
        backBuffer_->Resize(pp_.BackBufferWidth, pp_.BackBufferHeight, pp_.BackBufferFormat);
    renderTarget_ = backBuffer_.get();
    textures_.fill(nullptr);
    stream0_ = nullptr;
    stream0Offset_ = stream0Stride_ = 0;
    indices_ = nullptr;
    inScene_ = false;
    // The defaults depend on whether an automatic depth-stencil exists and on the back-buffer
    // size.
    state_.SetDefaults(pp_.EnableAutoDepthStencil != FALSE, pp_.BackBufferWidth, pp_.BackBufferHeight);
}

ULONG D3D9Device::AddRef()
{
    return ++refs_;
}

ULONG D3D9Device::Release()
{
    // The count goes to a local first because delete this frees the member.
    const ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

// Each resource holds one device reference. A pool outside live_ is not counted but still takes
// the reference.
void D3D9Device::ResourceCreated(D3DPOOL pool)
{
    if (pool < live_.size())
        ++live_[pool];
    AddRef();
}

void D3D9Device::ResourceDestroyed(const IUnknown* resource, D3DPOOL pool)
{
    // Unbinding comes first so no slot points at a dying resource. Release comes last because it
    // may delete the device.
    ForgetResource(resource);
    // The per-pool count never drops below zero.
    if (pool < live_.size() && live_[pool] > 0)
        --live_[pool];
    Release();
}

bool D3D9Device::SurfaceLockable(const D3D9Surface& surface) const
{
    // Render targets in the default pool are not lockable in Direct3D 9;
    // their pixels are read with GetRenderTargetData.
    return !(surface.IsRenderTarget() && surface.Pool() == D3DPOOL_DEFAULT);
}

// ------------------------------------------------------------------ frame

HRESULT D3D9Device::TestCooperativeLevel()
{
    const HRESULT hr = DoTestCooperativeLevel();
    Record(D3D9Call::TestCooperativeLevel, {}, hr);
    return hr;
}

HRESULT D3D9Device::GetDeviceCaps(D3DCAPS9* pCaps)
{
    if (!pCaps)
        return D3DERR_INVALIDCALL;
    *pCaps = D3DCAPS9{};
    // Every field not set here reads as zero.
    pCaps->DeviceType = D3DDEVTYPE_HAL;
    pCaps->AdapterOrdinal = 0;
    pCaps->MaxTextureWidth = D3D9_MAX_TEXTURE_SIZE;
    pCaps->MaxTextureHeight = D3D9_MAX_TEXTURE_SIZE;
    pCaps->MaxTextureBlendStages = D3D9_MAX_TEXTURE_STAGES;
    pCaps->MaxSimultaneousTextures = D3D9_MAX_TEXTURE_STAGES;
    pCaps->MaxPrimitiveCount = kMaxPrimitiveCount;
    pCaps->MaxVertexIndex = 0xffffff;
    pCaps->MaxStreams = 1;
    return D3D_OK;
}

HRESULT D3D9Device::Reset(D3DPRESENT_PARAMETERS* pp)
{
    HRESULT hr = D3D_OK;
    // Checks run in order, and DoReset is reached only when all pass.
    if (!pp)
        hr = D3DERR_INVALIDCALL;
    else if (live_[D3DPOOL_DEFAULT] != 0)
        hr = D3DERR_INVALIDCALL; // every default-pool resource must be released first
    else if (pp->BackBufferWidth > D3D9_MAX_TEXTURE_SIZE || pp->BackBufferHeight > D3D9_MAX_TEXTURE_SIZE)
        hr = D3DERR_INVALIDCALL;
    else
        hr = DoReset(*pp);
    if (SUCCEEDED(hr)) {
        // The new parameters and back buffer are in place before the AfterReset hook runs.
        ApplyParameters(*pp);
        AfterReset();
    }
    // A null pp is recorded as zeros.
    Record(D3D9Call::Reset,
        {pp ? pp->BackBufferWidth : 0, pp ? pp->BackBufferHeight : 0, pp ? static_cast<DWORD>(pp->Windowed) : 0, 0, 0},
        hr);
    return hr;
}

HRESULT D3D9Device::Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
    const RGNDATA* pDirtyRegion)
{
    // Presenting inside a scene is refused. The rectangles, window and region are not used and are
    // only logged as 0 or 1 flags.
    HRESULT hr;
    if (inScene_)
        hr = D3DERR_INVALIDCALL;
    else
        hr = DoPresent();
    Record(D3D9Call::Present, {Flag(pSourceRect), Flag(pDestRect), Flag(hDestWindowOverride), Flag(pDirtyRegion), 0},
        hr);
    return hr;
}

HRESULT D3D9Device::BeginScene()
{
    const HRESULT hr = inScene_ ? D3DERR_INVALIDCALL : D3D_OK;
    // The flag is set even when the call is refused, so a nested BeginScene leaves the scene open.
    inScene_ = true;
    Record(D3D9Call::BeginScene, {}, hr);
    return hr;
}

HRESULT D3D9Device::EndScene()
{
    const HRESULT hr = inScene_ ? D3D_OK : D3DERR_INVALIDCALL;
    // Always leaves the scene, whether or not one was open.
    inScene_ = false;
    Record(D3D9Call::EndScene, {}, hr);
    return hr;
}

HRESULT D3D9Device::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float, DWORD Stencil)
{
    HRESULT hr = D3D_OK;
    const DWORD known = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    // Flags must be nonzero and contain only the three known bits, and depth or stencil clears
    // need an automatic depth-stencil. The depth value is ignored.
    if ((Flags & ~known) != 0 || Flags == 0)
        hr = D3DERR_INVALIDCALL;
    else if ((Flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !pp_.EnableAutoDepthStencil)
        hr = D3DERR_INVALIDCALL;
    else if (Count != 0 && !pRects)
        hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr)) {
        // Clear touches the viewport only (and, given rectangles, their
        // intersection with it).
        const D3DVIEWPORT9& vp = state_.viewport;
        const RECT view{static_cast<LONG>(vp.X), static_cast<LONG>(vp.Y), static_cast<LONG>(vp.X + vp.Width),
            static_cast<LONG>(vp.Y + vp.Height)};
        // Each rectangle is cut to the viewport and then to the render target. With an 800x600
        // viewport at 0,0, {-10,50,900,100} becomes {0,50,800,100}. Empty results are skipped, and
        // only the low 8 bits of the stencil value are used.
        auto clearRect = [&](RECT r) {
            r.left = std::max(r.left, view.left);
            r.top = std::max(r.top, view.top);
            r.right = std::min(r.right, view.right);
            r.bottom = std::min(r.bottom, view.bottom);
            r.right = std::min<LONG>(r.right, static_cast<LONG>(renderTarget_->Width()));
            r.bottom = std::min<LONG>(r.bottom, static_cast<LONG>(renderTarget_->Height()));
            if (r.left < r.right && r.top < r.bottom)
                DoClear(r, Flags, Color, Stencil & 0xff);
        };
        // With no rectangles, the whole viewport is cleared.
        if (Count == 0)
            clearRect(view);
        else
            for (DWORD i = 0; i < Count; ++i)
                clearRect(RECT{pRects[i].x1, pRects[i].y1, pRects[i].x2, pRects[i].y2});
    }
    Record(D3D9Call::Clear, {Flags, Color, Stencil, Count, 0}, hr);
    return hr;
}

// -------------------------------------------------------------- resources

HRESULT D3D9Device::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
    IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle)
{
    HRESULT hr = D3D_OK;
    // Shared handles are refused. Render-target usage needs the default pool, and dynamic usage
    // may not use the managed pool. Levels is not checked. On failure, a given output pointer is
    // set to null.
    if (!ppTexture || pSharedHandle)
        hr = D3DERR_INVALIDCALL;
    else if (Width == 0 || Height == 0 || Width > D3D9_MAX_TEXTURE_SIZE || Height > D3D9_MAX_TEXTURE_SIZE)
        hr = D3DERR_INVALIDCALL;
    else if (!TextureFormatSupported(Format) || Pool > D3DPOOL_SCRATCH)
        hr = D3DERR_INVALIDCALL;
    else if ((Usage & D3DUSAGE_RENDERTARGET) && Pool != D3DPOOL_DEFAULT)
        hr = D3DERR_INVALIDCALL;
    else if ((Usage & D3DUSAGE_DYNAMIC) && Pool == D3DPOOL_MANAGED)
        hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr))
        *ppTexture = new D3D9Texture(this, Width, Height, Usage, Format, Pool);
    else if (ppTexture)
        *ppTexture = nullptr;
    Record(D3D9Call::CreateTexture, {Width, Height, Usage, static_cast<DWORD>(Format), static_cast<DWORD>(Pool)}, hr);
    (void)Levels;
    return hr;
}

HRESULT D3D9Device::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
    IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle)
{
    HRESULT hr = D3D_OK;
    // Length must be from 1 byte to kMaxBufferBytes.
    if (!ppVertexBuffer || pSharedHandle || Length == 0 || Length > kMaxBufferBytes || Pool > D3DPOOL_SCRATCH)
        hr = D3DERR_INVALIDCALL;
    else if ((Usage & D3DUSAGE_DYNAMIC) && Pool == D3DPOOL_MANAGED)
        hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr))
        *ppVertexBuffer = new D3D9VertexBuffer(this, Length, Usage, FVF, Pool);
    else if (ppVertexBuffer)
        *ppVertexBuffer = nullptr;
    Record(D3D9Call::CreateVertexBuffer, {Length, Usage, FVF, static_cast<DWORD>(Pool), 0}, hr);
    return hr;
}

HRESULT D3D9Device::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
    IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle)
{
    HRESULT hr = D3D_OK;
    if (!ppIndexBuffer || pSharedHandle || Length == 0 || Length > kMaxBufferBytes || Pool > D3DPOOL_SCRATCH)
        hr = D3DERR_INVALIDCALL;
    else if (Format != D3DFMT_INDEX16 && Format != D3DFMT_INDEX32)
        hr = D3DERR_INVALIDCALL;
    else if ((Usage & D3DUSAGE_DYNAMIC) && Pool == D3DPOOL_MANAGED)
        hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr))
        *ppIndexBuffer = new D3D9IndexBuffer(this, Length, Usage, Format, Pool);
    else if (ppIndexBuffer)
        *ppIndexBuffer = nullptr;
    Record(D3D9Call::CreateIndexBuffer, {Length, Usage, static_cast<DWORD>(Format), static_cast<DWORD>(Pool), 0}, hr);
    return hr;
}

HRESULT D3D9Device::CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
    IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle)
{
    HRESULT hr = D3D_OK;
    if (!ppSurface || pSharedHandle)
        hr = D3DERR_INVALIDCALL;
    else if (Width == 0 || Height == 0 || Width > D3D9_MAX_TEXTURE_SIZE || Height > D3D9_MAX_TEXTURE_SIZE)
        hr = D3DERR_INVALIDCALL;
    else if (!TextureFormatSupported(Format) || Pool == D3DPOOL_MANAGED || Pool > D3DPOOL_SCRATCH)
        hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr))
        *ppSurface = new D3D9Surface(this, D3D9Surface::Kind::Plain, nullptr, Width, Height, Format, 0, Pool);
    else if (ppSurface)
        *ppSurface = nullptr;
    Record(D3D9Call::CreateOffscreenPlainSurface,
        {Width, Height, static_cast<DWORD>(Format), static_cast<DWORD>(Pool), 0}, hr);
    return hr;
}

// ---------------------------------------------------------- render target

HRESULT D3D9Device::SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget)
{
    HRESULT hr = D3D_OK;
    auto* surface = dynamic_cast<D3D9Surface*>(pRenderTarget);
    // The dynamic_cast refuses surfaces of other types. The surface must also belong to this
    // device and be a render target, and only slot 0 exists.
    if (RenderTargetIndex != 0 || !surface || surface->Device() != this || !surface->IsRenderTarget())
        hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr)) {
        renderTarget_ = surface;
        // A new render target resets the viewport to the whole target.
        state_.viewport = D3DVIEWPORT9{0, 0, surface->Width(), surface->Height(), 0.0f, 1.0f};
        // The viewport is reset before the hook runs, so the hook sees the full-target viewport.
        OnRenderTargetChanged();
    }
    Record(D3D9Call::SetRenderTarget,
        {RenderTargetIndex, Flag(pRenderTarget), surface ? surface->Width() : 0, surface ? surface->Height() : 0, 0},
        hr);
    return hr;
}

HRESULT D3D9Device::GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget)
{
    HRESULT hr = D3D_OK;
    if (!ppRenderTarget)
        hr = D3DERR_INVALIDCALL;
    else if (RenderTargetIndex != 0) {
        *ppRenderTarget = nullptr;
        // Slots other than 0 report not found and clear the output.
        hr = D3DERR_NOTFOUND;
    } else {
        // The caller gets its own reference and must release it.
        renderTarget_->AddRef();
        *ppRenderTarget = renderTarget_;
    }
    Record(D3D9Call::GetRenderTarget, {RenderTargetIndex, 0, 0, 0, 0}, hr);
    return hr;
}

HRESULT D3D9Device::GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE, IDirect3DSurface9** pp)
{
    if (!pp)
        return D3DERR_INVALIDCALL;
    // Only swap chain 0, back buffer 0 exists. The buffer type is ignored, and the call is not
    // recorded.
    if (iSwapChain != 0 || iBackBuffer != 0) {
        *pp = nullptr;
        return D3DERR_INVALIDCALL;
    }
    backBuffer_->AddRef();
    *pp = backBuffer_.get();
    return D3D_OK;
}

HRESULT D3D9Device::GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface)
{
    auto* src = dynamic_cast<D3D9Surface*>(pRenderTarget);
    auto* dst = dynamic_cast<D3D9Surface*>(pDestSurface);
    if (!src || !dst || src->Device() != this || dst->Device() != this || !src->IsRenderTarget())
        return D3DERR_INVALIDCALL;
    // The destination must be in system memory, match the source size and not be locked.
    if (dst->Pool() != D3DPOOL_SYSTEMMEM || dst->Width() != src->Width() || dst->Height() != src->Height()
        || dst->IsLocked())
        return D3DERR_INVALIDCALL;
    std::vector<uint32_t> pixels;
    // The pixels are read into a new vector whose size must equal the destination's existing pixel
    // count, and are then moved in.
    if (!DoReadSurface(*src, pixels) || pixels.size() != dst->Pixels().size())
        return D3DERR_DRIVERINTERNALERROR;
    dst->Pixels() = std::move(pixels);
    dst->Touch();
    return D3D_OK;
}

// ------------------------------------------------------------------ state

HRESULT D3D9Device::SetViewport(const D3DVIEWPORT9* vp)
{
    HRESULT hr = D3D_OK;
    if (!vp)
        hr = D3DERR_INVALIDCALL;
    else if (static_cast<uint64_t>(vp->X) + vp->Width > renderTarget_->Width()
        || static_cast<uint64_t>(vp->Y) + vp->Height > renderTarget_->Height() || vp->Width == 0 || vp->Height == 0)
        hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr))
        state_.viewport = *vp;
    Record(D3D9Call::SetViewport, {vp ? vp->X : 0, vp ? vp->Y : 0, vp ? vp->Width : 0, vp ? vp->Height : 0, 0}, hr);
    return hr;
}

HRESULT D3D9Device::GetViewport(D3DVIEWPORT9* pViewport)
{
    if (!pViewport)
        return D3DERR_INVALIDCALL;
    *pViewport = state_.viewport;
    return D3D_OK;
}

HRESULT D3D9Device::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix)
{
    HRESULT hr = D3D_OK;
    D3DMATRIX* target = nullptr;
    switch (State) {
    case D3DTS_WORLD:
        target = &state_.world;
        break;
    case D3DTS_VIEW:
        target = &state_.view;
        break;
    case D3DTS_PROJECTION:
        target = &state_.projection;
        break;
    default:
        break;
    }
    // A null matrix is refused for any transform type.
    if (!pMatrix)
        hr = D3DERR_INVALIDCALL;
    else if (target)
        *target = *pMatrix; // other transforms (texture matrices) are accepted and unused
    Record(D3D9Call::SetTransform, {static_cast<DWORD>(State), 0, 0, 0, 0}, hr);
    return hr;
}

HRESULT D3D9Device::GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix)
{
    if (!pMatrix)
        return D3DERR_INVALIDCALL;
    switch (State) {
    case D3DTS_WORLD:
        *pMatrix = state_.world;
        return D3D_OK;
    case D3DTS_VIEW:
        *pMatrix = state_.view;
        return D3D_OK;
    case D3DTS_PROJECTION:
        *pMatrix = state_.projection;
        return D3D_OK;
    default:
        *pMatrix = D3D9DeviceState::Identity();
        return D3D_OK;
    }
}

HRESULT D3D9Device::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value)
{
    HRESULT hr = D3D_OK;
    if (State >= D3D9_RENDERSTATE_COUNT)
        hr = D3DERR_INVALIDCALL;
    else
        state_.renderStates[State] = Value;
    Record(D3D9Call::SetRenderState, {static_cast<DWORD>(State), Value, 0, 0, 0}, hr);
    return hr;
}

HRESULT D3D9Device::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue)
{
    if (!pValue || State >= D3D9_RENDERSTATE_COUNT)
        return D3DERR_INVALIDCALL;
    *pValue = state_.renderStates[State];
    return D3D_OK;
}

HRESULT D3D9Device::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture)
{
    HRESULT hr = D3D_OK;
    auto* texture = dynamic_cast<D3D9Texture*>(pTexture);
    // A null texture unbinds the stage. A texture of another type is refused.
    if (Stage >= D3D9_MAX_TEXTURE_STAGES || (pTexture && !texture))
        hr = D3DERR_INVALIDCALL;
    else
        textures_[Stage] = texture;
    Record(D3D9Call::SetTexture, {Stage, Flag(pTexture), 0, 0, 0}, hr);
    return hr;
}

HRESULT D3D9Device::GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture)
{
    if (!ppTexture || Stage >= D3D9_MAX_TEXTURE_STAGES)
        return D3DERR_INVALIDCALL;
    *ppTexture = textures_[Stage];
    // A bound texture is returned with an added reference.
    if (*ppTexture)
        (*ppTexture)->AddRef();
    return D3D_OK;
}

HRESULT D3D9Device::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value)
{
    HRESULT hr = D3D_OK;
    if (Stage >= D3D9_MAX_TEXTURE_STAGES || Type >= D3D9_TEXTURESTAGESTATE_COUNT)
        hr = D3DERR_INVALIDCALL;
    else
        state_.stageStates[Stage][Type] = Value;
    Record(D3D9Call::SetTextureStageState, {Stage, static_cast<DWORD>(Type), Value, 0, 0}, hr);
    return hr;
}

HRESULT D3D9Device::GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue)
{
    if (!pValue || Stage >= D3D9_MAX_TEXTURE_STAGES || Type >= D3D9_TEXTURESTAGESTATE_COUNT)
        return D3DERR_INVALIDCALL;
    *pValue = state_.stageStates[Stage][Type];
    return D3D_OK;
}

HRESULT D3D9Device::SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value)
{
    HRESULT hr = D3D_OK;
    if (Sampler >= D3D9_MAX_TEXTURE_STAGES || Type >= D3D9_SAMPLERSTATE_COUNT)
        hr = D3DERR_INVALIDCALL;
    else
        state_.samplerStates[Sampler][Type] = Value;
    Record(D3D9Call::SetSamplerState, {Sampler, static_cast<DWORD>(Type), Value, 0, 0}, hr);
    return hr;
}

HRESULT D3D9Device::GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue)
{
    if (!pValue || Sampler >= D3D9_MAX_TEXTURE_STAGES || Type >= D3D9_SAMPLERSTATE_COUNT)
        return D3DERR_INVALIDCALL;
    *pValue = state_.samplerStates[Sampler][Type];
    return D3D_OK;
}

HRESULT D3D9Device::SetFVF(DWORD FVF)
{
    // Any value is accepted here. An unusable FVF is refused at draw time, when VertexSize returns
    // 0.
    state_.fvf = FVF;
    Record(D3D9Call::SetFVF, {FVF, 0, 0, 0, 0}, D3D_OK);
    return D3D_OK;
}

HRESULT D3D9Device::GetFVF(DWORD* pFVF)
{
    if (!pFVF)
        return D3DERR_INVALIDCALL;
    *pFVF = state_.fvf;
    return D3D_OK;
}

HRESULT D3D9Device::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
    UINT Stride)
{
    HRESULT hr = D3D_OK;
    auto* vb = dynamic_cast<D3D9VertexBuffer*>(pStreamData);
    // Only stream 0 is supported, and a null buffer unbinds it. The offset and stride are checked
    // only when drawing.
    if (StreamNumber != 0 || (pStreamData && !vb))
        hr = D3DERR_INVALIDCALL;
    else {
        stream0_ = vb;
        stream0Offset_ = OffsetInBytes;
        stream0Stride_ = Stride;
    }
    Record(D3D9Call::SetStreamSource, {StreamNumber, Flag(pStreamData), OffsetInBytes, Stride, 0}, hr);
    return hr;
}

HRESULT D3D9Device::SetIndices(IDirect3DIndexBuffer9* pIndexData)
{
    HRESULT hr = D3D_OK;
    auto* ib = dynamic_cast<D3D9IndexBuffer*>(pIndexData);
    if (pIndexData && !ib)
        hr = D3DERR_INVALIDCALL;
    else
        indices_ = ib;
    Record(D3D9Call::SetIndices, {Flag(pIndexData), 0, 0, 0, 0}, hr);
    return hr;
}

void D3D9Device::ForgetResource(const IUnknown* resource)
{
    // Clears every binding that refers to the resource, compared as IUnknown pointers.
    for (auto& t : textures_)
        if (t && static_cast<const IUnknown*>(t) == resource)
            t = nullptr;
    if (stream0_ && static_cast<const IUnknown*>(stream0_) == resource)
        stream0_ = nullptr;
    if (indices_ && static_cast<const IUnknown*>(indices_) == resource)
        indices_ = nullptr;
}

void D3D9Device::SurfaceDestroyed(D3D9Surface* surface)
{
    // When a render target other than the back buffer is destroyed while bound, drawing falls back
    // to the back buffer with a full viewport. The back buffer itself is never replaced this way.
    if (renderTarget_ == surface && surface != backBuffer_.get()) {
        renderTarget_ = backBuffer_.get();
        state_.viewport = D3DVIEWPORT9{0, 0, backBuffer_->Width(), backBuffer_->Height(), 0.0f, 1.0f};
        OnRenderTargetChanged();
    }
    OnSurfaceDestroyed(surface);
}

// ------------------------------------------------------------------- draws

void D3D9Device::FillRecord(D3D9RecordedDraw& r) const
{
    // Snapshots the state for a draw record, with only the first two texture stages and samplers.
    // The caller fills in the draw-specific fields and the vertices.
    r.fvf = state_.fvf;
    r.textures[0] = textures_[0];
    r.textures[1] = textures_[1];
    r.renderTarget = renderTarget_;
    r.renderStates = state_.renderStates;
    r.stageStates[0] = state_.stageStates[0];
    r.stageStates[1] = state_.stageStates[1];
    r.samplerStates[0] = state_.samplerStates[0];
    r.samplerStates[1] = state_.samplerStates[1];
    r.world = state_.world;
    r.view = state_.view;
    r.projection = state_.projection;
    r.viewport = state_.viewport;
}

HRESULT D3D9Device::Draw(D3DPRIMITIVETYPE type, UINT primitiveCount, DWORD fvf,
    std::vector<D3D9RecordedVertex>&& stream, D3D9RecordedDraw* record)
{
    // batch_ is a reused member that Assemble refills. The stream is moved into the record only
    // after Assemble has read it, and a draw that assembles to nothing skips DoDraw.
    D3D9Pipeline::Assemble(state_, type, primitiveCount, fvf, stream, batch_);
    if (!batch_.vertices.empty())
        DoDraw(batch_);
    if (record) {
        record->vertices = std::move(stream);
        RecordDraw(std::move(*record), D3D_OK);
    }
    return D3D_OK;
}

HRESULT D3D9Device::DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
    const void* pVertexStreamZeroData, UINT VertexStreamZeroStride)
{
    const DWORD fvf = state_.fvf;
    const UINT size = D3D9Pipeline::VertexSize(fvf);
    const UINT count = D3D9Pipeline::VertexCount(PrimitiveType, PrimitiveCount);
    HRESULT hr = D3D_OK;
    // Draws need an open scene, caller data, a usable FVF, a stride at least one vertex long and a
    // primitive count in range. Refused calls are logged and return at once.
    if (!inScene_ || !pVertexStreamZeroData || size == 0 || VertexStreamZeroStride < size || count == 0
        || PrimitiveCount == 0 || PrimitiveCount > kMaxPrimitiveCount)
        hr = D3DERR_INVALIDCALL;
    if (FAILED(hr)) {
        Record(D3D9Call::DrawPrimitiveUP,
            {static_cast<DWORD>(PrimitiveType), PrimitiveCount, VertexStreamZeroStride, 0, 0}, hr);
        return hr;
    }
    std::vector<D3D9RecordedVertex> stream(count);
    const BYTE* bytes = static_cast<const BYTE*>(pVertexStreamZeroData);
    for (UINT i = 0; i < count; ++i)
        stream[i] = D3D9Pipeline::Decode(fvf, bytes + static_cast<size_t>(i) * VertexStreamZeroStride);

    D3D9RecordedDraw record;
    D3D9RecordedDraw* rec = nullptr;
    if (RecordsDraws()) {
        FillRecord(record);
        record.type = PrimitiveType;
        record.primitiveCount = PrimitiveCount;
        rec = &record;
    }
    // The call is logged before the draw, so its call record comes before the draw record.
    Record(D3D9Call::DrawPrimitiveUP, {static_cast<DWORD>(PrimitiveType), PrimitiveCount, VertexStreamZeroStride, 0, 0},
        hr);
    return Draw(PrimitiveType, PrimitiveCount, fvf, std::move(stream), rec);
}

HRESULT D3D9Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
    UINT NumVertices, UINT startIndex, UINT primCount)
{
    const DWORD fvf = state_.fvf;
    const UINT size = D3D9Pipeline::VertexSize(fvf);
    const UINT count = D3D9Pipeline::VertexCount(PrimitiveType, primCount);
    const std::array<DWORD, 5> args{static_cast<DWORD>(PrimitiveType), static_cast<DWORD>(BaseVertexIndex), NumVertices,
        startIndex, primCount};
    HRESULT hr = D3D_OK;
    if (!inScene_ || !stream0_ || !indices_ || size == 0 || stream0Stride_ < size || count == 0 || primCount == 0
        || primCount > kMaxPrimitiveCount)
        hr = D3DERR_INVALIDCALL;

    // A null index buffer also yields 2 here, because the size is worked out before the error is
    // acted on.
    const UINT indexSize = indices_ && indices_->Format() == D3DFMT_INDEX32 ? 4 : 2;
    // The whole index range must fit, computed in 64 bits. For example, 6 16-bit indices from
    // index 10 need 32 bytes.
    if (SUCCEEDED(hr) && (static_cast<uint64_t>(startIndex) + count) * indexSize > indices_->Bytes().size())
        hr = D3DERR_INVALIDCALL;
    std::vector<D3D9RecordedVertex> stream;
    std::vector<WORD> recordedIndices;
    if (SUCCEEDED(hr)) {
        // Every index, offset by the base vertex, must name a vertex inside
        // the buffer; a draw that reaches outside is refused as a whole.
        const auto& vb = stream0_->Bytes();
        const auto& ib = indices_->Bytes();
        stream.reserve(count);
        for (UINT i = 0; i < count && SUCCEEDED(hr); ++i) {
            uint32_t index = 0;
            // Copies indexSize bytes into a zeroed 32-bit value.
            std::memcpy(&index, ib.data() + static_cast<size_t>(startIndex + i) * indexSize, indexSize);
            recordedIndices.push_back(static_cast<WORD>(index));
            // For example, with an offset of 0, a stride of 24, a base of -2 and an index of 5,
            // this reads vertex 3 at byte 72, and 72 plus the vertex size must fit in the buffer.
            // The loop stops at the first failure.
            const int64_t vertex = static_cast<int64_t>(BaseVertexIndex) + index;
            const int64_t offset = static_cast<int64_t>(stream0Offset_) + vertex * stream0Stride_;
            if (vertex < 0 || offset + size > static_cast<int64_t>(vb.size()))
                hr = D3DERR_INVALIDCALL;
            else
                stream.push_back(D3D9Pipeline::Decode(fvf, vb.data() + offset));
        }
    }
    // Logged once, whether the draw succeeds or fails.
    Record(D3D9Call::DrawIndexedPrimitive, args, hr);
    if (FAILED(hr))
        return hr;

    D3D9RecordedDraw record;
    D3D9RecordedDraw* rec = nullptr;
    if (RecordsDraws()) {
        FillRecord(record);
        record.type = PrimitiveType;
        record.primitiveCount = primCount;
        record.indexed = true;
        record.baseVertexIndex = BaseVertexIndex;
        record.minVertexIndex = MinVertexIndex;
        record.numVertices = NumVertices;
        record.startIndex = startIndex;
        record.indices = std::move(recordedIndices);
        // The vertices from BaseVertexIndex on, up to the highest index.
        UINT highest = 0;
        for (WORD i : record.indices)
            highest = std::max<UINT>(highest, i);
        const auto& vb = stream0_->Bytes();
        // Decodes the vertices from the base vertex up to the highest index and stops quietly at
        // the first one outside the buffer.
        for (UINT i = 0; i <= highest; ++i) {
            const int64_t offset = static_cast<int64_t>(stream0Offset_)
                + (static_cast<int64_t>(BaseVertexIndex) + i) * stream0Stride_;
            if (offset < 0 || offset + size > static_cast<int64_t>(vb.size()))
                break;
            record.vertices.push_back(D3D9Pipeline::Decode(fvf, vb.data() + offset));
        }
        rec = &record;
    }
    // The assembled stream is in drawing order, so draw it as a plain list.
    D3D9Pipeline::Assemble(state_, PrimitiveType, primCount, fvf, stream, batch_);
    if (!batch_.vertices.empty())
        DoDraw(batch_);
    // The draw record follows the DoDraw call.
    if (rec)
        RecordDraw(std::move(*rec), D3D_OK);
    return D3D_OK;
}
