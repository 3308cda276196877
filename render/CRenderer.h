#pragma once
#include <map>
#include <memory>
#include <vector>

#include "core/CSingleton.h"
#include "core/Math.h"
#include "core/Types.h"
#include "platform/d3d9/d3d9.h"
#include "render/CDisplayModes.h"
#include "render/CGameWindow.h"

class CCamera;
class CTexture;
class IRendererListener;

// The area of the back buffer the game draws into: the whole of it, or a
// centred 4:3 area between black bars on a wide display.
struct GameViewport {
    u32 x = 0;
    u32 y = 0;
    u32 width = 0;
    u32 height = 0;
};

// The game window, the display modes and the Direct3D device: start-up,
// mode changes, device loss, the frame's clear and present, device
// textures, and all drawing (rectangles, polygons, lines, the particle
// quad batch, the stencil clip stack and the transforms).
//
// Frame bracket: CheckDevice(); only when it is true: ClearFrame(),
// BeginFrame(), the game's drawing, EndFrame(), Present().
class CRenderer : public CSingleton {
public:
    // Vertex of the textured draws and the quad batch (format 0x142).
    struct TexturedVertex {
        float x, y, z;
        D3DCOLOR diffuse;
        float u, v;
    };
    // Vertex of the untextured draws (format 0x42).
    struct ColorVertex {
        float x, y, z;
        D3DCOLOR diffuse;
    };

    static constexpr DWORD TexturedFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    static constexpr DWORD ColorFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;
    static constexpr u32 VerticesPerSegment = 1200;
    static constexpr u32 SegmentCount = 4;

    CRenderer();
    ~CRenderer() override;

    CRenderer(const CRenderer&) = delete;
    CRenderer& operator=(const CRenderer&) = delete;

    // Opens the window and creates the device. False (after a "Panic"
    // message) when no device can be made, which ends the program.
    bool Init() override;

    // ---- device and modes
    bool CreateDevice(const DisplayMode& requested, bool fullscreen);
    void ChangeDisplayMode(const DisplayMode& requested);
    void PlaceWindow(u32 width, u32 height, bool fullscreen);
    void UpdateViewport();
    const GameViewport& GetViewport() const { return m_gameViewport; }

    // Only a size different from the current mode changes anything, and
    // then the size of config.xml is applied, not the one given.
    void SetResolution(u32 width, u32 height);
    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const { return m_fullscreen; }
    // The window's maximise command: switch to full screen and keep the
    // choice in the current profile's settings.
    void OnMaximize();

    // ---- frame
    // True when the device can draw this frame; recovers a lost device.
    bool CheckDevice();
    void ClearFrame();
    void BeginFrame();
    void EndFrame();
    void BeginScene() { BeginFrame(); }
    void EndScene() { EndFrame(); }
    void Present();

    void ReleaseBuffers();
    // Makes the quad batch's buffers; false (and no buffers) on failure.
    bool CreateBuffers();
    void SetDefaultStates();

    bool AddListener(IRendererListener* listener);
    bool RemoveListener(IRendererListener* listener);

    // ---- device textures
    // Adds the texture to the table and makes its device texture when the
    // device is ready. False for null, for a listed texture, and when the
    // device texture cannot be made.
    bool RegisterTexture(CTexture* texture);
    bool UnregisterTexture(CTexture* texture);
    // A managed device texture holding the texture's pixels; null when the
    // device is not ready or the texture cannot be made.
    IDirect3DTexture9* CreateDeviceTexture(CTexture* texture);
    void SetTexture(CTexture* texture) { SetStageTexture(0, texture); }
    void SetStageTexture(u32 stage, CTexture* texture);
    bool IsTextureRegistered(CTexture* texture) const { return m_textures.count(texture) != 0; }
    IDirect3DTexture9* GetDeviceTexture(CTexture* texture) const;
    // The largest texture edge the device accepts.
    u32 GetMaxTextureSize() const { return m_maxTextureSize; }

    // ---- transforms and drawing
    void SetWorldTransform(const Matrix3& m);
    void SetProjectionTransform(const Matrix3& m);

    void DrawTexturedRect(const RectF& rect, const RectF& texRect, const Color& color);
    // Whether drawing with this texture rectangle repeats the texture (a
    // coordinate outside 0..1); otherwise the edge texels are stretched.
    static bool WrapsTexture(const RectF& texRect);
    void DrawTexturedQuad(const Vector2& centre, const Vector2& size, const RectF& texRect, const Color& color);
    void DrawFilledRect(const RectF& rect, const Color& color);
    void DrawFilledQuad(const Vector2& centre, const Vector2& size, const Color& color);
    void DrawPolygon(const Vector2* points, u32 count, const Color& color);
    void DrawPolygonOutline(const Vector2* points, u32 count, const Color& color);
    void DrawPolyline(const Vector2* points, u32 count, const Color& color);
    void DrawLines(const Vector2* points, u32 count, const Color& color);

    // The particle quad batch: corners in order, drawn as (p0, p1, p2) and
    // (p0, p2, p3) with the texture bound at FlushBatch.
    void AddQuad(const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3, const RectF& texRect,
        const Color& color);
    void FlushBatch();

    // Stencil clipping: only pixels inside every pushed quad are drawn.
    void PushClip(const Quad& quad);
    void PopClip();
    void ResetClip();
    u32 GetClipDepth() const { return static_cast<u32>(m_clipStack.size()); }

    static D3DCOLOR ColorToARGB(const Color& color);
    static D3DMATRIX Matrix3ToD3DMatrix(const Matrix3& m);

    // ---- accessors
    bool IsDeviceReady() const { return m_initialised && m_device != nullptr; }
    IDirect3DDevice9* GetDevice() const { return m_device; }
    CGameWindow* GetWindow() { return m_window.get(); }
    // The scene camera: its view decides the projection of every draw.
    CCamera* GetCamera() { return m_camera.get(); }
    CDisplayModes& GetDisplayModes() { return *m_displayModes; }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_presentParameters; }
    bool AreBuffersReady() const { return m_buffersReady; }
    u32 GetBatchSegment() const { return m_segment; }
    u32 GetBatchUsed() const { return m_used; }

private:
    DisplayMode ChooseMode(const DisplayMode& requested) const;
    DisplayMode ConfiguredMode() const;
    void FillPresentParameters();
    // Reset with the stored present parameters; on success the states and
    // buffers are restored. False leaves the device waiting for a reset.
    bool ResetDevice();
    void SetDefaultView();
    void SetAddressing(bool wrap);
    bool LockSegment();
    void DrawColorVertices(D3DPRIMITIVETYPE type, u32 primitives);
    void FillScratch(const Vector2* points, u32 count, D3DCOLOR color);
    void DrawClipQuad(const Quad& quad, DWORD stencilOp);

    std::unique_ptr<CGameWindow> m_window;
    std::unique_ptr<CCamera> m_camera;
    std::unique_ptr<CDisplayModes> m_displayModes;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    D3DPRESENT_PARAMETERS m_presentParameters{};
    D3DVIEWPORT9 m_deviceViewport{0, 0, 1024, 768, 0.0f, 1.0f};
    bool m_fullscreen = false;
    bool m_buffersReady = false;
    bool m_resetPending = false;
    GameViewport m_gameViewport;
    std::vector<Quad> m_clipStack;
    std::map<CTexture*, IDirect3DTexture9*> m_textures;
    std::vector<IRendererListener*> m_listeners;
    bool m_wrapAddressing = true;
    std::vector<ColorVertex> m_scratch;
    u32 m_maxTextureSize = D3D9_MAX_TEXTURE_SIZE;

    IDirect3DVertexBuffer9* m_vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* m_indexBuffer = nullptr;
    u32 m_segment = 0;
    u32 m_used = 0;
    TexturedVertex* m_locked = nullptr;
};

extern CRenderer* g_pRenderer;
