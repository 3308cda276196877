/*
 * Factory side of the Direct3D 9 layer. D3D9Direct3D reports a single adapter and a fixed
 * capability set, and CreateDevice builds one of two devices: a recording device sized from the
 * window's client area, or an OpenGL device on the SDL window behind the HWND. The free functions
 * create the factory, read back a device's back buffer, toggle precise rendering and fetch the
 * recorder. They also set or clear the simulated adapter mode, which only the recording backend
 * reads, and give each recorded call its name.
 */
#include "platform/d3d9/D3D9Direct3D.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/d3d9/D3D9GLDevice.h"
#include "platform/d3d9/D3D9Platform.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/d3d9/D3D9RecordingDevice.h"
#include "platform/d3d9/D3D9Surface.h"
#include "platform/win32/Backend.h"
#include "platform/win32/SdlWindow.h"
#include "platform/win32/windows.h"

namespace {

// The adapter mode the recording backend reports, when a test set one.
std::optional<D3DDISPLAYMODE>& SimulatedAdapterMode()
{
    // Function-local static, so one mode is shared by every factory. It is empty until
    // D3D9SetSimulatedAdapterMode fills it and empty again after D3D9ResetSimulatedAdapterMode.
    static std::optional<D3DDISPLAYMODE> mode;
    return mode;
}

D3DFORMAT FormatForDepth(int bitsPerPixel)
{
    // Only 16 bits maps to R5G6B5. Any other depth, including 24, 32 or 0, reports X8R8G8B8.
    return bitsPerPixel == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
}

} // namespace

ULONG D3D9Direct3D::Release()
{
    // The count is copied into a local first, so nothing touches a member after delete this.
    const ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT D3D9Direct3D::GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode)
{
    if (!pMode || Adapter != D3DADAPTER_DEFAULT)
        return D3DERR_INVALIDCALL;
    if (backend_ == Backend::Recording) {
        if (SimulatedAdapterMode()) {
            *pMode = *SimulatedAdapterMode();
            return D3D_OK;
        }
        // The simulated desktop's current mode.
        HDC screen = GetDC(nullptr);
        // The depth reported is bits per pixel times the number of planes, e.g. 32 x 1 gives 32
        // and so X8R8G8B8.
        const int depth = ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES);
        ReleaseDC(nullptr, screen);
        pMode->Width = static_cast<UINT>(GetSystemMetrics(SM_CXSCREEN));
        pMode->Height = static_cast<UINT>(GetSystemMetrics(SM_CYSCREEN));
        pMode->RefreshRate = 60;
        pMode->Format = FormatForDepth(depth);
        return D3D_OK;
    }
    SDL_DisplayMode mode{};
    // The mode comes from SDL's display 0. If SDL video is not initialised or the query fails, the
    // call returns NOTAVAILABLE and leaves pMode untouched.
    if ((SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) == 0 || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return D3DERR_NOTAVAILABLE;
    pMode->Width = static_cast<UINT>(mode.w);
    pMode->Height = static_cast<UINT>(mode.h);
    pMode->RefreshRate = static_cast<UINT>(mode.refresh_rate);
    pMode->Format = FormatForDepth(static_cast<int>(SDL_BITSPERPIXEL(mode.format)));
    return D3D_OK;
}

HRESULT D3D9Direct3D::GetDeviceCaps(UINT Adapter, D3DDEVTYPE, D3DCAPS9* pCaps)
{
    if (!pCaps || Adapter != D3DADAPTER_DEFAULT)
        return D3DERR_INVALIDCALL;
    *pCaps = D3DCAPS9{};
    pCaps->DeviceType = D3DDEVTYPE_HAL;
    pCaps->MaxTextureWidth = D3D9_MAX_TEXTURE_SIZE;
    pCaps->MaxTextureHeight = D3D9_MAX_TEXTURE_SIZE;
    pCaps->MaxTextureBlendStages = D3D9_MAX_TEXTURE_STAGES;
    pCaps->MaxSimultaneousTextures = D3D9_MAX_TEXTURE_STAGES;
    pCaps->MaxPrimitiveCount = 0xfffff;
    pCaps->MaxVertexIndex = 0xffffff;
    // A single stream matches the device's one bound vertex stream.
    pCaps->MaxStreams = 1;
    return D3D_OK;
}

HRESULT D3D9Direct3D::CreateDevice(UINT Adapter, D3DDEVTYPE, HWND hFocusWindow, DWORD, D3DPRESENT_PARAMETERS* pp,
    IDirect3DDevice9** ppDevice)
{
    if (!ppDevice)
        return D3DERR_INVALIDCALL;
    *ppDevice = nullptr;
    if (!pp || Adapter != D3DADAPTER_DEFAULT)
        return D3DERR_INVALIDCALL;
    // A zero size passes this check and is filled in from the window below.
    if (pp->BackBufferWidth > D3D9_MAX_TEXTURE_SIZE || pp->BackBufferHeight > D3D9_MAX_TEXTURE_SIZE)
        return D3DERR_INVALIDCALL;
    // The device window takes precedence over the focus window.
    HWND window = pp->hDeviceWindow ? pp->hDeviceWindow : hFocusWindow;
    if (backend_ == Backend::Recording) {
        D3DPRESENT_PARAMETERS params = *pp;
        // A zero size means the window's client area.
        RECT client{0, 0, 0, 0};
        if (window)
            GetClientRect(window, &client);
        if (params.BackBufferWidth == 0)
            params.BackBufferWidth = static_cast<UINT>(std::max<LONG>(client.right - client.left, 1));
        if (params.BackBufferHeight == 0)
            params.BackBufferHeight = static_cast<UINT>(std::max<LONG>(client.bottom - client.top, 1));
        *ppDevice = new D3D9RecordingDevice(params);
        *pp = params;
        return D3D_OK;
    }
    SDL_Window* sdlWindow = window ? PlatformGetSDLWindow(window) : nullptr;
    // An HWND with no SDL window behind it cannot carry a GL device.
    if (!sdlWindow)
        return D3DERR_INVALIDCALL;
    return PlatformCreateGLDevice(sdlWindow, pp, ppDevice);
}

// ---------------------------------------------------------------- entries

IDirect3D9* Direct3DCreate9(UINT SDKVersion)
{
    // A mismatched SDK version yields no factory.
    if (SDKVersion != D3D_SDK_VERSION)
        return nullptr;
    // The backend is decided once, when the factory is created.
    return new D3D9Direct3D(PlatformIsSimulated() ? D3D9Direct3D::Backend::Recording : D3D9Direct3D::Backend::OpenGL);
}

IDirect3D9* PlatformCreateDirect3D9GL()
{
    return new D3D9Direct3D(D3D9Direct3D::Backend::OpenGL);
}

IDirect3D9* PlatformCreateDirect3D9Recording()
{
    return new D3D9Direct3D(D3D9Direct3D::Backend::Recording);
}

HRESULT PlatformCreateGLDevice(SDL_Window* window, D3DPRESENT_PARAMETERS* pp, IDirect3DDevice9** ppDevice)
{
    if (!ppDevice)
        return D3DERR_INVALIDCALL;
    *ppDevice = nullptr;
    if (!window || !pp)
        return D3DERR_INVALIDCALL;
    D3D9GLDevice* device = nullptr;
    const HRESULT hr = D3D9GLDevice::Create(window, pp, &device);
    *ppDevice = device;
    return hr;
}

bool PlatformReadBackBuffer(IDirect3DDevice9* device, std::vector<uint32_t>& argb, int& width, int& height)
{
    // Any device that does not derive from D3D9Device makes this return false.
    auto* d = dynamic_cast<D3D9Device*>(device);
    if (!d)
        return false;
    D3D9Surface& back = d->BackBufferSurface();
    if (!d->ReadSurface(back, argb))
        return false;
    // width and height are written only after a successful read.
    width = static_cast<int>(back.Width());
    height = static_cast<int>(back.Height());
    return true;
}

bool PlatformSetPreciseRendering(IDirect3DDevice9* device, bool precise)
{
    // Only the GL device has precise rendering; for the recording device this returns false and
    // changes nothing.
    auto* d = dynamic_cast<D3D9GLDevice*>(device);
    if (!d)
        return false;
    d->SetPreciseEverywhere(precise);
    return true;
}

D3D9Recorder* D3D9GetRecorder(IDirect3DDevice9* device)
{
    // Yields null for any device that is not a recording device.
    return dynamic_cast<D3D9RecordingDevice*>(device);
}

void D3D9SetSimulatedAdapterMode(const D3DDISPLAYMODE& mode)
{
    SimulatedAdapterMode() = mode;
}

void D3D9ResetSimulatedAdapterMode()
{
    SimulatedAdapterMode().reset();
}

std::string D3D9CallName(D3D9Call call)
{
    switch (call) {
    case D3D9Call::TestCooperativeLevel:
        return "TestCooperativeLevel";
    case D3D9Call::Reset:
        return "Reset";
    case D3D9Call::Present:
        return "Present";
    case D3D9Call::BeginScene:
        return "BeginScene";
    case D3D9Call::EndScene:
        return "EndScene";
    case D3D9Call::Clear:
        return "Clear";
    case D3D9Call::CreateTexture:
        return "CreateTexture";
    case D3D9Call::CreateVertexBuffer:
        return "CreateVertexBuffer";
    case D3D9Call::CreateIndexBuffer:
        return "CreateIndexBuffer";
    case D3D9Call::CreateOffscreenPlainSurface:
        return "CreateOffscreenPlainSurface";
    case D3D9Call::SetRenderTarget:
        return "SetRenderTarget";
    case D3D9Call::GetRenderTarget:
        return "GetRenderTarget";
    case D3D9Call::SetViewport:
        return "SetViewport";
    case D3D9Call::SetTransform:
        return "SetTransform";
    case D3D9Call::SetRenderState:
        return "SetRenderState";
    case D3D9Call::SetTexture:
        return "SetTexture";
    case D3D9Call::SetTextureStageState:
        return "SetTextureStageState";
    case D3D9Call::SetSamplerState:
        return "SetSamplerState";
    case D3D9Call::SetFVF:
        return "SetFVF";
    case D3D9Call::SetStreamSource:
        return "SetStreamSource";
    case D3D9Call::SetIndices:
        return "SetIndices";
    case D3D9Call::DrawPrimitiveUP:
        return "DrawPrimitiveUP";
    case D3D9Call::DrawIndexedPrimitive:
        return "DrawIndexedPrimitive";
    }
    // Reached only for a value outside the enumerators handled above.
    return "?";
}
