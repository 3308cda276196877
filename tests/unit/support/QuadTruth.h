#pragma once
// A draw of two triangles that make a parallelogram (six vertices), seen
// pixel by pixel the slow and sure way, for checking the GL device's quick
// decisions: which pixels it may touch, which it surely draws, and which it
// surely replaces with alpha-1 texels under a linear filter. It works as a
// rasteriser does, by its own means: coverage by edge functions over the
// corners, texel coordinates by weighing each triangle's three corners
// (never the device's pixel-to-texel map), and what rounding may do by
// sampling the points it may move a pixel to.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/d3d9/D3D9Pipeline.h"

namespace rendertest {

class QuadTruth {
public:
    // texels: 0xAARRGGBB rows of a texW x texH texture read by the
    // vertices' texture coordinates; null for an untextured draw.
    QuadTruth(const D3D9ScreenVertex* v, const std::vector<uint32_t>* texels, int texW, int texH);

    // Whether the rasteriser may draw the pixel: its centre inside the
    // parallelogram with the corners snapped to its grid, a centre on an
    // edge drawn for a top or left edge only.
    bool MayTouch(int x, int y) const;
    // Whether the pixel is drawn wherever the rasteriser puts the corners
    // on its grid: it rounds them to the nearest point, but a corner near
    // halfway between two may go either way, so the centre must lie inside
    // its edges by as much as it may move.
    bool SurelyDraws(int x, int y) const;
    // Whether the draw surely writes an alpha-1 colour there: drawn, every
    // vertex alpha 1, and every texel a linear filter may read there has
    // alpha 1 (texels outside the texture count as not). The rasteriser
    // interpolates from corners it snapped to its grid, which gives the
    // pixel the coordinates of a point up to half a grid step off its
    // centre each way, and its filter resolves a texel in kSubTexel steps.
    bool SurelyReplaces(int x, int y) const;
    // The texel coordinates (texture coordinate times size) at a point,
    // weighed from the corners of the triangle it lies in (or nearest).
    void TexelAt(double x, double y, double& s, double& t) const;
    // Pixels that may be touched lie in this box (left, top, right, bottom,
    // ends excluded).
    std::array<int, 4> Box() const;

    // The rasteriser's grid for vertices, in pixels.
    static constexpr double kGrid = 1.0 / 256;
    // The step in which a filter resolves a texel (8 bits of weight).
    static constexpr double kSubTexel = 1.0 / 256;

private:
    // For each edge: the inside is where EdgeValue is positive.
    double EdgeValue(int edge, double x, double y) const;
    // The distance of a point from an edge in pixels, positive inside.
    double Distance(int edge, double x, double y) const;
    // Whether a centre on the edge is drawn (a top or a left edge).
    bool TopOrLeft(int edge) const;
    // How far an edge may lie from where it is here.
    double EdgeMove(int edge) const;

    std::array<std::array<double, 2>, 4> corners_{}; // in order around the parallelogram
    bool opaqueVertices_ = true;
    // Corners that may lie elsewhere on the grid: x, y, and how far they
    // may lie from there along x and y.
    std::vector<std::array<double, 4>> offGrid_;
    const std::vector<uint32_t>* texels_;
    int texW_, texH_;
    // The six vertices as given: x, y and texel coordinates s, t.
    std::array<std::array<double, 4>, 6> vertices_{};
};

} // namespace rendertest
