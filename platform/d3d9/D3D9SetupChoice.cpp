#include "platform/d3d9/D3D9SetupChoice.h"

#include <algorithm>
#include <cmath>

#include "platform/d3d9/D3D9RectangleGeometry.h"
#include "platform/d3d9/D3D9Surface.h"

unsigned D3D9SetupChoice::PreciseParts(const D3D9DrawState& d, const D3D9DrawBatch& batch, bool preciseEverywhere)
{
    if (preciseEverywhere)
        return kAllParts;
    unsigned parts = 0;
    bool mapped = true; // every texture maps texel for pixel
    for (int s = 0; s < 2; ++s)
        if (d.textures[s] && !TexelsMeetPixels(d, batch, s))
            mapped = false;
    if (!mapped)
        parts |= kPerspective;
    bool rectangles = batch.primitives == D3D9PrimitiveClass::Triangles && batch.vertices.size() % 6 == 0;
    for (size_t i = 0; rectangles && i < batch.vertices.size(); i += 6) {
        std::array<int, 4> rect{};
        rectangles = D3D9RectangleGeometry::RectangleOf(&batch.vertices[i], rect);
    }
    // The window differs only for primitives that reach past the target's
    // edges, which the driver cuts there off screen and not in the window.
    if (!rectangles && !InsideTarget(d, batch))
        parts |= kOffScreen;
    return parts;
}

bool D3D9SetupChoice::InsideTarget(const D3D9DrawState& d, const D3D9DrawBatch& batch)
{
    // The target's edges lie half a pixel before its first pixel centre and
    // after its last; a margin keeps the rasteriser's snapping off them.
    // Tolerance: 1/64 keeps vertices that snapping could carry across an
    // edge off it (four grid steps; the render-precision scenes show no
    // frame over two levels with it).
    constexpr double kMargin = 1.0 / 64;
    const double left = -0.5 + kMargin, right = d.target->Width() - 0.5 - kMargin;
    const double top = -0.5 + kMargin, bottom = d.target->Height() - 0.5 - kMargin;
    for (const auto& v : batch.vertices)
        if (!(v.x >= left && v.x <= right && v.y >= top && v.y <= bottom))
            return false;
    return true;
}

bool D3D9SetupChoice::TexelsMeetPixels(const D3D9DrawState& d, const D3D9DrawBatch& batch, int stage)
{
    if (batch.primitives != D3D9PrimitiveClass::Triangles || batch.vertices.empty() || !d.textures[stage])
        return false;
    const double w = d.textures[stage]->Width(), h = d.textures[stage]->Height();
    // Within a triangle, texel coordinate minus pixel coordinate is the
    // same whole number plus a half (Direct3D's pixel centres lie on whole
    // numbers, texel centres halfway between) at every corner, so at every
    // pixel; and the texture is not left, so that no address mode comes
    // into it.
    for (size_t i = 0; i + 2 < batch.vertices.size(); i += 3) {
        double offset[2] = {0.0, 0.0};
        for (size_t k = 0; k < 3; ++k) {
            const D3D9ScreenVertex& v = batch.vertices[i + k];
            const double ou = static_cast<double>(v.u) * w - static_cast<double>(v.x) - 0.5;
            const double ov = static_cast<double>(v.v) * h - static_cast<double>(v.y) - 0.5;
            const double ru = std::round(ou), rv = std::round(ov);
            // Tolerance: 1/4096 of a texel absorbs float rounding of u times
            // the size (at most size x 2^-24), far finer than the sampler
            // resolves; SetupChoice.TexelsMeetPixelsOnlyTexelCentreOnPixelCentre
            // (d3d9_setup_choice_test) checks it over seeded random maps, and
            // fails at 1/1024.
            constexpr double kTolerance = 1.0 / 4096.0;
            const bool aligned = v.u >= 0.0f && v.u <= 1.0f && v.v >= 0.0f && v.v <= 1.0f
                && std::abs(ou - ru) <= kTolerance && std::abs(ov - rv) <= kTolerance
                && (k == 0 || (ru == offset[0] && rv == offset[1]));
            if (!aligned)
                return false;
            offset[0] = ru;
            offset[1] = rv;
        }
    }
    return true;
}

void D3D9SetupChoice::SampleAlignedTexelsAsPoints(D3D9DrawState& d, const D3D9DrawBatch& batch)
{
    auto filters = [](DWORD f) { return f == D3DTEXF_POINT || f == D3DTEXF_LINEAR; };
    for (int s = 0; s < 2; ++s) {
        D3D9DrawState::Sampler& sampler = d.samplers[s];
        if (!d.textures[s] || !filters(sampler.magFilter) || !filters(sampler.minFilter)
            || (sampler.magFilter == D3DTEXF_POINT && sampler.minFilter == D3DTEXF_POINT))
            continue;
        if (TexelsMeetPixels(d, batch, s))
            sampler.magFilter = sampler.minFilter = D3DTEXF_POINT;
    }
}
