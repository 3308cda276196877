#pragma once
// The pixels a pair of triangles covers when they make an axis-aligned
// rectangle, as the rasteriser fills them: the geometry the setup choice,
// the hidden-draw removal and the stencil model share. Decided from the
// vertices alone.
#include <array>

#include "platform/d3d9/D3D9DrawState.h"

class D3D9RectangleGeometry {
public:
    // The box around the six vertices of two triangles.
    struct SixVertexBounds {
        float x0, x1, y0, y1;
        explicit SixVertexBounds(const D3D9ScreenVertex* v);
    };

    // The pixels two triangles (six vertices) cover when they make one
    // axis-aligned rectangle (split along a diagonal) whose edges all fall
    // clearly on pixel edges.
    static bool RectangleOf(const D3D9ScreenVertex* vertices, std::array<int, 4>& rect);
    // The same for a draw of exactly two such triangles.
    static bool RectangleOf(const D3D9DrawBatch& batch, std::array<int, 4>& rect);
    // The first pixel column (or row) at or after an edge at Direct3D
    // coordinate v; false where the rasteriser could put it either way.
    static bool PixelEdge(float v, int& edge);
};
