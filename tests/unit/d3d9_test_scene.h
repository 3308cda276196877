/*
 * Builds one fixed frame through any IDirect3DDevice9 and lists the back-buffer pixels Direct3D 9
 * gives for it. Draw clears, calls DefaultStates, then issues each primitive through helpers that
 * take y-down screen rectangles and flip them into the y-up world that Projection maps onto the
 * back buffer. PushClip and PopClip share a caller-owned depth counter that doubles as the stencil
 * reference, so they must be called in nested pairs. After reading the frame back, a test hands
 * the pixels to CheckExpectations, which compares every Expectations entry per colour channel
 * within a tolerance and ignores alpha.
 */
#pragma once
// A frame drawn the way the renderer draws (state set-up, filled and
// textured rectangles, a polygon, a polyline, nested stencil clips, a
// particle-style indexed batch with blended and additive quads, and a
// render-target pass with two texture stages), shared by the recording and
// the OpenGL device tests so their pixels can be compared.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/d3d9/d3d9.h"

namespace d3d9scene {

// Back-buffer size used by Parameters, Projection and every y flip (kHeight - y); changing it
// moves every expected pixel.
constexpr UINT kWidth = 200;
constexpr UINT kHeight = 150;

// Layout of D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1 in FVF order: position, diffuse colour, one
// 2D texture coordinate, 24 bytes in all.
struct TexVertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};
// Layout of D3DFVF_XYZ | D3DFVF_DIFFUSE, 16 bytes, used by FilledPolygon.
struct ColorVertex {
    float x, y, z;
    D3DCOLOR color;
};
// Layout of D3DFVF_XYZRHW | D3DFVF_TEX1: a pretransformed screen position with its rhw, then one
// texture coordinate and no diffuse colour; 24 bytes.
struct RhwVertex {
    float x, y, z, rhw, u, v;
};

// The D24S8 depth-stencil buffer is required because PushClip and PopClip clip through the
// stencil.
inline D3DPRESENT_PARAMETERS Parameters()
{
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kWidth;
    pp.BackBufferHeight = kHeight;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    return pp;
}

// World: x right, y up, (0, 0) at the bottom-left pixel corner of the
// back buffer: screen (x, kHeight - y).
inline D3DMATRIX Projection()
{
    // Row-vector matrix: clip x = x * 2 / 200 - 1 and clip y = y * 2 / 150 - 1, taken from the
    // translation row _41 and _42; for example world (100, 75) lands on clip (0, 0), the buffer
    // centre. Depth passes through unchanged.
    D3DMATRIX m{};
    m._11 = 2.0f / kWidth;
    m._22 = 2.0f / kHeight;
    m._33 = 1.0f;
    m._41 = -1.0f;
    m._42 = -1.0f;
    m._44 = 1.0f;
    return m;
}

// Installed as the world transform, so vertices reach Projection untouched.
inline D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Screen rectangle (left, top, right, bottom; y down) in world coordinates.
struct ScreenRect {
    float left, top, right, bottom;
};

// Creates a one-level A8R8G8B8 texture and fills it from `argb`, which must hold w * h values row
// by row, top row first. Creation failure is recorded by EXPECT_EQ and yields nullptr; otherwise
// the caller owns the returned reference and must Release it.
inline IDirect3DTexture9* MakeTexture(IDirect3DDevice9* d, UINT w, UINT h, const std::vector<uint32_t>& argb,
    D3DPOOL pool = D3DPOOL_MANAGED)
{
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(d->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, pool, &t, nullptr), D3D_OK);
    if (!t)
        return nullptr;
    D3DLOCKED_RECT lr{};
    EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < h; ++y)
        std::memcpy(static_cast<char*>(lr.pBits) + static_cast<size_t>(y) * lr.Pitch, argb.data() + y * w, w * 4);
    t->UnlockRect(0);
    return t;
}

// Sets the states every draw helper relies on: the projection and world transforms, no lighting,
// no culling (so the winding of the fans does not matter), source-alpha blending, stencil off,
// stage 0 modulating the diffuse colour by the texture, and linear, wrapped sampling. Draw changes
// several of these and sets them back before the next helper.
inline void DefaultStates(IDirect3DDevice9* d)
{
    D3DMATRIX proj = Projection(), id = Identity();
    d->SetTransform(D3DTS_PROJECTION, &proj);
    d->SetTransform(D3DTS_WORLD, &id);
    d->SetTexture(0, nullptr);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
}

// Flips each screen point into world space and draws it untextured in one colour. The primitive
// count comes from the vertex count: n - 2 triangles for a fan, n - 1 lines for a strip, n / 2 for
// a list, so the 5-point polygon in Draw gives 3 triangles and a 3-point line list gives 1 line,
// its last point unused. Any other primitive type draws with a count of 0.
inline void FilledPolygon(IDirect3DDevice9* d, const std::vector<std::pair<float, float>>& screenPoints, D3DCOLOR c,
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLEFAN)
{
    std::vector<ColorVertex> v;
    for (auto [x, y] : screenPoints)
        v.push_back(ColorVertex{x, static_cast<float>(kHeight) - y, 0.0f, c});
    d->SetTexture(0, nullptr);
    d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    UINT count = 0;
    if (type == D3DPT_TRIANGLEFAN)
        count = static_cast<UINT>(v.size()) - 2;
    else if (type == D3DPT_LINESTRIP)
        count = static_cast<UINT>(v.size()) - 1;
    else if (type == D3DPT_LINELIST)
        count = static_cast<UINT>(v.size()) / 2;
    d->DrawPrimitiveUP(type, count, v.data(), sizeof(ColorVertex));
}

// Corners in fan order top-left, bottom-left, bottom-right, top-right; in screen terms top is less
// than bottom.
inline void FilledRect(IDirect3DDevice9* d, ScreenRect r, D3DCOLOR c)
{
    FilledPolygon(d, {{r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}}, c);
}

// As the renderer's DrawTexturedRect: image top on the upper edge.
inline void TexturedRect(IDirect3DDevice9* d, ScreenRect r, D3DCOLOR c, float tr = 1.0f, float tb = 1.0f)
{
    const float H = static_cast<float>(kHeight);
    TexVertex v[4] = {{r.left, H - r.top, 0, c, 0, 0}, {r.left, H - r.bottom, 0, c, 0, tb},
        {r.right, H - r.bottom, 0, c, tr, tb}, {r.right, H - r.top, 0, c, tr, 0}};
    d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(TexVertex));
}

// Adds a rectangle to the stencil clip. With colour writes off, the rectangle increments the
// stencil wherever it already equals the current depth; the test then admits only pixels equal to
// the new depth. Pushing `outer` then `inner` raises outer pixels from 0 to 1, then only those
// already at 1 inside `inner` to 2, and reference 2 admits just their intersection.
inline void PushClip(IDirect3DDevice9* d, ScreenRect r, DWORD& depth)
{
    // Only the first push enables the stencil, comparing against 0, which matches the stencil
    // value Draw clears to.
    if (depth == 0) {
        d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
        d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
        d->SetRenderState(D3DRS_STENCILREF, 0);
        d->SetRenderState(D3DRS_STENCILMASK, 255);
    }
    d->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    // ZFAIL increments as well, so the mask is written whatever the depth test decides.
    d->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_INCR);
    d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    // Mask 0 blocks all colour channels, 15 re-enables red, green, blue and alpha; the rectangle's
    // colour never reaches the target.
    d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    FilledRect(d, r, 0xffffffff);
    d->SetRenderState(D3DRS_COLORWRITEENABLE, 15);
    d->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    d->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    // The depth is raised before it becomes the reference, so drawing that follows sees the new
    // level.
    ++depth;
    d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    d->SetRenderState(D3DRS_STENCILREF, depth);
    d->SetRenderState(D3DRS_STENCILMASK, 255);
}

// Undoes the matching PushClip and must get the same rectangle, in reverse push order: pixels
// inside it at the current depth are decremented back to the outer level, while pixels outside the
// outer clip never reached this depth and stay as they are. At depth 0 the stencil is turned off
// again.
inline void PopClip(IDirect3DDevice9* d, ScreenRect r, DWORD& depth)
{
    d->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    d->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_DECR);
    d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_DECR);
    d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    FilledRect(d, r, 0xffffffff);
    d->SetRenderState(D3DRS_COLORWRITEENABLE, 15);
    d->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    d->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    --depth;
    d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    d->SetRenderState(D3DRS_STENCILREF, depth);
    d->SetRenderState(D3DRS_STENCILMASK, 255);
    if (depth == 0)
        d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
}

// Blue (0xff0000ff) where x + y is even and white where it is odd, so texel (0, 0) is blue.
inline std::vector<uint32_t> Checker4x4()
{
    std::vector<uint32_t> p(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            p[static_cast<size_t>(y * 4 + x)] = ((x + y) % 2) ? 0xffffffffu : 0xff0000ffu;
    return p;
}

// Draws the whole frame (between BeginScene and EndScene) on the device.
inline void Draw(IDirect3DDevice9* d)
{
    // The stencil is cleared to 0 for PushClip's first comparison; the depth buffer is not cleared
    // here. ASSERT_EQ returns from Draw on failure.
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xff000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(d->BeginScene(), D3D_OK);
    DefaultStates(d);

    // Filled rectangle and polygon.
    FilledRect(d, {10, 100, 50, 130}, 0xffff0000);
    FilledPolygon(d, {{30, 10}, {50, 25}, {45, 50}, {15, 50}, {10, 25}}, 0xff00ff00);

    // Textured rectangle, point-sampled, clamped; 41 pixels for 4 texels so
    // that no pixel centre falls exactly on a texel boundary.
    IDirect3DTexture9* checker = MakeTexture(d, 4, 4, Checker4x4());
    // Point sampling and clamping keep the checker cells sharp; the sampler is set back to
    // DefaultStates' linear wrap right after.
    d->SetTexture(0, checker);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    // 41 pixels for 4 texels make each texel 10.25 pixels wide. Direct3D 9 samples at integer
    // pixel positions, so pixel 70 reads u = 10 / 41, texel 0.98, still cell 0, and pixel 71 reads
    // 11 / 41, texel 1.07, cell 1, as Expectations lists.
    TexturedRect(d, {60, 90, 101, 131}, 0xffffffff);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);

    // Translucent rectangle over both.
    FilledRect(d, {40, 80, 70, 110}, 0x8000ff00);

    // Polyline and a line list.
    FilledPolygon(d, {{60, 20}, {100, 20}, {100, 50}}, 0xffffff00, D3DPT_LINESTRIP);
    // The third point of the line list is unused.
    FilledPolygon(d, {{60, 60}, {90, 60}, {75, 62}}, 0xff00ffff, D3DPT_LINELIST);

    // Particle-style batch: dynamic buffers, segment 1 of 2, indexed draw
    // with a base vertex; one blended and one additive quad.
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    // Room for two segments of 8 vertices (two quads each) and two quads of six 16-bit indices, 24
    // bytes.
    EXPECT_EQ(d->CreateVertexBuffer(2 * 8 * sizeof(TexVertex), D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                  D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, D3DPOOL_DEFAULT, &vb, nullptr),
        D3D_OK);
    EXPECT_EQ(d->CreateIndexBuffer(2 * 6 * 2, D3DUSAGE_DYNAMIC, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib, nullptr), D3D_OK);
    void* p = nullptr;
    // Offset 0 and size 0 lock the whole index buffer.
    ASSERT_EQ(ib->Lock(0, 0, &p, 0), D3D_OK);
    auto* idx = static_cast<WORD*>(p);
    // Each quad is two triangles 0-1-2 and 0-2-3 offset by four vertices: quad 1 gets 4, 5, 6, 4,
    // 6, 7. These indices are relative to the base vertex the draw passes.
    for (WORD q = 0; q < 2; ++q) {
        const WORD pattern[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k)
            idx[q * 6 + k] = static_cast<WORD>(4 * q + pattern[k]);
    }
    ib->Unlock();
    IDirect3DTexture9* white = MakeTexture(d, 2, 2, std::vector<uint32_t>(4, 0xffffffffu));
    // Corners go clockwise on screen from top-left, with the texture coordinates spanning the full
    // 0..1 range.
    auto quad = [](TexVertex* out, ScreenRect r, D3DCOLOR c) {
        const float H = static_cast<float>(kHeight);
        out[0] = {r.left, H - r.top, 0, c, 0, 0};
        out[1] = {r.right, H - r.top, 0, c, 1, 0};
        out[2] = {r.right, H - r.bottom, 0, c, 1, 1};
        out[3] = {r.left, H - r.bottom, 0, c, 0, 1};
    };
    // Writes only the second segment, starting 8 vertices in, with NOOVERWRITE; the indexed draw
    // below reaches it through a base vertex index of 8.
    ASSERT_EQ(vb->Lock(8 * sizeof(TexVertex), 8 * sizeof(TexVertex), &p, D3DLOCK_NOOVERWRITE), D3D_OK);
    quad(static_cast<TexVertex*>(p), {110, 10, 140, 40}, 0x80ff0000);
    quad(static_cast<TexVertex*>(p) + 4, {125, 20, 150, 40}, 0x800000ff);
    vb->Unlock();
    d->SetTexture(0, white);
    d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    d->SetStreamSource(0, vb, 0, sizeof(TexVertex));
    d->SetIndices(ib);
    // Additive blending: destination plus source times alpha, so the red quad adds 255 * 128/255 =
    // 0x80 red to black and the blue quad adds 0x80 blue, giving 0x800080 where they overlap.
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    // Arguments: triangle list, base vertex 8, minimum index 0, 8 vertices, start index 0, 4
    // triangles for the two quads.
    EXPECT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 8, 0, 8, 0, 4), D3D_OK);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The buffers are unbound before the user-pointer draws that follow and before their release
    // at the end.
    d->SetStreamSource(0, nullptr, 0, 0);
    d->SetIndices(nullptr);

    // Nested clips: only the intersection gets the blue fill; after the
    // inner pop only the outer clip holds.
    DWORD depth = 0;
    const ScreenRect outer{110, 60, 170, 120}, inner{140, 90, 190, 140};
    PushClip(d, outer, depth);
    PushClip(d, inner, depth);
    // The fill covers both clips and more; only the intersection passes the stencil at depth 2.
    FilledRect(d, {100, 50, 200, 150}, 0xff0000ff);
    PopClip(d, inner, depth);
    // The strip spans rows 55 to 64 and crosses the outer clip's top edge at row 60, so only rows
    // 60 to 64 inside the outer clip turn magenta.
    FilledRect(d, {100, 55, 200, 65}, 0xffff00ff);
    PopClip(d, outer, depth);

    // Render-target pass as the smooth material makes it: two stages lerped
    // by the texture factor, then the result drawn like any texture.
    IDirect3DTexture9* red = MakeTexture(d, 16, 16, std::vector<uint32_t>(256, 0xffff0000u));
    IDirect3DTexture9* blue = MakeTexture(d, 16, 16, std::vector<uint32_t>(256, 0xff0000ffu));
    IDirect3DTexture9* rt = nullptr;
    // A texture to render into must be a render-target in the default pool.
    EXPECT_EQ(d->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt, nullptr),
        D3D_OK);
    IDirect3DSurface9* rtSurface = nullptr;
    // GetSurfaceLevel and GetRenderTarget each hand back a reference; `saved` is released once
    // restored, `rtSurface` at the end.
    rt->GetSurfaceLevel(0, &rtSurface);
    IDirect3DSurface9* saved = nullptr;
    d->GetRenderTarget(0, &saved);
    d->SetRenderTarget(0, rtSurface);
    // The render target starts transparent black, so anything the quad misses stays empty.
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    d->SetTexture(0, red);
    d->SetTexture(1, blue);
    // Stage 1 lerps by the texture factor: ARG0 * ARG1 + (1 - ARG0) * ARG2, the previous stage's
    // result against blue. The vertices carry no diffuse, which Direct3D 9 takes as opaque white,
    // so stage 0 yields pure red. With factor 0x80 that is 128/255 of 255 red = 0x80 and 127/255
    // blue = 0x7f, the 0x80007f Expectations lists.
    d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TEXTURE);
    d->SetTextureStageState(1, D3DTSS_COLORARG0, D3DTA_TFACTOR);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_LERP);
    d->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    d->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    d->SetTextureStageState(1, D3DTSS_ALPHAARG0, D3DTA_TFACTOR);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_LERP);
    // Both stages read the one texture coordinate set the vertices carry.
    d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    d->SetRenderState(D3DRS_TEXTUREFACTOR, 0x80808080);
    // Pretransformed corners at -0.5 and 15.5 cover the 16 x 16 target exactly, with each texel
    // centred on its pixel under Direct3D 9's pixel-centre convention.
    RhwVertex rv[4] = {{-0.5f, -0.5f, 0, 1, 0, 0}, {-0.5f, 15.5f, 0, 1, 0, 1}, {15.5f, 15.5f, 0, 1, 1, 1},
        {15.5f, -0.5f, 0, 1, 1, 0}};
    d->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, rv, sizeof(RhwVertex));
    // Disabling stage 1 leaves stage 0 alone for every later draw.
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    d->SetRenderTarget(0, saved);
    saved->Release();
    // Setting a render target resets the viewport to that target's size, so the full back-buffer
    // viewport is set again before drawing to it.
    D3DVIEWPORT9 vp{0, 0, kWidth, kHeight, 0.0f, 1.0f};
    d->SetViewport(&vp);
    d->SetTexture(0, rt);
    // 32 pixels for the 16 texels, drawn with the linear wrapped sampler restored earlier.
    TexturedRect(d, {160, 10, 192, 42}, 0xffffffff);

    ASSERT_EQ(d->EndScene(), D3D_OK);

    // Textures are unbound before their references are released.
    d->SetTexture(0, nullptr);
    d->SetTexture(1, nullptr);
    rtSurface->Release();
    rt->Release();
    red->Release();
    blue->Release();
    white->Release();
    checker->Release();
    vb->Release();
    ib->Release();
}

// Shift 16 picks red, 8 green, 0 blue.
inline int Channel(uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xff);
}

// True when every colour channel is within `tolerance` of the expected one.
inline bool Near(uint32_t actual, uint32_t expected, int tolerance)
{
    for (int s : {16, 8, 0})
        if (std::abs(Channel(actual, s) - Channel(expected, s)) > tolerance)
            return false;
    return true;
}

// Screen pixel (y down), the expected colour, and a label for failure messages.
struct Expectation {
    int x, y;
    uint32_t rgb; // 0x00RRGGBB
    const char* what;
};

// Pixel values Direct3D 9 shows for the frame above.
inline const std::vector<Expectation>& Expectations()
{
    // Built once, on the first call, and shared by every caller.
    static const std::vector<Expectation> list = {
        // Filled rectangle: top and left edges inside, bottom and right out.
        {10, 100, 0xff0000, "rect top-left pixel"},
        {49, 129, 0xff0000, "rect bottom-right pixel"},
        {9, 100, 0x000000, "left of rect"},
        {10, 99, 0x000000, "above rect"},
        {10, 130, 0x000000, "below rect (bottom edge excluded)"},
        {30, 115, 0xff0000, "rect middle"},
        // Polygon.
        {30, 30, 0x00ff00, "polygon centre"},
        {30, 9, 0x000000, "above polygon"},
        // Checker: cells of 41/4 pixels, blue at (0,0); top row of the image
        // at the top of the rectangle.
        {75, 95, 0xffffff, "checker cell (1,0)"},
        {85, 125, 0xffffff, "checker cell (2,3)"},
        {95, 125, 0x0000ff, "checker cell (3,3)"},
        {70, 120, 0x0000ff, "checker cell (0,2) last pixel"},
        {71, 120, 0xffffff, "checker cell (1,2) first pixel"},
        {100, 130, 0x0000ff, "checker bottom-right pixel"},
        {101, 130, 0x000000, "right of checker"},
        // Translucent green (alpha 128) over red, over checker, over black.
        {45, 105, 0x7f8000, "green over red"},
        {45, 85, 0x008000, "green over black"},
        {65, 95, 0x00807f, "green over blue checker cell"},
        // Polyline: pixel-centre lines.
        {80, 20, 0xffff00, "polyline horizontal"},
        {80, 21, 0x000000, "below polyline"},
        {80, 19, 0x000000, "above polyline"},
        {100, 35, 0xffff00, "polyline vertical"},
        {101, 35, 0x000000, "right of polyline"},
        {70, 60, 0x00ffff, "line list"},
        // Batch: red quad blended additively (half strength), blue quad
        // added over it.
        {115, 15, 0x800000, "additive red quad"},
        {130, 30, 0x800080, "additive overlap"},
        {145, 35, 0x000080, "additive blue quad"},
        {145, 15, 0x000000, "outside the quads"},
        // Nested clips: blue only where both clips cover.
        {150, 100, 0x0000ff, "clip intersection"},
        {120, 100, 0x000000, "outer clip only"},
        {150, 130, 0x000000, "inner clip only"},
        {140, 90, 0x0000ff, "intersection top-left pixel"},
        {139, 90, 0x000000, "left of intersection"},
        {169, 119, 0x0000ff, "intersection bottom-right pixel"},
        {170, 119, 0x000000, "right of intersection"},
        // After popping the inner clip: magenta inside the outer clip only.
        {115, 62, 0xff00ff, "outer clip after pop"},
        {105, 62, 0x000000, "outside outer clip after pop"},
        {115, 57, 0x000000, "above outer clip after pop"},
        {150, 62, 0xff00ff, "outer clip after pop, right part"},
        // Render-target pass: 128/255 red + 127/255 blue.
        {176, 26, 0x80007f, "lerped render target"},
        {159, 26, 0x000000, "left of render target"},
    };
    return list;
}

// Checks the expectations on a frame read back from the device.
inline void CheckExpectations(const std::vector<uint32_t>& pixels, int width, int tolerance)
{
    for (const auto& e : Expectations()) {
        const uint32_t actual = pixels[static_cast<size_t>(e.y) * static_cast<size_t>(width) + e.x] & 0xffffff;
        EXPECT_TRUE(Near(actual, e.rgb, tolerance))
            << e.what << " at (" << e.x << ", " << e.y << "): got " << std::hex << actual << ", expected " << e.rgb;
    }
}

} // namespace d3d9scene
