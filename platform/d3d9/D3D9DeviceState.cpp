/*
 * Builds and resets the device's fixed-function state. SetDefaults zeroes every render, stage and
 * sampler state and then writes the non-zero defaults over them, so a state not named here reads
 * 0. Identity and Multiply are the matrix helpers it and the transform code use.
 */
#include "platform/d3d9/D3D9DeviceState.h"

D3DMATRIX D3D9DeviceState::Identity()
{
    // Value-initialised to all zeros, so only the diagonal needs writing.
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

// Entry r[i][j] is row i of a dotted with column j of b. With row vectors, v * Multiply(a, b)
// equals (v * a) * b, so a is applied first. Multiply(world, view) therefore moves a point into
// world space before view space.
D3DMATRIX D3D9DeviceState::Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k)
                s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

void D3D9DeviceState::SetDefaults(bool autoDepthStencil, UINT width, UINT height)
{
    // Clearing first means any render state not listed below, and any unused slot of the array, is
    // 0 after a reset rather than left from before.
    renderStates.fill(0);
    auto rs = [this](D3DRENDERSTATETYPE s, DWORD v) { renderStates[s] = v; };
    // Depth testing is on by default only when the device was made with an automatic depth-stencil
    // buffer.
    rs(D3DRS_ZENABLE, autoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE);
    rs(D3DRS_FILLMODE, D3DFILL_SOLID);
    rs(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    rs(D3DRS_ZWRITEENABLE, TRUE);
    rs(D3DRS_ALPHATESTENABLE, FALSE);
    rs(D3DRS_LASTPIXEL, TRUE);
    rs(D3DRS_SRCBLEND, D3DBLEND_ONE);
    rs(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    rs(D3DRS_CULLMODE, D3DCULL_CCW);
    rs(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    rs(D3DRS_ALPHAREF, 0);
    rs(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    rs(D3DRS_DITHERENABLE, FALSE);
    rs(D3DRS_ALPHABLENDENABLE, FALSE);
    rs(D3DRS_FOGENABLE, FALSE);
    rs(D3DRS_SPECULARENABLE, FALSE);
    rs(D3DRS_STENCILENABLE, FALSE);
    rs(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    rs(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    rs(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    rs(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    rs(D3DRS_STENCILREF, 0);
    rs(D3DRS_STENCILMASK, 0xffffffffu);
    rs(D3DRS_STENCILWRITEMASK, 0xffffffffu);
    rs(D3DRS_TEXTUREFACTOR, 0xffffffffu);
    rs(D3DRS_LIGHTING, TRUE);
    rs(D3DRS_COLORWRITEENABLE, 0xf);
    rs(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    rs(D3DRS_SCISSORTESTENABLE, FALSE);
    rs(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
    rs(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
    rs(D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO);
    rs(D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD);

    for (DWORD s = 0; s < D3D9_MAX_TEXTURE_STAGES; ++s) {
        auto& t = stageStates[s];
        t.fill(0);
        // Only stage 0 combines by default, modulating the texture with the current colour. Every
        // later stage starts disabled, which ends the combiner chain after stage 0.
        t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        t[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        // Each stage reads the texture coordinate set with its own index: stage 0 reads set 0,
        // stage 1 reads set 1.
        t[D3DTSS_TEXCOORDINDEX] = s;

        auto& p = samplerStates[s];
        p.fill(0);
        p[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        p[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        p[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        p[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        p[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        p[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        p[D3DSAMP_MAXANISOTROPY] = 1;
    }

    world = view = projection = Identity();
    // The viewport starts at 0,0, covers the full width x height passed in, and spans depths 0 to
    // 1.
    viewport = D3DVIEWPORT9{0, 0, width, height, 0.0f, 1.0f};
    // 0 means no vertex format has been set yet.
    fvf = 0;
}
