/*
 * Owns the Direct3D 9 device, the game window and the camera, and draws everything: immediate
 * textured and coloured primitives, a batch of textured quads written into segments of a shared
 * vertex buffer, and nested clipping through the stencil buffer. Init creates the window and then
 * the device. CheckDevice handles device loss by releasing the default-pool vertex and index
 * buffers, resetting the device and rebuilding them, and listeners see each OnDeviceReset paired
 * with one OnDeviceLost. Textures are registered in a map from engine texture to managed-pool
 * device texture; entries made before the device exists are filled in when it is created. Mode and
 * fullscreen changes choose a mode, reshape the window and reset the device with the new
 * back-buffer size.
 */
#include "render/CRenderer.h"

// Included from a higher floor: the renderer owns the camera every scene is seen through.
#include "scene/CCamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/CConfigMan.h"
#include "core/CMemoryStream.h"
#include "core/CSettings.h"
#include "core/CSource.h"
#include "core/Panic.h"
#include "core/Utils.h"
#include "platform/d3dx9/d3dx9.h"
#include "render/CTexture.h"
#include "render/IRendererListener.h"

CRenderer* g_pRenderer = nullptr;

namespace {
const char* const kWindowClassName = "Holvik_Corvale";
// Windowed play always gets a 1024 x 768 client area (see ChooseMode).
constexpr u32 kWindowedWidth = 1024;
constexpr u32 kWindowedHeight = 768;
// 1.4 as a single-precision number: an aspect of exactly 1.4 counts as wide.
constexpr double kWideAspect = static_cast<double>(1.4f);
constexpr float kViewWidth = 1024.0f;
constexpr float kViewHeight = 768.0f;
constexpr u32 kQuadsPerSegment = CRenderer::VerticesPerSegment / 4;
// SegmentCount segments of VerticesPerSegment textured vertices, 24 bytes each.
constexpr u32 kVertexBufferSize = CRenderer::SegmentCount * CRenderer::VerticesPerSegment * 24;
constexpr u32 kSegmentSize = CRenderer::VerticesPerSegment * 24;
// Six 2-byte indices per quad, covering one segment only; FlushBatch reuses it for every segment
// through the base vertex index.
constexpr u32 kIndexBufferSize = kQuadsPerSegment * 6 * 2;

// The buffer sizes above assume these vertex sizes.
static_assert(sizeof(CRenderer::TexturedVertex) == 24);
static_assert(sizeof(CRenderer::ColorVertex) == 16);

bool InsideUnitRange(float v)
{
    // The slack lets rounding just past the edge count as inside: 1.00005 is inside, 1.001 is not.
    return v >= -0.0001f && v <= 1.0001f;
}

// The file source of the current profile, or null when none is current.
// PROFILES-PENDING: the profile manager has no current profile yet; until
// it has, the maximise command writes no settings.
CSource* CurrentProfileSource()
{
    return nullptr;
}

template <typename T>
void ReleaseObject(T*& object)
{
    if (object != nullptr)
        object->Release();
    // Nulling the pointer makes a second call a no-op.
    object = nullptr;
}
} // namespace

CRenderer::CRenderer()
    : m_window(std::make_unique<CGameWindow>()),
      m_camera(std::make_unique<CCamera>()),
      m_displayModes(std::make_unique<CDisplayModes>())
{
    // Every coloured draw refills this one vector; the reserve covers small shapes without
    // reallocating.
    m_scratch.reserve(20);
}

CRenderer::~CRenderer()
{
    // Listeners are not told: at shutdown they are gone already.
    m_listeners.clear();
    // The listeners are already cleared, so releasing the buffers notifies nobody.
    ReleaseBuffers();
    for (auto& entry : m_textures)
        ReleaseObject(entry.second);
    m_textures.clear();
    // The device is released before the Direct3D object that created it.
    ReleaseObject(m_device);
    ReleaseObject(m_d3d);
    m_window.reset();
    m_displayModes.reset();
}

bool CRenderer::Init()
{
    m_initialised = true;
    m_displayModes->QueryDesktop();

    // Without a config manager, default settings and an empty title are used.
    const CSettings settings = g_pConfigMan ? g_pConfigMan->GetSettings() : CSettings();
    const std::string title = g_pConfigMan ? WStringToString(g_pConfigMan->GetTitle(), AnsiCodePage()) : "";
    const CSettings defaults = g_pConfigMan ? g_pConfigMan->GetDefaultSettings() : CSettings();
    // The window's first size comes from the profile settings; CreateDevice resizes it for the
    // chosen mode.
    m_window->Create({0, 0, settings.GetXRes(), settings.GetYRes()}, {0, 0, defaults.GetXRes(), defaults.GetYRes()},
        title, kWindowClassName, WindowProc);

    const DisplayMode configured = ConfiguredMode();
    // The mode comes from the config defaults, the fullscreen flag from the profile settings.
    if (!CreateDevice(configured, settings.IsFullscreen())) {
        m_initialised = false;
        return false;
    }
    return m_initialised;
}

DisplayMode CRenderer::ConfiguredMode() const
{
    // The size asked of the display always comes from config.xml; a
    // profile's own size only sizes the first window.
    const CSettings defaults = g_pConfigMan ? g_pConfigMan->GetDefaultSettings() : CSettings();
    // Negative sizes become 0; the bit depth is the desktop's.
    return {static_cast<u32>(std::max(0, defaults.GetXRes())), static_cast<u32>(std::max(0, defaults.GetYRes())),
        m_displayModes->GetDesktopMode().bitDepth};
}

DisplayMode CRenderer::ChooseMode(const DisplayMode& requested) const
{
    if (m_fullscreen) {
        const DisplayMode& desktop = m_displayModes->GetDesktopMode();
        const double aspect = desktop.height ? static_cast<double>(desktop.width) / desktop.height : 0.0;
        // Example: a 1920 x 1080 desktop (aspect 1.78) is used as it is, and UpdateViewport
        // pillarboxes the game; a 1280 x 1024 desktop (1.25) goes to FindMode.
        if (aspect > kWideAspect)
            return desktop;
        return m_displayModes->FindMode(requested);
    }
    // Windowed mode ignores the requested size.
    return {kWindowedWidth, kWindowedHeight, m_displayModes->GetDesktopMode().bitDepth};
}

void CRenderer::FillPresentParameters()
{
    D3DDISPLAYMODE adapterMode{};
    m_d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &adapterMode);
    const CGameWindow::Rect& client = m_window->GetClientRect();
    // The back buffer matches the window's client area, with negative sizes clamped to 0, in the
    // adapter's current format.
    m_presentParameters.BackBufferWidth = static_cast<UINT>(std::max(0, client.width));
    m_presentParameters.BackBufferHeight = static_cast<UINT>(std::max(0, client.height));
    m_presentParameters.BackBufferFormat = adapterMode.Format;
    m_presentParameters.Windowed = m_fullscreen ? FALSE : TRUE;
}

bool CRenderer::CreateDevice(const DisplayMode& requested, bool fullscreen)
{
    // Stored first, because ChooseMode reads it.
    m_fullscreen = fullscreen;
    const DisplayMode mode = ChooseMode(requested);
    // The window is placed before the device exists, so FillPresentParameters reads the final
    // client size.
    PlaceWindow(mode.width, mode.height, fullscreen);
    const CGameWindow::Rect& client = m_window->GetClientRect();
    // The recorded mode is the actual client size, which can be smaller than the chosen mode once
    // PlaceWindow has shrunk the frame to fit the work area.
    m_displayModes->SetCurrentMode({static_cast<u32>(std::max(0, client.width)),
        static_cast<u32>(std::max(0, client.height)), requested.bitDepth});
    m_window->Show();

    m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (m_d3d == nullptr) {
        Panic("Error creating Direct3D object");
        return false;
    }

    // Every field not set below stays 0.
    std::memset(&m_presentParameters, 0, sizeof(m_presentParameters));
    m_presentParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_presentParameters.hDeviceWindow = m_window->GetHandle();
    m_presentParameters.EnableAutoDepthStencil = TRUE;
    // The 8 stencil bits of D24S8 hold the clip depth that PushClip counts.
    m_presentParameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    FillPresentParameters();

    IDirect3DDevice9* device = nullptr;
    const HRESULT result = m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window->GetHandle(),
        D3DCREATE_SOFTWARE_VERTEXPROCESSING, &m_presentParameters, &device);
    if (FAILED(result) || device == nullptr) {
        // On failure neither object is kept.
        ReleaseObject(device);
        ReleaseObject(m_d3d);
        Panic("Error creating Direct3D device");
        return false;
    }
    m_device = device;
    m_initialised = true;

    D3DCAPS9 caps{};
    if (SUCCEEDED(m_device->GetDeviceCaps(&caps)) && caps.MaxTextureWidth != 0 && caps.MaxTextureHeight != 0)
        m_maxTextureSize = std::min<u32>(caps.MaxTextureWidth, caps.MaxTextureHeight);

    // Textures registered before the device existed get their device
    // texture now.
    for (auto& entry : m_textures) {
        // Textures registered before the device existed hold null entries here.
        ReleaseObject(entry.second);
        entry.second = CreateDeviceTexture(entry.first);
    }

    // States first, then the buffers, whose creation tells listeners OnDeviceReset.
    SetDefaultStates();
    CreateBuffers();
    return true;
}

void CRenderer::PlaceWindow(u32 width, u32 height, bool fullscreen)
{
    if (fullscreen) {
        m_window->SetDecorated(false);
        m_window->SetPopup(true);
        // Fullscreen: a borderless popup at the origin, exactly the mode's size.
        m_window->SetWindowRect({0, 0, static_cast<i32>(width), static_cast<i32>(height)});
        return;
    }

    m_window->SetDecorated(true);
    m_window->SetPopup(false);
    // Windowed: the client area gets the mode's size; the decorated frame around it is fitted
    // below.
    m_window->SetClientRect({0, 0, static_cast<i32>(width), static_cast<i32>(height)});

    // Fit the outer frame into the work area, keeping its aspect, and
    // centre it on the screen.
    const CGameWindow::Rect& frame = m_window->GetWindowRect();
    const CDisplayModes::WorkArea& area = m_displayModes->GetWorkArea();
    i32 w = frame.width;
    i32 h = frame.height;
    const double workWidth = static_cast<float>(area.width);
    const double workHeight = static_cast<float>(area.height);
    if (w > area.width) {
        // Sizes are rounded to the nearest integer. Example: a 1040 x 807 frame in a 1366 x 728
        // work area becomes w = trunc(728 * 1040 / 807 + 0.5) = 938, h = 728, placed at (214, 0).
        h = static_cast<i32>(std::trunc(workWidth * static_cast<float>(h) / static_cast<float>(w) + 0.5));
        w = area.width;
    }
    if (h > area.height) {
        w = static_cast<i32>(std::trunc(workHeight * static_cast<float>(w) / static_cast<float>(h) + 0.5));
        h = area.height;
    }
    m_window->SetWindowRect({(area.width - w) / 2, (area.height - h) / 2, w, h});
}

void CRenderer::UpdateViewport()
{
    const DisplayMode& mode = m_displayModes->GetCurrentMode();
    const double aspect = mode.height ? static_cast<double>(mode.width) / mode.height : 0.0;
    if (aspect > kWideAspect) {
        // Wider than 1.4, the game keeps a 4:3 area centred horizontally. Example: 1920 x 1080
        // gives width trunc(1080 * 1024 / 768 + 0.5) = 1440 at x = 240.
        const u32 width = static_cast<u32>(std::trunc(mode.height * 1024.0 / 768.0 + 0.5));
        m_gameViewport = {static_cast<u32>((static_cast<i64>(mode.width) - width) / 2), 0, width, mode.height};
    } else {
        m_gameViewport = {0, 0, mode.width, mode.height};
    }
}

void CRenderer::ChangeDisplayMode(const DisplayMode& requested)
{
    if (!IsDeviceReady())
        return;

    const DisplayMode mode = ChooseMode(requested);
    PlaceWindow(mode.width, mode.height, m_fullscreen);
    m_window->Show();
    const CGameWindow::Rect& client = m_window->GetClientRect();
    m_displayModes->SetCurrentMode(
        {static_cast<u32>(std::max(0, client.width)), static_cast<u32>(std::max(0, client.height)), mode.bitDepth});

    // Direct3D requires default-pool resources to be released before Reset; ResetDevice rebuilds
    // them once the reset succeeds.
    ReleaseBuffers();
    FillPresentParameters();
    ResetDevice();
}

bool CRenderer::ResetDevice()
{
    if (FAILED(m_device->Reset(&m_presentParameters))) {
        // The device stays unusable until a reset succeeds; CheckDevice
        // tries again on the next frames.
        m_resetPending = true;
        return false;
    }
    m_resetPending = false;
    // A reset loses render states, so they are applied again before the buffers are rebuilt.
    SetDefaultStates();
    CreateBuffers();
    return true;
}

void CRenderer::SetResolution(u32 width, u32 height)
{
    const DisplayMode& current = m_displayModes->GetCurrentMode();
    if (width == current.width && height == current.height)
        return;
    ChangeDisplayMode(ConfiguredMode());
}

void CRenderer::SetFullscreen(bool fullscreen)
{
    if (fullscreen == m_fullscreen)
        return;
    // Stored before the change, because ChooseMode and PlaceWindow read it.
    m_fullscreen = fullscreen;
    ChangeDisplayMode(ConfiguredMode());
}

void CRenderer::OnMaximize()
{
    SetFullscreen(true);

    // Keep the choice in the current profile's settings.xml.
    CSource* profile = CurrentProfileSource();
    if (profile == nullptr)
        return;
    CSettings settings;
    settings.Capture();
    std::unique_ptr<CMemoryStream> stream(settings.SaveToStream());
    if (stream)
        profile->Write("", "settings.xml", stream.get());
}

bool CRenderer::CheckDevice()
{
    if (!IsDeviceReady())
        return false;

    const HRESULT state = m_device->TestCooperativeLevel();
    // Lost: the device cannot be reset yet, so the frame is skipped and the thread waits 100 ms
    // instead of spinning.
    if (state == D3DERR_DEVICELOST) {
        if (m_buffersReady)
            ReleaseBuffers();
        SleepEx(100, FALSE);
        return false;
    }
    if (state == D3DERR_DEVICENOTRESET) {
        if (m_buffersReady)
            ReleaseBuffers();
        // Ready to reset: on failure m_resetPending stays set for a later retry.
        if (!ResetDevice()) {
            SleepEx(100, FALSE);
            return false;
        }
        return true;
    }
    // Any other failure skips the frame.
    if (FAILED(state))
        return false;

    if (m_resetPending) {
        // An earlier reset failed although the device now reports itself
        // usable: its states and buffers are still to be restored.
        if (m_buffersReady)
            ReleaseBuffers();
        return ResetDevice();
    }
    // An earlier CreateBuffers may have failed; it is retried here.
    if (!m_buffersReady)
        CreateBuffers();
    return true;
}

void CRenderer::ClearFrame()
{
    if (!IsDeviceReady())
        return;
    // The full back buffer is cleared, including any pillarbox bars, to black colour and stencil
    // 0, the base clip depth; depth is not cleared.
    m_deviceViewport = {0, 0, m_presentParameters.BackBufferWidth, m_presentParameters.BackBufferHeight, 0.0f, 1.0f};
    m_device->SetViewport(&m_deviceViewport);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
    // Drawing then uses the game viewport.
    m_deviceViewport = {m_gameViewport.x, m_gameViewport.y, m_gameViewport.width, m_gameViewport.height, 0.0f, 1.0f};
    m_device->SetViewport(&m_deviceViewport);
}

void CRenderer::BeginFrame()
{
    if (IsDeviceReady())
        m_device->BeginScene();
}

void CRenderer::EndFrame()
{
    if (IsDeviceReady())
        m_device->EndScene();
}

void CRenderer::Present()
{
    if (IsDeviceReady())
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
}

void CRenderer::ReleaseBuffers()
{
    // OnDeviceLost is sent only when buffers existed, matching the one OnDeviceReset of each
    // successful CreateBuffers; a second call stays silent.
    const bool hadBuffers = m_buffersReady;
    m_buffersReady = false;
    if (hadBuffers) {
        for (IRendererListener* listener : m_listeners)
            listener->OnDeviceLost();
    }
    // A batch still being filled is unlocked and dropped.
    if (m_locked != nullptr && m_vertexBuffer != nullptr)
        m_vertexBuffer->Unlock();
    ReleaseObject(m_vertexBuffer);
    ReleaseObject(m_indexBuffer);
    m_locked = nullptr;
}

bool CRenderer::CreateBuffers()
{
    if (!IsDeviceReady())
        return false;

    // Listeners are reset before the buffers are made; the failure path below pairs this with a
    // loss.
    for (IRendererListener* listener : m_listeners)
        listener->OnDeviceReset();

    // Dynamic, write-only, default-pool vertex buffer, which is why it must go before every Reset.
    bool made = SUCCEEDED(m_device->CreateVertexBuffer(kVertexBufferSize, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                    TexturedFVF, D3DPOOL_DEFAULT, &m_vertexBuffer, nullptr))
        && m_vertexBuffer != nullptr;
    made = made
        && SUCCEEDED(m_device->CreateIndexBuffer(kIndexBufferSize, D3DUSAGE_DYNAMIC, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
            &m_indexBuffer, nullptr))
        && m_indexBuffer != nullptr;

    void* data = nullptr;
    made = made && SUCCEEDED(m_indexBuffer->Lock(0, 0, &data, 0)) && data != nullptr;
    if (made) {
        WORD* indices = static_cast<WORD*>(data);
        // Each quad q uses vertices 4q..4q+3 as triangles (0,1,2) and (0,2,3); q = 1 gives
        // 4,5,6,4,6,7.
        for (u32 q = 0; q < kQuadsPerSegment; ++q) {
            const WORD first = static_cast<WORD>(4 * q);
            indices[6 * q + 0] = first;
            indices[6 * q + 1] = static_cast<WORD>(first + 1);
            indices[6 * q + 2] = static_cast<WORD>(first + 2);
            indices[6 * q + 3] = first;
            indices[6 * q + 4] = static_cast<WORD>(first + 2);
            indices[6 * q + 5] = static_cast<WORD>(first + 3);
        }
        m_indexBuffer->Unlock();
    }
    // Nothing is locked yet; the first AddQuad locks a segment.
    m_locked = nullptr;

    if (!made) {
        // Undo the listeners' reset, so that every reset they see is
        // paired with one loss; the next frame tries again.
        ReleaseObject(m_vertexBuffer);
        ReleaseObject(m_indexBuffer);
        for (IRendererListener* listener : m_listeners)
            listener->OnDeviceLost();
        return false;
    }
    m_buffersReady = true;
    return true;
}

void CRenderer::SetDefaultStates()
{
    if (!IsDeviceReady())
        return;

    ResetClip();

    const DisplayMode& mode = m_displayModes->GetCurrentMode();
    Matrix3 projection;
    // The x axis is scaled by height / width: 0.75 for 1024 x 768, and 1 for a zero width.
    projection.m[0][0] = mode.width ? static_cast<float>(mode.height) / static_cast<float>(mode.width) : 1.0f;
    SetProjectionTransform(projection);
    SetWorldTransform(Matrix3());

    m_device->SetTexture(0, nullptr);

    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    // Standard source-alpha blending.
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_device->SetRenderState(D3DRS_STENCILENABLE, FALSE);

    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TEXTURE);
    // Colour and alpha are both the texture times the vertex colour, which is how a material's
    // colour tints.
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);

    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    // The cache must match the sampler states set below, because SetAddressing skips calls that
    // match it.
    m_wrapAddressing = true;
    m_device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    m_device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);

    SetDefaultView();
    // Runs after the current mode is known, since UpdateViewport reads it.
    UpdateViewport();
}

void CRenderer::SetDefaultView()
{
    // The camera's home place: a view of 1024 x 768 world units centred at
    // (512, 383), so that world (0, 0) is the bottom-left corner. The camera
    // hands its snapped projection to the device.
    m_camera->SetViewSize(Vector2(kViewWidth, kViewHeight));
    m_camera->SetPosition(Vector2(kViewWidth * 0.5f, kViewHeight * 0.5f - 1.0f));
}

bool CRenderer::AddListener(IRendererListener* listener)
{
    // Null and duplicate listeners are refused.
    if (listener == nullptr || std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
        return false;
    m_listeners.push_back(listener);
    return true;
}

bool CRenderer::RemoveListener(IRendererListener* listener)
{
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end())
        return false;
    m_listeners.erase(it);
    return true;
}

// ------------------------------------------------------------ textures

bool CRenderer::RegisterTexture(CTexture* texture)
{
    // Each texture is registered once; a repeat returns false.
    if (texture == nullptr || m_textures.count(texture) != 0)
        return false;
    IDirect3DTexture9* deviceTexture = nullptr;
    if (IsDeviceReady()) {
        deviceTexture = CreateDeviceTexture(texture);
        // A failed creation leaves the texture unregistered, so a later call tries again.
        if (deviceTexture == nullptr)
            return false;
    }
    m_textures[texture] = deviceTexture;
    return true;
}

bool CRenderer::UnregisterTexture(CTexture* texture)
{
    auto it = m_textures.find(texture);
    if (it == m_textures.end())
        return false;
    ReleaseObject(it->second);
    m_textures.erase(it);
    return true;
}

IDirect3DTexture9* CRenderer::CreateDeviceTexture(CTexture* texture)
{
    if (!IsDeviceReady() || texture == nullptr || texture->GetWidth() == 0 || texture->GetHeight() == 0)
        return nullptr;

    const UINT width = texture->GetWidth();
    const UINT height = texture->GetHeight();
    IDirect3DTexture9* deviceTexture = nullptr;
    // The managed pool survives Reset, which is why textures are not released with the buffers.
    if (FAILED(m_device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &deviceTexture, nullptr))
        || deviceTexture == nullptr)
        return nullptr;

    // A texture without pixels keeps its device texture as created.
    if (const u32* pixels = texture->GetPixels()) {
        IDirect3DSurface9* surface = nullptr;
        HRESULT result = deviceTexture->GetSurfaceLevel(0, &surface);
        if (SUCCEEDED(result) && surface != nullptr) {
            const RECT source{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
            // 4 bytes per pixel give the row pitch; the point filter copies pixels 1:1.
            result = D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, pixels, D3DFMT_A8R8G8B8, width * 4, nullptr,
                &source, D3DX_FILTER_POINT, 0);
            surface->Release();
        }
        if (FAILED(result)) {
            deviceTexture->Release();
            return nullptr;
        }
    }
    return deviceTexture;
}

IDirect3DTexture9* CRenderer::GetDeviceTexture(CTexture* texture) const
{
    auto it = m_textures.find(texture);
    // Null for unknown textures and for entries still waiting for a device.
    return it == m_textures.end() ? nullptr : it->second;
}

void CRenderer::SetStageTexture(u32 stage, CTexture* texture)
{
    // Registers on first use; on later calls it returns false harmlessly.
    RegisterTexture(texture);
    if (!IsDeviceReady())
        return;
    // If registration failed, the lookup yields null and the stage is left unbound.
    m_device->SetTexture(stage, texture ? GetDeviceTexture(texture) : nullptr);
}

// ------------------------------------------------------------ drawing

D3DCOLOR CRenderer::ColorToARGB(const Color& color)
{
    return D3DCOLOR_ARGB(color.a, color.r, color.g, color.b);
}

D3DMATRIX CRenderer::Matrix3ToD3DMatrix(const Matrix3& m)
{
    // The 2D affine matrix's translation row moves to the 4 x 4 translation row, and z passes
    // through unchanged.
    D3DMATRIX d{};
    d.m[0][0] = m.m[0][0];
    d.m[0][1] = m.m[0][1];
    d.m[1][0] = m.m[1][0];
    d.m[1][1] = m.m[1][1];
    d.m[2][2] = 1.0f;
    d.m[3][0] = m.m[2][0];
    d.m[3][1] = m.m[2][1];
    d.m[3][3] = 1.0f;
    return d;
}

void CRenderer::SetWorldTransform(const Matrix3& m)
{
    if (!IsDeviceReady())
        return;
    const D3DMATRIX d = Matrix3ToD3DMatrix(m);
    m_device->SetTransform(D3DTS_WORLD, &d);
}

void CRenderer::SetProjectionTransform(const Matrix3& m)
{
    if (!IsDeviceReady())
        return;
    const D3DMATRIX d = Matrix3ToD3DMatrix(m);
    m_device->SetTransform(D3DTS_PROJECTION, &d);
}

void CRenderer::SetAddressing(bool wrap)
{
    // Skips redundant sampler-state changes.
    if (wrap == m_wrapAddressing)
        return;
    m_wrapAddressing = wrap;
    const DWORD mode = wrap ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
    m_device->SetSamplerState(0, D3DSAMP_ADDRESSU, mode);
    m_device->SetSamplerState(0, D3DSAMP_ADDRESSV, mode);
}

bool CRenderer::WrapsTexture(const RectF& t)
{
    // Any coordinate outside 0..1 switches to wrap; otherwise clamp stops linear filtering from
    // pulling in texels from the opposite edge. Example: (0, 0, 2, 1) wraps, (0, 0, 1, 1) clamps.
    return !(
        InsideUnitRange(t.left) && InsideUnitRange(t.top) && InsideUnitRange(t.right) && InsideUnitRange(t.bottom));
}

void CRenderer::DrawTexturedRect(const RectF& r, const RectF& t, const Color& color)
{
    if (!IsDeviceReady())
        return;
    SetAddressing(WrapsTexture(t));

    const D3DCOLOR c = ColorToARGB(color);
    // A fan around the rectangle; the rectangle's bottom coordinate takes the texture's top row.
    const TexturedVertex vertices[4] = {
        {r.left, r.bottom, 0.0f, c, t.left, t.top},
        {r.left, r.top, 0.0f, c, t.left, t.bottom},
        {r.right, r.top, 0.0f, c, t.right, t.bottom},
        {r.right, r.bottom, 0.0f, c, t.right, t.top},
    };
    m_device->SetFVF(TexturedFVF);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, vertices, sizeof(TexturedVertex));
}

void CRenderer::DrawTexturedQuad(const Vector2& centre, const Vector2& size, const RectF& texRect, const Color& color)
{
    const Vector2 half = size * 0.5f;
    DrawTexturedRect(RectF(centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y), texRect, color);
}

void CRenderer::FillScratch(const Vector2* points, u32 count, D3DCOLOR color)
{
    m_scratch.clear();
    for (u32 i = 0; i < count; ++i)
        m_scratch.push_back({points[i].x, points[i].y, 0.0f, color});
}

void CRenderer::DrawColorVertices(D3DPRIMITIVETYPE type, u32 primitives)
{
    // The texture is unbound even when nothing is drawn, so textured draws afterwards must bind
    // theirs again.
    m_device->SetTexture(0, nullptr);
    // A polyline of one point has no segment: nothing to draw, and the
    // device would refuse an empty draw.
    if (primitives == 0)
        return;
    m_device->SetFVF(ColorFVF);
    m_device->DrawPrimitiveUP(type, primitives, m_scratch.data(), sizeof(ColorVertex));
}

void CRenderer::DrawFilledRect(const RectF& r, const Color& color)
{
    if (!IsDeviceReady())
        return;
    const Vector2 corners[4] = {{r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}};
    FillScratch(corners, 4, ColorToARGB(color));
    DrawColorVertices(D3DPT_TRIANGLEFAN, 2);
}

void CRenderer::DrawFilledQuad(const Vector2& centre, const Vector2& size, const Color& color)
{
    const Vector2 half = size * 0.5f;
    DrawFilledRect(RectF(centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y), color);
}

void CRenderer::DrawPolygon(const Vector2* points, u32 count, const Color& color)
{
    if (!IsDeviceReady() || points == nullptr || count < 3)
        return;
    FillScratch(points, count, ColorToARGB(color));
    // A fan of n points makes n - 2 triangles: 5 points give 3.
    DrawColorVertices(D3DPT_TRIANGLEFAN, count - 2);
}

void CRenderer::DrawPolygonOutline(const Vector2* points, u32 count, const Color& color)
{
    if (!IsDeviceReady() || points == nullptr || count < 3)
        return;
    FillScratch(points, count, ColorToARGB(color));
    // Repeating the first point closes the outline: count segments from count + 1 vertices.
    m_scratch.push_back(m_scratch.front());
    DrawColorVertices(D3DPT_LINESTRIP, count);
}

void CRenderer::DrawPolyline(const Vector2* points, u32 count, const Color& color)
{
    if (!IsDeviceReady() || points == nullptr || count == 0)
        return;
    FillScratch(points, count, ColorToARGB(color));
    DrawColorVertices(D3DPT_LINESTRIP, count - 1);
}

void CRenderer::DrawLines(const Vector2* points, u32 count, const Color& color)
{
    if (!IsDeviceReady() || points == nullptr || count == 0)
        return;
    FillScratch(points, count, ColorToARGB(color));
    // Points are taken in pairs; with 5 points, 2 lines are drawn and the last point is ignored.
    DrawColorVertices(D3DPT_LINELIST, count / 2);
}

// ------------------------------------------------------------ quad batch

bool CRenderer::LockSegment()
{
    void* data = nullptr;
    // Segment 0 discards, letting the driver hand out fresh memory while earlier draws still read
    // the old contents; later segments append without overwriting data in use.
    const DWORD flags = m_segment == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE;
    if (FAILED(m_vertexBuffer->Lock(m_segment * kSegmentSize, kSegmentSize, &data, flags)))
        data = nullptr;
    m_locked = static_cast<TexturedVertex*>(data);
    m_used = 0;
    if (m_locked == nullptr) {
        Panic("Buffer lock error");
        return false;
    }
    return true;
}

void CRenderer::AddQuad(const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3, const RectF& t,
    const Color& color)
{
    // Quads are dropped silently while the buffers are missing.
    if (!IsDeviceReady() || !m_buffersReady)
        return;
    if (m_locked == nullptr && !LockSegment())
        return;
    // A full segment is drawn first, and the next segment takes the quad.
    if (VerticesPerSegment - m_used < 4) {
        FlushBatch();
        if (!LockSegment())
            return;
    }

    const D3DCOLOR c = ColorToARGB(color);
    TexturedVertex* v = m_locked + m_used;
    // Together with the index pattern this draws (p0, p1, p2) and (p0, p2, p3).
    v[0] = {p0.x, p0.y, 0.0f, c, t.left, t.top};
    v[1] = {p1.x, p1.y, 0.0f, c, t.right, t.top};
    v[2] = {p2.x, p2.y, 0.0f, c, t.right, t.bottom};
    v[3] = {p3.x, p3.y, 0.0f, c, t.left, t.bottom};
    m_used += 4;
}

void CRenderer::FlushBatch()
{
    if (!IsDeviceReady() || !m_buffersReady)
        return;
    // Batched quads are always sampled with wrap.
    SetAddressing(true);
    if (m_locked != nullptr) {
        m_vertexBuffer->Unlock();
        m_locked = nullptr;
    }
    m_device->SetFVF(TexturedFVF);
    m_device->SetStreamSource(0, m_vertexBuffer, 0, sizeof(TexturedVertex));
    m_device->SetIndices(m_indexBuffer);
    if (m_used != 0) {
        // The base vertex index moves the shared index buffer onto this segment; 4 vertices make 2
        // triangles, hence m_used / 2.
        m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(m_segment * VerticesPerSegment), 0, m_used,
            0, m_used / 2);
    }
    m_device->SetStreamSource(0, nullptr, 0, 0);
    m_device->SetIndices(nullptr);
    // The segment advances even when nothing was drawn.
    m_segment = (m_segment + 1) % SegmentCount;
    m_used = 0;
}

// ------------------------------------------------------------ clipping

void CRenderer::DrawClipQuad(const Quad& quad, DWORD stencilOp)
{
    m_device->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    m_device->SetRenderState(D3DRS_STENCILZFAIL, stencilOp);
    m_device->SetRenderState(D3DRS_STENCILPASS, stencilOp);
    // Colour writes are off, so only the stencil changes.
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    DrawPolygon(quad.corners, 4, Color(255, 255, 255, 255));
    // 15 turns red, green, blue and alpha writes back on.
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 15);
    m_device->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    m_device->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
}

void CRenderer::PushClip(const Quad& quad)
{
    if (!IsDeviceReady())
        return;
    if (m_clipStack.empty()) {
        // The first push enables the test; ref 0 matches the stencil cleared by ClearFrame.
        m_device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
        m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
        m_device->SetRenderState(D3DRS_STENCILREF, 0);
        m_device->SetRenderState(D3DRS_STENCILMASK, 255);
    }
    // The increment lands only where the stencil equals the current depth, which is inside every
    // enclosing clip; there the stencil becomes depth + 1.
    DrawClipQuad(quad, D3DSTENCILOP_INCR);
    m_clipStack.push_back(quad);
    m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    // From now on, drawing passes only where the stencil equals the new depth.
    m_device->SetRenderState(D3DRS_STENCILREF, static_cast<DWORD>(m_clipStack.size()));
    m_device->SetRenderState(D3DRS_STENCILMASK, 255);
}

void CRenderer::PopClip()
{
    if (!IsDeviceReady() || m_clipStack.empty())
        return;
    const Quad top = m_clipStack.back();
    // While the reference is still the top depth, decrementing the same quad returns those pixels
    // to the previous depth.
    DrawClipQuad(top, D3DSTENCILOP_DECR);
    m_clipStack.pop_back();
    m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    m_device->SetRenderState(D3DRS_STENCILREF, static_cast<DWORD>(m_clipStack.size()));
    m_device->SetRenderState(D3DRS_STENCILMASK, 255);
    if (m_clipStack.empty())
        m_device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
}

void CRenderer::ResetClip()
{
    // The stack empties even without a device.
    m_clipStack.clear();
    if (!IsDeviceReady())
        return;
    // ALWAYS means the stencil rejects nothing.
    m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    m_device->SetRenderState(D3DRS_STENCILREF, 0);
    m_device->SetRenderState(D3DRS_STENCILMASK, 255);
    m_device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
}
