#pragma once
// Test access to the recording Direct3D device of the simulated platform.
// The device keeps textures and render targets as pixels, rasterises every
// draw in software (D3D9 pixel-centre and fill rules, the texture-stage
// combiner, blending, stencil, colour writes), records each call, and plays
// a script of device states for loss and reset:
//
//   D3D9Recorder* rec = D3D9GetRecorder(device);
//   rec->LoseDevice(3);   // TestCooperativeLevel: DEVICELOST 3 times, then
//                         // DEVICENOTRESET until a Reset succeeds
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"

enum class D3D9Call {
    TestCooperativeLevel,
    Reset,
    Present,
    BeginScene,
    EndScene,
    Clear,
    CreateTexture,
    CreateVertexBuffer,
    CreateIndexBuffer,
    CreateOffscreenPlainSurface,
    SetRenderTarget,
    GetRenderTarget,
    SetViewport,
    SetTransform,
    SetRenderState,
    SetTexture,
    SetTextureStageState,
    SetSamplerState,
    SetFVF,
    SetStreamSource,
    SetIndices,
    DrawPrimitiveUP,
    DrawIndexedPrimitive,
};

// One device call. The arguments are the call's own, in order, where they
// are numbers (state, value; stage, state, value; flags, colour, stencil;
// width, height, usage, format, pool; ...); pointers are recorded as
// nonzero/zero. For draws, `draw` indexes Draws().
struct D3D9RecordedCall {
    D3D9Call call;
    std::array<DWORD, 5> args{};
    HRESULT result = D3D_OK;
    std::size_t draw = static_cast<std::size_t>(-1);
};

// A vertex as the device read it, whatever its format.
struct D3D9RecordedVertex {
    float x = 0, y = 0, z = 0, rhw = 1;
    D3DCOLOR diffuse = 0xffffffff;
    float u = 0, v = 0;
};

// One draw with the state it was drawn with.
struct D3D9RecordedDraw {
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    UINT primitiveCount = 0;
    DWORD fvf = 0;
    bool indexed = false;
    INT baseVertexIndex = 0;
    UINT minVertexIndex = 0, numVertices = 0, startIndex = 0;
    // The vertices: for DrawPrimitiveUP those drawn; for an indexed draw
    // the vertex buffer's vertices from BaseVertexIndex on, so that the
    // indices address this array directly.
    std::vector<D3D9RecordedVertex> vertices;
    std::vector<WORD> indices;
    IDirect3DBaseTexture9* textures[2] = {nullptr, nullptr}; // not referenced: compare only
    IDirect3DSurface9* renderTarget = nullptr;               // not referenced: compare only
    std::array<DWORD, D3D9_RENDERSTATE_COUNT> renderStates{};
    std::array<std::array<DWORD, D3D9_TEXTURESTAGESTATE_COUNT>, 2> stageStates{};
    std::array<std::array<DWORD, D3D9_SAMPLERSTATE_COUNT>, 2> samplerStates{};
    D3DMATRIX world{}, view{}, projection{};
    D3DVIEWPORT9 viewport{};
};

class D3D9Recorder {
public:
    virtual ~D3D9Recorder() = default;

    virtual const std::vector<D3D9RecordedCall>& Calls() const = 0;
    virtual const std::vector<D3D9RecordedDraw>& Draws() const = 0;
    // Forgets the recorded calls and draws (not the device state).
    virtual void ClearLog() = 0;
    // How many recorded calls are of this kind.
    virtual std::size_t CountCalls(D3D9Call call) const = 0;

    // Device-state script. LoseDevice: the next `lostCalls` calls of
    // TestCooperativeLevel answer D3DERR_DEVICELOST (Present too, meanwhile),
    // then D3DERR_DEVICENOTRESET until Reset succeeds. Reset fails with
    // D3DERR_DEVICELOST during the lost calls and with D3DERR_INVALIDCALL
    // while default-pool resources are alive.
    virtual void LoseDevice(UINT lostCalls) = 0;
    // One-shot answers of TestCooperativeLevel, used in order before the
    // state above (e.g. an unexpected failure code).
    virtual void QueueCooperativeLevelResult(HRESULT result) = 0;
    // One-shot answer of the next Reset; the device state follows as if the
    // reset had failed (still not reset) when it is a failure.
    virtual void QueueResetResult(HRESULT result) = 0;

    // Number of live resources (textures, surfaces, buffers) in a pool.
    virtual UINT LiveResources(D3DPOOL pool) const = 0;
    // The present parameters of the last successful CreateDevice or Reset.
    virtual D3DPRESENT_PARAMETERS PresentParameters() const = 0;
    virtual UINT PresentCount() const = 0;

    // Software rasterisation of draws and clears (on by default). Off, the
    // device only records; the back buffer keeps its last contents.
    virtual void SetRasterize(bool on) = 0;
    // The back buffer (0xAARRGGBB, rows top-down) and the stencil buffer.
    virtual const std::vector<uint32_t>& BackBufferPixels() const = 0;
    virtual const std::vector<uint8_t>& StencilPixels() const = 0;
    virtual UINT BackBufferWidth() const = 0;
    virtual UINT BackBufferHeight() const = 0;
};

// The recorder of a device made by the recording backend; null for any
// other device.
D3D9Recorder* D3D9GetRecorder(IDirect3DDevice9* device);

// The adapter display mode the recording Direct3D objects report (default
// 1920 x 1080, D3DFMT_X8R8G8B8, 60 Hz) unless set here.
void D3D9SetSimulatedAdapterMode(const D3DDISPLAYMODE& mode);
void D3D9ResetSimulatedAdapterMode();

// Readable name of a recorded call kind, for test messages.
std::string D3D9CallName(D3D9Call call);
