#include "platform/d3d9/D3D9RectangleGeometry.h"

#include <algorithm>
#include <cmath>

// The first pixel column (or row) at or after an edge at Direct3D
// coordinate v: pixel centres on the edge belong to the pixels right of (or
// below) it. The rasteriser snaps vertices to a fine grid, so an edge a hair
// off a pixel centre lies on it; an edge close to that, but not as close,
// could fall either way and is not taken.
bool D3D9RectangleGeometry::PixelEdge(float v, int& edge)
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

D3D9RectangleGeometry::SixVertexBounds::SixVertexBounds(const D3D9ScreenVertex* v)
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

bool D3D9RectangleGeometry::RectangleOf(const D3D9ScreenVertex* vertices, std::array<int, 4>& rect)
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

bool D3D9RectangleGeometry::RectangleOf(const D3D9DrawBatch& batch, std::array<int, 4>& rect)
{
    return batch.primitives == D3D9PrimitiveClass::Triangles && batch.vertices.size() == 6
        && RectangleOf(batch.vertices.data(), rect);
}
