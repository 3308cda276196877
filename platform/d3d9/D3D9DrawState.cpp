/*
 * Conservative tests on a captured draw state. Each test answers true only for cases it can prove,
 * and false whenever stage 1 or an unlisted operation, argument or blend factor is involved.
 */
#include "platform/d3d9/D3D9DrawState.h"

bool D3D9DrawState::AlphaIsOne(const D3D9DrawState& d, bool textureOpaque)
{
    // Stage 0 alone, with the vertices' alpha 1: what the alpha operation
    // makes of its arguments.
    if (d.colorStage[0][0] == D3DTOP_DISABLE)
        return true;
    // A second active stage is not analysed.
    if (d.colorStage[1][0] != D3DTOP_DISABLE)
        return false;
    // Whether one argument yields alpha 1. A complemented argument is treated as unknown. At stage
    // 0, CURRENT is the diffuse colour, whose alpha is taken to be 1.
    auto one = [&](DWORD arg) {
        if (arg & D3DTA_COMPLEMENT)
            return false;
        switch (arg & D3DTA_SELECTMASK) {
        case D3DTA_DIFFUSE:
        case D3DTA_CURRENT:
            return true;
        case D3DTA_TFACTOR:
            // Only the alpha byte of the texture factor counts, e.g. 0xff808080 passes and
            // 0x80ffffff fails.
            return (d.textureFactor >> 24) == 0xff;
        case D3DTA_TEXTURE: {
            // No texture reads as white.
            if (!d.textures[0])
                return true;
            const auto& sampler = d.samplers[0];
            const bool border = sampler.addressU == D3DTADDRESS_BORDER || sampler.addressV == D3DTADDRESS_BORDER;
            // Border addressing can sample the border colour, so that colour's alpha must be 0xff
            // too.
            return textureOpaque && (!border || (sampler.border >> 24) == 0xff);
        }
        default:
            return false;
        }
    };
    const auto& a = d.alphaStage[0];
    switch (a[0]) {
    case D3DTOP_DISABLE:
        return true;
    case D3DTOP_SELECTARG1:
        return one(a[1]);
    case D3DTOP_SELECTARG2:
        return one(a[2]);
    case D3DTOP_MODULATE:
        // A product is 1 only when both factors are 1.
        return one(a[1]) && one(a[2]);
    default:
        return false;
    }
}

bool D3D9DrawState::BlendKeepsSource(const D3D9DrawState& d, bool opaque)
{
    if (!d.blend)
        return true;
    auto keepsSource = [](DWORD src, DWORD dest) {
        // With a source alpha of 1, ONE and SRCALPHA both give a source factor of 1, and ZERO and
        // INVSRCALPHA both give a destination factor of 0. Example: SRCALPHA with INVSRCALPHA
        // gives src*1 + dst*0 = src.
        return (src == D3DBLEND_ONE || src == D3DBLEND_SRCALPHA)
            && (dest == D3DBLEND_ZERO || dest == D3DBLEND_INVSRCALPHA);
    };
    return opaque && d.blendOp == D3DBLENDOP_ADD && d.blendOpAlpha == D3DBLENDOP_ADD
        && keepsSource(d.srcBlend, d.destBlend) && keepsSource(d.srcBlendAlpha, d.destBlendAlpha);
}

bool D3D9DrawState::ChangesNothing(const D3D9DrawState& d, const D3D9DrawBatch& batch)
{
    // The stencil operations could still change the stencil buffer, so a stencil draw is never
    // skipped.
    if (d.stencil)
        return false;
    // A colour write mask of 0 writes no colour channels.
    if (d.colorWrite == 0)
        return true;
    if (!d.blend || d.blendOp != D3DBLENDOP_ADD || d.blendOpAlpha != D3DBLENDOP_ADD)
        return false;
    // With a source alpha of 0: nothing of the source added, all of the
    // destination kept (exactly: a factor of 1 or 0 multiplies exactly).
    auto dropsSource = [](DWORD f) { return f == D3DBLEND_ZERO || f == D3DBLEND_SRCALPHA; };
    auto keepsDest = [](DWORD f) { return f == D3DBLEND_ONE || f == D3DBLEND_INVSRCALPHA; };
    // Example: SRCALPHA with INVSRCALPHA at alpha 0 gives src*0 + dst*1 = dst.
    if (!dropsSource(d.srcBlend) || !keepsDest(d.destBlend) || !dropsSource(d.srcBlendAlpha)
        || !keepsDest(d.destBlendAlpha))
        return false;
    // The combiner's alpha is the vertices' alpha, or that times something:
    // stage 0 alone, taking the diffuse alpha as it is.
    if (d.colorStage[0][0] != D3DTOP_DISABLE) {
        if (d.colorStage[1][0] != D3DTOP_DISABLE)
            return false;
        // Exact comparisons, so an argument with modifier bits does not count as the diffuse
        // alpha.
        auto diffuse = [](DWORD arg) { return arg == D3DTA_DIFFUSE || arg == D3DTA_CURRENT; };
        const auto& a = d.alphaStage[0];
        const bool vertexAlpha = a[0] == D3DTOP_DISABLE || (a[0] == D3DTOP_SELECTARG1 && diffuse(a[1]))
            || (a[0] == D3DTOP_SELECTARG2 && diffuse(a[2]))
            || (a[0] == D3DTOP_MODULATE && (diffuse(a[1]) || diffuse(a[2])));
        if (!vertexAlpha)
            return false;
    }
    // Every vertex must have alpha exactly 0, so the interpolated alpha is 0 everywhere. An empty
    // batch passes.
    for (const auto& v : batch.vertices)
        if (v.color[3] != 0.0f)
            return false;
    return true;
}
