#include "platform/d3d9/D3D9HiddenDraws.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d9/D3D9RectangleGeometry.h"
#include "platform/d3d9/D3D9Surface.h"

namespace {

using SixVertexBounds = D3D9RectangleGeometry::SixVertexBounds;

} // namespace

void D3D9HiddenDraws::Clear()
{
    pieces_.clear();
    pendingHides_ = false;
}

void D3D9HiddenDraws::AddPieces(const D3D9DrawState& d, const D3D9DrawBatch& batch, size_t first,
    const Rect& textureBox)
{
    const auto& vertices = batch.vertices;
    if (vertices.empty())
        return;
    if (d.primitives != D3D9PrimitiveClass::Triangles) {
        pieces_.push_back({first, vertices.size(), d.scissor, {}});
        return;
    }
    // Draws that replace what lies under their opaque pixels: every channel
    // written, no stencil, blending that gives an alpha-1 source itself.
    const bool replaces = !d.stencil && d.colorWrite == 0xf && D3D9DrawState::BlendKeepsSource(d, true);
    const size_t size = vertices.size() % 6 == 0 ? 6 : vertices.size();
    for (size_t i = 0; i < vertices.size(); i += size) {
        Rect rect{};
        if (size != 6 || !D3D9RectangleGeometry::RectangleOf(&vertices[i], rect)) {
            Piece piece{first + i, size, Bounds(&vertices[i], size, d.scissor), {}};
            if (replaces && size == 6) {
                piece.opaque = D3D9CoverMask::Intersect(TurnedReplacedPixels(d, &vertices[i], textureBox),
                    piece.bounds);
                const bool some = piece.opaque[0] < piece.opaque[2] && piece.opaque[1] < piece.opaque[3];
                pendingHides_ = pendingHides_ || (some && !pieces_.empty());
            }
            pieces_.push_back(piece);
            continue;
        }
        // A rectangle touches exactly its pixels.
        Piece piece{first + i, size, D3D9CoverMask::Intersect(rect, d.scissor), {}};
        if (replaces) {
            piece.opaque = ReplacedPixels(d, &vertices[i], rect, textureBox);
            const bool some = piece.opaque[0] < piece.opaque[2] && piece.opaque[1] < piece.opaque[3];
            pendingHides_ = pendingHides_ || (some && !pieces_.empty());
        }
        pieces_.push_back(piece);
    }
}

D3D9HiddenDraws::Rect D3D9HiddenDraws::ReplacedPixels(const D3D9DrawState& d, const D3D9ScreenVertex* v,
    const Rect& rect, const Rect& textureBox)
{
    // Alpha 1 at every corner is alpha 1 everywhere between; z within the
    // clip volume.
    for (size_t i = 0; i < 6; ++i)
        if (v[i].color[3] != 1.0f || !(v[i].z >= 0.0f && v[i].z <= 1.0f))
            return {};
    if (D3D9DrawState::AlphaIsOne(d, false))
        return D3D9CoverMask::Intersect(rect, d.scissor);
    if (!d.textures[0] || !D3D9DrawState::AlphaIsOne(d, true))
        return {};
    // Alpha 1 where every texel the filter reads lies in the texture's
    // opaque box; the texture is mapped without rotation (u follows x, v
    // follows y).
    const Rect& box = textureBox;
    if (box[0] >= box[2] || box[1] >= box[3])
        return {};
    const auto [x0, x1, y0, y1] = SixVertexBounds(v);
    float u[2] = {0, 0}, t[2] = {0, 0}; // at x0 and x1; at y0 and y1
    bool seenColumn[2] = {false, false}, seenRow[2] = {false, false};
    for (size_t i = 0; i < 6; ++i) {
        const int column = v[i].x == x1 ? 1 : 0, row = v[i].y == y1 ? 1 : 0;
        if (!seenColumn[column])
            u[column] = v[i].u;
        else if (u[column] != v[i].u)
            return {};
        if (!seenRow[row])
            t[row] = v[i].v;
        else if (t[row] != v[i].v)
            return {};
        seenColumn[column] = seenRow[row] = true;
    }
    const double w = d.textures[0]->Width(), h = d.textures[0]->Height();
    // A rectangle like the one before (the same texture coordinates and
    // box, corners a whole number of pixels away) replaces the same pixels
    // that many pixels away: every step below works on differences of
    // coordinates, which the move leaves exactly as they were.
    const double left = std::floor(x0), top = std::floor(y0);
    if (!std::isfinite(left) || !std::isfinite(top) || std::fabs(left) > 1e6 || std::fabs(top) > 1e6)
        return {};
    const ReplacedShape shape{{x0 - left, x1 - left, y0 - top, y1 - top, u[0], u[1], t[0], t[1], w, h}, box};
    if (!(lastShape_.key == shape.key && lastShape_.box == shape.box)) {
        lastShape_ = shape;
        const int l = static_cast<int>(left), t0 = static_cast<int>(top);
        Rect at{};
        lastShape_.found = FootprintSpan(rect[0] - l, rect[2] - l, x0 - left, x1 - left, u[0] * w, u[1] * w, box[0],
                               box[2], at[0], at[2])
            && FootprintSpan(rect[1] - t0, rect[3] - t0, y0 - top, y1 - top, t[0] * h, t[1] * h, box[1], box[3], at[1],
                at[3]);
        lastShape_.replaced = at;
    }
    if (!lastShape_.found)
        return {};
    const int l = static_cast<int>(left), tp = static_cast<int>(top);
    const Rect& at = lastShape_.replaced;
    return D3D9CoverMask::Intersect({at[0] + l, at[1] + tp, at[2] + l, at[3] + tp}, d.scissor);
}

D3D9HiddenDraws::Rect D3D9HiddenDraws::TurnedReplacedPixels(const D3D9DrawState& d, const D3D9ScreenVertex* v,
    const Rect& textureBox)
{
    for (size_t i = 0; i < 6; ++i)
        if (v[i].color[3] != 1.0f || !(v[i].z >= 0.0f && v[i].z <= 1.0f))
            return {};
    const bool textured = !D3D9DrawState::AlphaIsOne(d, false);
    if (textured && (!d.textures[0] || !D3D9DrawState::AlphaIsOne(d, true)))
        return {};
    const double w = d.textures[0] ? d.textures[0]->Width() : 1.0, h = d.textures[0] ? d.textures[0]->Height() : 1.0;
    // The affine map from pixel to texel coordinates of the first triangle,
    // which the second must share.
    const double x0 = v[0].x, y0 = v[0].y, s0 = v[0].u * w, t0 = v[0].v * h;
    const double ax = v[1].x - x0, ay = v[1].y - y0, bx = v[2].x - x0, by = v[2].y - y0;
    const double det = ax * by - ay * bx;
    if (!std::isfinite(det) || std::fabs(det) < 1e-6)
        return {};
    const double as = v[1].u * w - s0, at = v[1].v * h - t0, bs = v[2].u * w - s0, bt = v[2].v * h - t0;
    // texel = (s0, t0) + m * (pixel - (x0, y0))
    const double m00 = (as * by - bs * ay) / det, m01 = (bs * ax - as * bx) / det;
    const double m10 = (at * by - bt * ay) / det, m11 = (bt * ax - at * bx) / det;
    auto map = [&](double x, double y, double& s, double& t) {
        s = s0 + m00 * (x - x0) + m01 * (y - y0);
        t = t0 + m10 * (x - x0) + m11 * (y - y0);
    };
    // The corners must map onto the corners of an axis-aligned texel
    // rectangle: the quad is that rectangle's image.
    double sMin = 1e300, sMax = -1e300, tMin = 1e300, tMax = -1e300;
    for (size_t i = 0; i < 6; ++i) {
        double s = 0, t = 0;
        map(v[i].x, v[i].y, s, t);
        const double vs = v[i].u * w, vt = v[i].v * h;
        if (!std::isfinite(s) || !std::isfinite(t) || std::fabs(s - vs) > 1e-3 || std::fabs(t - vt) > 1e-3)
            return {};
        sMin = std::min(sMin, vs);
        sMax = std::max(sMax, vs);
        tMin = std::min(tMin, vt);
        tMax = std::max(tMax, vt);
    }
    for (size_t i = 0; i < 6; ++i) {
        const double vs = v[i].u * w, vt = v[i].v * h;
        if ((vs != sMin && vs != sMax) || (vt != tMin && vt != tMax))
            return {};
    }
    // Pixels whose centres map this far inside the quad are drawn, and
    // inside the opaque box their filter reads only opaque texels (a
    // linear filter reads the texels around the coordinate minus a half).
    const double scale = std::max({std::fabs(m00), std::fabs(m01), std::fabs(m10), std::fabs(m11)});
    // Tolerance: 1/16 texel plus 1/32 of a texel per pixel of scale keeps
    // the interpolated coordinates' rounding (which grows with the scale)
    // inside; HiddenDraws.ReplacedPixelsAreDrawnWithOpaqueTexelsOnly
    // (d3d9_hidden_draws_test) finds no replaced pixel that reads a texel
    // of lesser alpha, and fails with the margin taken away.
    const double margin = 1.0 / 16 + scale / 32;
    double lo[2] = {sMin + margin, tMin + margin}, hi[2] = {sMax - margin, tMax - margin};
    if (textured) {
        const Rect& box = textureBox;
        if (box[0] >= box[2] || box[1] >= box[3])
            return {};
        lo[0] = std::max(lo[0], box[0] + 0.5 + margin);
        lo[1] = std::max(lo[1], box[1] + 0.5 + margin);
        hi[0] = std::min(hi[0], box[2] - 0.5 - margin);
        hi[1] = std::min(hi[1], box[3] - 0.5 - margin);
    }
    if (!(lo[0] < hi[0] && lo[1] < hi[1]))
        return {};
    // A square of pixel centres about the middle of that region whose
    // corners map into it (the map is affine, so all between do too).
    const double idet = m00 * m11 - m01 * m10;
    if (!std::isfinite(idet) || std::fabs(idet) < 1e-12)
        return {};
    const double cs = (lo[0] + hi[0]) / 2 - s0, ct = (lo[1] + hi[1]) / 2 - t0;
    const double cx = x0 + (m11 * cs - m01 * ct) / idet, cy = y0 + (m00 * ct - m10 * cs) / idet;
    const double half = std::min((hi[0] - lo[0]) / 2 / (std::fabs(m00) + std::fabs(m01)),
        (hi[1] - lo[1]) / 2 / (std::fabs(m10) + std::fabs(m11)));
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(half) || std::fabs(cx) > 1e6 || std::fabs(cy) > 1e6
        || half > 1e6)
        return {};
    Rect r{static_cast<int>(std::ceil(cx - half)), static_cast<int>(std::ceil(cy - half)),
        static_cast<int>(std::floor(cx + half)) + 1, static_cast<int>(std::floor(cy + half)) + 1};
    auto inside = [&](double x, double y) {
        double s = 0, t = 0;
        map(x, y, s, t);
        return s >= lo[0] && s <= hi[0] && t >= lo[1] && t <= hi[1];
    };
    // Heuristic: rounding the square to whole pixels may put a corner
    // outside; it shrinks by a pixel each way up to three times, then the
    // piece is taken to replace nothing, which costs speed, never pixels.
    for (int tries = 0; tries < 3 && r[0] < r[2] && r[1] < r[3]; ++tries) {
        const double l = r[0], t = r[1], rr = r[2] - 1, b = r[3] - 1;
        if (inside(l, t) && inside(rr, t) && inside(l, b) && inside(rr, b))
            return D3D9CoverMask::Intersect(r, d.scissor);
        r = {r[0] + 1, r[1] + 1, r[2] - 1, r[3] - 1};
    }
    return {};
}

size_t D3D9HiddenDraws::LeaveOutHidden(float* vertices, size_t floatsPerVertex, size_t count, int width, int height)
{
    if (!pendingHides_)
        return count;
    // From the last piece back: a piece whose pixels the pieces after it
    // all replace is hidden.
    cover_.Reset(width, height);
    hidden_.assign(pieces_.size(), false);
    for (size_t i = pieces_.size(); i-- > 0;) {
        hidden_[i] = cover_.Covers(pieces_[i].bounds);
        if (!hidden_[i])
            cover_.Add(pieces_[i].opaque);
    }
    size_t kept = 0;
    for (size_t i = 0; i < pieces_.size(); ++i) {
        if (hidden_[i])
            continue;
        const Piece& p = pieces_[i];
        if (p.first != kept)
            std::memmove(vertices + kept * floatsPerVertex, vertices + p.first * floatsPerVertex,
                p.count * floatsPerVertex * sizeof(float));
        kept += p.count;
    }
    return kept;
}

// The pixels that triangles with these vertices may touch, within `clip`
// (pixel centres lie on whole numbers).
D3D9HiddenDraws::Rect D3D9HiddenDraws::Bounds(const D3D9ScreenVertex* vertices, size_t count, const Rect& clip)
{
    double x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
    for (size_t i = 0; i < count; ++i) {
        const D3D9ScreenVertex& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y))
            return clip;
        x0 = std::min(x0, static_cast<double>(v.x));
        x1 = std::max(x1, static_cast<double>(v.x));
        y0 = std::min(y0, static_cast<double>(v.y));
        y1 = std::max(y1, static_cast<double>(v.y));
    }
    // One pixel of room each way (the rasteriser snaps vertices to its grid).
    auto at = [](double v, int lo, int hi) { return static_cast<int>(std::clamp(std::floor(v), lo - 1.0, hi + 1.0)); };
    return D3D9CoverMask::Intersect({at(x0, clip[0], clip[2]) - 1, at(y0, clip[1], clip[3]) - 1,
                                        at(x1, clip[0], clip[2]) + 2, at(y1, clip[1], clip[3]) + 2},
        clip);
}

// The pixels [from, to) of [first, end) along one axis whose filter
// footprint lies in the texels [boxFrom, boxTo): the texel coordinate
// (texture coordinate times size) is t0 at pixel coordinate p0 and t1 at
// p1. A linear filter reads the two texels around t - 0.5, a point filter
// one of them; a margin keeps the rasteriser's rounding out of it.
bool D3D9HiddenDraws::FootprintSpan(int first, int end, double p0, double p1, double t0, double t1, int boxFrom,
    int boxTo, int& from, int& to)
{
    const double scale = (t1 - t0) / (p1 - p0);
    if (!std::isfinite(scale) || !std::isfinite(t0) || !std::isfinite(p0))
        return false;
    // Tolerance: as for turned rectangles, half as much per unit of scale
    // along one axis; HiddenDrawsFootprint.SpansReadOnlyTexelsOfTheBox
    // (d3d9_hidden_draws_test) checks it over seeded random maps, and fails
    // with the margin taken away.
    const double margin = 1.0 / 16 + std::fabs(scale) / 64;
    auto inside = [&](int c) {
        const double t = t0 + (c - p0) * scale - 0.5;
        return t >= boxFrom + margin && t < boxTo - 1 - margin;
    };
    // The footprint moves one way along the axis: the pixels inside are
    // one run. Its ends, worked out, then moved to where the test says.
    const double lo = boxFrom + margin, hi = boxTo - 1 - margin;
    if (scale == 0.0 || !(lo < hi)) {
        from = to = first;
        if (scale == 0.0 && inside(first)) // every pixel alike
            to = end;
        return from < to;
    }
    const double a = p0 + (lo + 0.5 - t0) / scale, b = p0 + (hi + 0.5 - t0) / scale;
    auto clampTo = [&](double v) { return static_cast<int>(std::clamp(v, first - 1.0, end + 1.0)); };
    from = std::clamp(clampTo(std::ceil(std::min(a, b))), first, end);
    while (from > first && inside(from - 1))
        --from;
    while (from < end && !inside(from))
        ++from;
    to = std::clamp(clampTo(std::floor(std::max(a, b))) + 1, from, end);
    while (to < end && inside(to))
        ++to;
    while (to > from && !inside(to - 1))
        --to;
    return from < to;
}

// Whether every pixel of a surface has alpha 1 (a render target's pixels
// are drawn by GL and unknown here).
bool D3D9HiddenDraws::Opaque(const D3D9Surface& surface)
{
    if (surface.Format() == D3DFMT_X8R8G8B8)
        return true;
    if (surface.IsRenderTarget() || surface.Pixels().empty())
        return false;
    for (uint32_t p : surface.Pixels())
        if ((p >> 24) != 0xff)
            return false;
    return true;
}

// Texels of a surface that all have alpha 1 (left, top, right, bottom,
// ends excluded; empty when none are found): the whole surface when it is
// opaque, else what is left after trimming, side by side, the edge with
// the most texels of lesser alpha until none are left inside. Heuristic:
// the greedy trim may miss a larger box, which costs speed, never pixels.
D3D9HiddenDraws::Rect D3D9HiddenDraws::OpaqueBox(const D3D9Surface& surface, bool opaque)
{
    const int w = static_cast<int>(surface.Width()), h = static_cast<int>(surface.Height());
    if (opaque)
        return {0, 0, w, h};
    constexpr size_t kMaxTexels = size_t{1} << 22;
    const size_t stride = static_cast<size_t>(w) + 1;
    if (surface.IsRenderTarget() || surface.Pixels().size() != static_cast<size_t>(w) * static_cast<size_t>(h)
        || surface.Pixels().size() > kMaxTexels)
        return {};
    // sums[y * stride + x]: the texels of lesser alpha in [0, x) x [0, y).
    std::vector<uint32_t> sums(stride * (static_cast<size_t>(h) + 1), 0);
    for (size_t y = 0; y < static_cast<size_t>(h); ++y) {
        uint32_t row = 0;
        for (size_t x = 0; x < static_cast<size_t>(w); ++x) {
            row += (surface.Pixels()[y * static_cast<size_t>(w) + x] >> 24) != 0xff ? 1u : 0u;
            sums[(y + 1) * stride + x + 1] = sums[y * stride + x + 1] + row;
        }
    }
    auto count = [&](int l, int t, int r, int b) {
        auto at = [&](int x, int y) { return sums[static_cast<size_t>(y) * stride + static_cast<size_t>(x)]; };
        return at(r, b) - at(l, b) - at(r, t) + at(l, t);
    };
    int l = 0, t = 0, r = w, b = h;
    while (l < r && t < b && count(l, t, r, b) != 0) {
        const uint32_t left = count(l, t, l + 1, b), right = count(r - 1, t, r, b);
        const uint32_t top = count(l, t, r, t + 1), bottom = count(l, b - 1, r, b);
        const uint32_t most = std::max({left, right, top, bottom});
        if (left == most)
            ++l;
        else if (right == most)
            --r;
        else if (top == most)
            ++t;
        else
            --b;
    }
    if (l >= r || t >= b)
        return {};
    return {l, t, r, b};
}
