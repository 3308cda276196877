#include "platform/d3d9/D3D9SetupChoice.h"

#include <algorithm>
#include <cmath>

#include "platform/d3d9/D3D9Surface.h"

// The first pixel column (or row) at or after an edge at Direct3D
// coordinate v: pixel centres on the edge belong to the pixels right of (or
// below) it. The rasteriser snaps vertices to a fine grid, so an edge a hair
// off a pixel centre lies on it; an edge close to that, but not as close,
// could fall either way and is not taken.
bool D3D9SetupChoice::PixelEdge(float v, int& edge)
{
    if (!std::isfinite(v) || std::fabs(v) > 1e6f)
        return false;
    const double nearest = std::round(static_cast<double>(v));
    const double off = std::fabs(static_cast<double>(v) - nearest);
    // Tolerance: an edge within 1e-3 of a centre (less than half the
    // rasteriser's 1/256 grid) snaps onto it; checked against the snapped
    // coverage of seeded random edges (d3d9_setup_choice_test).
    if (off <= 1e-3) {
        edge = static_cast<int>(nearest);
        return true;
    }
    // Tolerance: within 1/64 the snap may fall either way; such a rectangle
    // is not taken (the same test, and the render-precision scenes).
    if (off < 1.0 / 64)
        return false;
    edge = static_cast<int>(std::ceil(static_cast<double>(v)));
    return true;
}

D3D9SetupChoice::SixVertexBounds::SixVertexBounds(const D3D9ScreenVertex* v)
    : x0(v[0].x),
      x1(v[0].x),
      y0(v[0].y),
      y1(v[0].y)
{
    for (size_t i = 1; i < 6; ++i) {
        x0 = std::min(x0, v[i].x);
        x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y);
        y1 = std::max(y1, v[i].y);
    }
}

bool D3D9SetupChoice::RectangleOf(const D3D9ScreenVertex* vertices, std::array<int, 4>& rect)
{
    const auto [x0, x1, y0, y1] = SixVertexBounds(vertices);
    // Each triangle has three of the four corners; the two leave out
    // opposite ones.
    int missing[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        int corners = 0;
        for (int i = 0; i < 3; ++i) {
            const auto& v = vertices[t * 3 + i];
            if ((v.x != x0 && v.x != x1) || (v.y != y0 && v.y != y1))
                return false;
            corners |= 1 << ((v.x == x1 ? 1 : 0) | (v.y == y1 ? 2 : 0));
        }
        if (__builtin_popcount(static_cast<unsigned>(corners)) != 3)
            return false;
        missing[t] = __builtin_ctz(static_cast<unsigned>(~corners & 15));
    }
    if ((missing[0] ^ missing[1]) != 3 || x0 == x1 || y0 == y1)
        return false;
    return PixelEdge(x0, rect[0]) && PixelEdge(y0, rect[1]) && PixelEdge(x1, rect[2]) && PixelEdge(y1, rect[3]);
}

bool D3D9SetupChoice::RectangleOf(const D3D9DrawBatch& batch, std::array<int, 4>& rect)
{
    return batch.primitives == D3D9PrimitiveClass::Triangles && batch.vertices.size() == 6
        && RectangleOf(batch.vertices.data(), rect);
}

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
        rectangles = RectangleOf(&batch.vertices[i], rect);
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
