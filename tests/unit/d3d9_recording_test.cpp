// The recording Direct3D 9 device of the simulated platform: state and call
// recording, resources and reference counts, the device-loss script, and
// its software rasterisation of the frame the renderer draws.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "d3d9_test_scene.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/D3D9Platform.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/win32/Simulation.h"

namespace {

// Each test gets a fresh recording device made from the scene's present parameters, together with
// the recorder that watches it. Tests read the call log, draws, resources, pixels and stencil
// through `rec`.
class RecordingDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal ASSERT here only leaves SetUp; googletest then skips the test body and still
        // runs TearDown.
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp = d3d9scene::Parameters();
        ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                      &pp, &device),
            D3D_OK);
        // A null recorder means the device is not the recording one. Every test below reads
        // through `rec`, so the fixture stops here instead.
        rec = D3D9GetRecorder(device);
        ASSERT_NE(rec, nullptr) << "the simulated platform must give the recording device";
    }
    // The null checks cover a SetUp that stopped early. The device is released before the factory
    // that created it.
    void TearDown() override
    {
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
    }

    // Reads the back buffer as rows of BackBufferWidth 32-bit values with no padding, so (x, y) is
    // element y * width + x; with a width of 100, pixel (20, 10) is element 1020. There is no
    // bounds check, so x and y must lie inside the buffer.
    uint32_t Pixel(int x, int y) const
    {
        return rec->BackBufferPixels()[static_cast<size_t>(y) * rec->BackBufferWidth() + static_cast<size_t>(x)];
    }

    // SetUp fills these; they stay null if creation failed, which TearDown relies on.
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    D3D9Recorder* rec = nullptr;
};

// There is no fixture here, because the test checks Direct3DCreate9 itself and how the adapter
// mode follows changes to the simulation.
TEST(Direct3DCreate, RefusesOtherSdkVersionsAndReportsAdapterMode)
{
    // A version number other than D3D_SDK_VERSION gives no factory.
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    // The adapter mode is the simulated desktop's, unless a test sets one.
    sim::Reset();
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1920u);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    // A 16-bit desktop is reported as D3DFMT_R5G6B5, and the mode's size follows the desktop's.
    sim::SetDesktop(1400, 1000, 16);
    ASSERT_EQ(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1400u);
    EXPECT_EQ(mode.Height, 1000u);
    EXPECT_EQ(mode.Format, D3DFMT_R5G6B5);
    sim::Reset();
    // A mode set explicitly takes precedence over the desktop. It is cleared again below, before
    // the factory is released.
    D3D9SetSimulatedAdapterMode(D3DDISPLAYMODE{1280, 1024, 75, D3DFMT_R5G6B5});
    ASSERT_EQ(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
    EXPECT_EQ(mode.Height, 1024u);
    EXPECT_EQ(mode.Format, D3DFMT_R5G6B5);
    D3D9ResetSimulatedAdapterMode();
    // A count of 0 shows the test held the only reference.
    EXPECT_EQ(d3d->Release(), 0u);
}

TEST_F(RecordingDevice, KeepsDocumentedDefaultsAndRecordsStateChanges)
{
    DWORD v = 0;
    // These are the render state values a fresh device reports, checked one by one against its
    // getter.
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } defaults[] = {{D3DRS_ZENABLE, D3DZB_TRUE}, {D3DRS_CULLMODE, D3DCULL_CCW}, {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE}, {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_STENCILMASK, 0xffffffffu},
        {D3DRS_STENCILWRITEMASK, 0xffffffffu}, {D3DRS_COLORWRITEENABLE, 15}, {D3DRS_LIGHTING, TRUE},
        {D3DRS_TEXTUREFACTOR, 0xffffffffu}};
    for (const auto& d : defaults) {
        ASSERT_EQ(device->GetRenderState(d.state, &v), D3D_OK);
        EXPECT_EQ(v, d.value) << "render state " << d.state;
    }
    // On a fresh device stage 0 modulates and stage 1 is disabled, so only the first stage is
    // active.
    device->GetTextureStageState(0, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DTOP_MODULATE));
    device->GetTextureStageState(1, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DTOP_DISABLE));
    device->GetSamplerState(1, D3DSAMP_MAGFILTER, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DTEXF_POINT));

    // Emptying the log makes indices 0 to 2 below refer to exactly the three Set calls.
    rec->ClearLog();
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_LERP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    ASSERT_EQ(rec->Calls().size(), 3u);
    // A record keeps the call kind and its arguments in order. For the stage and sampler calls,
    // args[0] is the stage or sampler, args[1] the type and args[2] the value.
    EXPECT_EQ(rec->Calls()[0].call, D3D9Call::SetRenderState);
    EXPECT_EQ(rec->Calls()[0].args[0], static_cast<DWORD>(D3DRS_STENCILENABLE));
    EXPECT_EQ(rec->Calls()[0].args[1], 1u);
    EXPECT_EQ(rec->Calls()[1].args[0], 1u);
    EXPECT_EQ(rec->Calls()[1].args[2], static_cast<DWORD>(D3DTOP_LERP));
    EXPECT_EQ(rec->Calls()[2].args[2], static_cast<DWORD>(D3DTADDRESS_CLAMP));
    // Recording does not replace applying: the getter sees the value that was just set.
    device->GetRenderState(D3DRS_STENCILENABLE, &v);
    EXPECT_EQ(v, 1u);
}

TEST_F(RecordingDevice, RecordsDrawsWithTheirStateAndVertices)
{
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    d3d9scene::DefaultStates(device);
    // Clearing after DefaultStates leaves only the rectangle's calls in the log and draws.
    rec->ClearLog();
    d3d9scene::FilledRect(device, {1, 2, 3, 4}, 0x80112233);
    ASSERT_EQ(rec->Draws().size(), 1u);
    // A recorded draw keeps its type, count, FVF, vertices, bound textures and the whole render
    // state table of that moment, indexed by state number. SRCBLEND here is SRCALPHA, which comes
    // from DefaultStates.
    const D3D9RecordedDraw& draw = rec->Draws()[0];
    EXPECT_EQ(draw.type, D3DPT_TRIANGLEFAN);
    EXPECT_EQ(draw.primitiveCount, 2u);
    EXPECT_EQ(draw.fvf, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_DIFFUSE));
    ASSERT_EQ(draw.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(draw.vertices[2].x, 3.0f);
    EXPECT_EQ(draw.vertices[0].diffuse, 0x80112233u);
    EXPECT_EQ(draw.textures[0], nullptr);
    EXPECT_EQ(draw.renderStates[D3DRS_SRCBLEND], static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(rec->CountCalls(D3D9Call::DrawPrimitiveUP), 1u);
    // The DrawPrimitiveUP record points at its draw, index 0 in Draws().
    EXPECT_EQ(rec->Calls().back().draw, 0u);
    EXPECT_EQ(device->EndScene(), D3D_OK);

    // Drawing outside a scene, a zero primitive count or a missing format
    // are refused and draw nothing.
    d3d9scene::ColorVertex v[3] = {};
    // Before BeginScene the draw is refused.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof v[0]), D3DERR_INVALIDCALL);
    device->BeginScene();
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_LINESTRIP, 0, v, sizeof v[0]), D3DERR_INVALIDCALL);
    // With the FVF set to 0 there is no vertex format, so the next draw is refused.
    device->SetFVF(0);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof v[0]), D3DERR_INVALIDCALL);
    device->EndScene();
    // Still one draw: none of the refused calls added a record.
    EXPECT_EQ(rec->Draws().size(), 1u);
}

TEST_F(RecordingDevice, TextureLockRoundTripAndReferenceCounts)
{
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(device->CreateTexture(3, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    EXPECT_EQ(rec->LiveResources(D3DPOOL_MANAGED), 1u);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // The pitch is the width times 4 bytes, 3 * 4 = 12, with no padding. The six writes below
    // therefore fill row 0 and then row 1.
    EXPECT_EQ(lr.Pitch, 12);
    // Locking a level that is already locked is refused, and so is unlocking one that is not
    // locked.
    EXPECT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL) << "locked twice";
    for (int i = 0; i < 6; ++i)
        static_cast<uint32_t*>(lr.pBits)[i] = 0x01020300u + static_cast<uint32_t>(i);
    ASSERT_EQ(tex->UnlockRect(0), D3D_OK);
    EXPECT_EQ(tex->UnlockRect(0), D3DERR_INVALIDCALL);

    // Level 0 through its surface, read-only, with a sub-rectangle.
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(tex->GetSurfaceLevel(0, &surface), D3D_OK);
    // The rectangle {1, 1, 3, 2} covers x 1 and 2 on row 1, which are texels 4 and 5. pBits points
    // at the rectangle's first texel, so it reads 0x01020304 and then 0x01020305.
    RECT r{1, 1, 3, 2};
    ASSERT_EQ(surface->LockRect(&lr, &r, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<uint32_t*>(lr.pBits)[0], 0x01020304u);
    EXPECT_EQ(static_cast<uint32_t*>(lr.pBits)[1], 0x01020305u);
    surface->UnlockRect();
    // This rectangle reaches x 4 on a surface 3 texels wide, so the lock is refused.
    RECT outside{2, 0, 4, 1};
    EXPECT_EQ(surface->LockRect(&lr, &outside, 0), D3DERR_INVALIDCALL);
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 3u);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);

    // The level surface shares the texture's count.
    EXPECT_EQ(tex->AddRef(), 3u);
    EXPECT_EQ(tex->Release(), 2u);
    EXPECT_EQ(surface->Release(), 1u);
    EXPECT_EQ(tex->Release(), 0u);
    EXPECT_EQ(rec->LiveResources(D3DPOOL_MANAGED), 0u);

    // Render targets are not lockable; oversize and odd formats are refused.
    IDirect3DTexture9* rt = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt, nullptr),
        D3D_OK);
    EXPECT_EQ(rt->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL);
    rt->Release();
    // A width one above D3D9_MAX_TEXTURE_SIZE is refused, and the output pointer is set to null.
    EXPECT_EQ(device->CreateTexture(D3D9_MAX_TEXTURE_SIZE + 1, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex,
                  nullptr),
        D3DERR_INVALIDCALL);
    EXPECT_EQ(tex, nullptr);
    // A depth-stencil format is refused as a texture format.
    EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_D24S8, D3DPOOL_MANAGED, &tex, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(RecordingDevice, BufferLocksStayInsideTheBuffer)
{
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(96, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0x142, D3DPOOL_DEFAULT, &vb,
                  nullptr),
        D3D_OK);
    void* p = nullptr;
    // An offset of 48 plus a size of 48 ends exactly at byte 96, which is allowed.
    EXPECT_EQ(vb->Lock(48, 48, &p, D3DLOCK_NOOVERWRITE), D3D_OK);
    EXPECT_NE(p, nullptr);
    vb->Unlock();
    EXPECT_EQ(vb->Lock(0, 0, &p, D3DLOCK_DISCARD), D3D_OK) << "size 0 locks the whole buffer";
    vb->Unlock();
    // 72 + 48 = 120 runs past the 96 bytes, so the lock is refused and the output pointer is
    // nulled.
    EXPECT_EQ(vb->Lock(72, 48, &p, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(p, nullptr);
    // A size of 0 at an offset equal to the buffer's length is refused, so the offset must lie
    // inside the buffer.
    EXPECT_EQ(vb->Lock(96, 0, &p, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(vb->Release(), 0u);
}

TEST_F(RecordingDevice, IndexedDrawRefusesIndicesOutsideTheVertexBuffer)
{
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    // 96 bytes at a stride of 24 hold vertices 0 to 3. The 12-byte index buffer holds six 16-bit
    // indices.
    ASSERT_EQ(device->CreateVertexBuffer(4 * 24, 0, 0x142, D3DPOOL_DEFAULT, &vb, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib, nullptr), D3D_OK);
    void* p = nullptr;
    ib->Lock(0, 0, &p, 0);
    const WORD indices[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(p, indices, sizeof indices);
    ib->Unlock();
    device->BeginScene();
    device->SetFVF(0x142);
    device->SetStreamSource(0, vb, 0, 24);
    device->SetIndices(ib);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    // A base vertex of 1 moves index 3 to vertex 4, which is past the buffer.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 4, 0, 2), D3DERR_INVALIDCALL) << "base vertex";
    // Starting at index 3, two triangles need indices 3 to 8, but only six indices exist.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3, 2), D3DERR_INVALIDCALL) << "index range";
    device->SetIndices(nullptr);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL) << "no indices";
    device->EndScene();
    ASSERT_EQ(rec->Draws().size(), 1u);
    // The one accepted draw is marked as indexed and keeps its six indices.
    EXPECT_TRUE(rec->Draws()[0].indexed);
    EXPECT_EQ(rec->Draws()[0].indices.size(), 6u);
    device->SetStreamSource(0, nullptr, 0, 0);
    vb->Release();
    ib->Release();
}

TEST_F(RecordingDevice, DeviceLossScriptAndReset)
{
    // A managed texture, a default-pool buffer and a changed render state show what survives a
    // Reset.
    IDirect3DTexture9* managed = d3d9scene::MakeTexture(device, 1, 1, {0xff123456u});
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(24, 0, 0x142, D3DPOOL_DEFAULT, &vb, nullptr), D3D_OK);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);

    // In the sequence below, TestCooperativeLevel answers DEVICELOST on its first two calls after
    // LoseDevice(2), then DEVICENOTRESET. Present fails with DEVICELOST while the device is lost.
    rec->LoseDevice(2);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS pp = d3d9scene::Parameters();
    // While a default-pool resource is alive, Reset is refused with INVALIDCALL, even on a lost
    // device.
    EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL) << "default-pool buffer still alive";
    vb->Release();
    // With the buffer released, Reset still fails while the device reports itself lost.
    EXPECT_EQ(device->Reset(&pp), D3DERR_DEVICELOST) << "still lost";
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    // The queued error is returned by the next Reset, and the device stays in the not-reset state.
    rec->QueueResetResult(D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(device->Reset(&pp), D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 48;
    // A successful Reset with a new size resizes the back buffer to 64 by 48.
    EXPECT_EQ(device->Reset(&pp), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(rec->BackBufferWidth(), 64u);

    // Reset returns every state to its default, the viewport to the new
    // back buffer; managed textures keep their pixels.
    DWORD v = 0;
    // Lighting was turned off before the loss; after Reset it is back at its default of on.
    device->GetRenderState(D3DRS_LIGHTING, &v);
    EXPECT_EQ(v, 1u);
    D3DVIEWPORT9 vp{};
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 64u);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(managed->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<uint32_t*>(lr.pBits), 0xff123456u);
    managed->UnlockRect(0);
    managed->Release();

    // The queued result answers a single call; the next call reports D3D_OK again.
    rec->QueueCooperativeLevelResult(D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    // The four Resets are the refused one, the lost one, the failing one and the successful one;
    // each is logged.
    EXPECT_EQ(rec->CountCalls(D3D9Call::Reset), 4u);
}

TEST_F(RecordingDevice, ClearIsLimitedToTheViewportAndRenderTargetResetsIt)
{
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.0f, 0), D3D_OK);
    // This viewport covers x 20 to 49 and y 10 to 49. The pixels checked below are inside corners
    // and pixels just past the left, right and bottom edges.
    D3DVIEWPORT9 vp{20, 10, 30, 40, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&vp), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xff00ff00, 1.0f, 7), D3D_OK);
    EXPECT_EQ(Pixel(20, 10), 0xff00ff00u);
    EXPECT_EQ(Pixel(49, 49), 0xff00ff00u);
    EXPECT_EQ(Pixel(19, 10), 0xff000000u);
    EXPECT_EQ(Pixel(50, 30), 0xff000000u);
    EXPECT_EQ(Pixel(20, 50), 0xff000000u);
    // The stencil is one byte per pixel in rows of kWidth. The clear writes 7 only inside the
    // viewport.
    EXPECT_EQ(rec->StencilPixels()[10 * d3d9scene::kWidth + 20], 7);
    EXPECT_EQ(rec->StencilPixels()[10 * d3d9scene::kWidth + 19], 0);

    // X 0 plus a width of kWidth + 1 exceeds the back buffer, so the viewport is refused.
    D3DVIEWPORT9 tooLarge{0, 0, d3d9scene::kWidth + 1, 10, 0.0f, 1.0f};
    EXPECT_EQ(device->SetViewport(&tooLarge), D3DERR_INVALIDCALL);

    // A render target twice the back buffer's width: the viewport becomes
    // the whole target; GetRenderTarget adds a reference.
    IDirect3DTexture9* rt = nullptr;
    ASSERT_EQ(device->CreateTexture(2 * d3d9scene::kWidth, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                  D3DPOOL_DEFAULT, &rt, nullptr),
        D3D_OK);
    IDirect3DSurface9* rts = nullptr;
    rt->GetSurfaceLevel(0, &rts);
    IDirect3DSurface9* back = nullptr;
    // GetRenderTarget adds a reference, which back->Release gives back below.
    ASSERT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
    // Binding a target sets the viewport to the whole target, here 2 * kWidth by 8.
    ASSERT_EQ(device->SetRenderTarget(0, rts), D3D_OK);
    device->GetViewport(&vp);
    EXPECT_EQ(vp.X, 0u);
    EXPECT_EQ(vp.Width, 2 * d3d9scene::kWidth);
    EXPECT_EQ(vp.Height, 8u);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x11223344, 1.0f, 0), D3D_OK);
    IDirect3DSurface9* sys = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(2 * d3d9scene::kWidth, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &sys,
                  nullptr),
        D3D_OK);
    // Render targets cannot be locked, so the cleared pixels are copied into a system-memory
    // surface, which can be.
    ASSERT_EQ(device->GetRenderTargetData(rts, sys), D3D_OK);
    D3DLOCKED_RECT lr{};
    sys->LockRect(&lr, nullptr, D3DLOCK_READONLY);
    EXPECT_EQ(static_cast<uint32_t*>(lr.pBits)[2 * d3d9scene::kWidth - 1], 0x11223344u);
    sys->UnlockRect();
    sys->Release();
    ASSERT_EQ(device->SetRenderTarget(0, back), D3D_OK);
    // Render target 0 cannot be set to null.
    EXPECT_EQ(device->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
    back->Release();
    rts->Release();
    // Releasing a texture while it is the render target falls back to the
    // back buffer.
    device->SetRenderTarget(0, rts);
    // The texture's count reaches 0 while it is bound, so the binding holds none of the texture's
    // count. The device then falls back to the back buffer, as the width from GetDesc shows.
    EXPECT_EQ(rt->Release(), 0u);
    device->GetRenderTarget(0, &back);
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    EXPECT_EQ(desc.Width, d3d9scene::kWidth);
    back->Release();
}

TEST_F(RecordingDevice, RasterisesTheRendererFrameAsDirect3DWould)
{
    // The scene is drawn, the back buffer is read at its full size, and the pixels are compared
    // with the scene's expectations. Afterwards the default and managed pools are empty, so the
    // scene released everything it created.
    d3d9scene::Draw(device);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(PlatformReadBackBuffer(device, pixels, w, h));
    ASSERT_EQ(w, static_cast<int>(d3d9scene::kWidth));
    ASSERT_EQ(h, static_cast<int>(d3d9scene::kHeight));
    d3d9scene::CheckExpectations(pixels, w, 1);
    EXPECT_EQ(rec->LiveResources(D3DPOOL_DEFAULT), 0u);
    EXPECT_EQ(rec->LiveResources(D3DPOOL_MANAGED), 0u);
}

TEST_F(RecordingDevice, StencilIncrementAndDecrementWrap)
{
    // The stencil is cleared to 255 over the whole target, and ALWAYS lets every pixel of the
    // rectangle pass.
    device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 255);
    device->BeginScene();
    d3d9scene::DefaultStates(device);
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    d3d9scene::FilledRect(device, {0, 0, 10, 10}, 0xffffffff);
    EXPECT_EQ(rec->StencilPixels()[0], 0) << "255 + 1 wraps to 0";
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_DECR);
    // Two wrapping decrements go from 0 to 255 and then to 254.
    d3d9scene::FilledRect(device, {0, 0, 10, 10}, 0xffffffff);
    d3d9scene::FilledRect(device, {0, 0, 10, 10}, 0xffffffff);
    EXPECT_EQ(rec->StencilPixels()[0], 254) << "0 - 1 wraps to 255";
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCRSAT);
    // Two saturating increments go from 254 to 255 and then stay at 255.
    d3d9scene::FilledRect(device, {0, 0, 10, 10}, 0xffffffff);
    d3d9scene::FilledRect(device, {0, 0, 10, 10}, 0xffffffff);
    EXPECT_EQ(rec->StencilPixels()[0], 255) << "saturating increment stops";
    device->EndScene();
}

} // namespace
