#include "support/QuadTruth.h"

#include <algorithm>
#include <cmath>

namespace rendertest {

QuadTruth::QuadTruth(const D3D9ScreenVertex* v, const std::vector<uint32_t>* texels, int texW, int texH)
    : texels_(texels),
      texW_(texW),
      texH_(texH)
{
    // The four distinct corners, ordered by angle about their middle.
    std::vector<std::array<double, 2>> points;
    for (size_t i = 0; i < 6; ++i) {
        // Snapped to the rasteriser's grid.
        const std::array<double, 2> p{std::round(v[i].x / kGrid) * kGrid, std::round(v[i].y / kGrid) * kGrid};
        // Rounded to the nearest point of the grid, surely so unless the
        // coordinate lies close to halfway between two.
        auto unsure = [](double c) {
            const double steps = c / kGrid;
            return std::fabs(steps - std::floor(steps) - 0.5) < 0.125 ? kGrid : 0.0;
        };
        if (unsure(v[i].x) > 0 || unsure(v[i].y) > 0)
            offGrid_.push_back({p[0], p[1], unsure(v[i].x), unsure(v[i].y)});
        if (std::find(points.begin(), points.end(), p) == points.end())
            points.push_back(p);
        opaqueVertices_ = opaqueVertices_ && v[i].color[3] == 1.0f;
    }
    double mx = 0, my = 0;
    for (const auto& p : points) {
        mx += p[0] / static_cast<double>(points.size());
        my += p[1] / static_cast<double>(points.size());
    }
    std::sort(points.begin(), points.end(), [&](const auto& a, const auto& b) {
        return std::atan2(a[1] - my, a[0] - mx) < std::atan2(b[1] - my, b[0] - mx);
    });
    for (size_t i = 0; i < 4 && i < points.size(); ++i)
        corners_[i] = points[i];
    // Counter-clockwise on screen (y down) puts the inside left of each
    // edge as written.
    double area = 0;
    for (size_t i = 0; i < 4; ++i) {
        const auto& a = corners_[i];
        const auto& b = corners_[(i + 1) % 4];
        area += a[0] * b[1] - a[1] * b[0];
    }
    if (area < 0)
        std::reverse(corners_.begin(), corners_.end());
    const double w = texels_ ? texW_ : 1, h = texels_ ? texH_ : 1;
    for (size_t i = 0; i < 6; ++i)
        vertices_[i] = {v[i].x, v[i].y, v[i].u * w, v[i].v * h};
}

double QuadTruth::EdgeValue(int edge, double x, double y) const
{
    const auto& a = corners_[static_cast<size_t>(edge)];
    const auto& b = corners_[static_cast<size_t>((edge + 1) % 4)];
    return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
}

double QuadTruth::EdgeMove(int edge) const
{
    const auto& a = corners_[static_cast<size_t>(edge)];
    const auto& b = corners_[static_cast<size_t>((edge + 1) % 4)];
    const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
    const double nx = std::fabs(b[1] - a[1]) / length, ny = std::fabs(b[0] - a[0]) / length;
    double move = 0;
    for (const auto& c : offGrid_)
        if ((c[0] == a[0] && c[1] == a[1]) || (c[0] == b[0] && c[1] == b[1]))
            move = std::max(move, nx * c[2] + ny * c[3]);
    return move;
}

double QuadTruth::Distance(int edge, double x, double y) const
{
    const auto& a = corners_[static_cast<size_t>(edge)];
    const auto& b = corners_[static_cast<size_t>((edge + 1) % 4)];
    return EdgeValue(edge, x, y) / std::hypot(b[0] - a[0], b[1] - a[1]);
}

bool QuadTruth::TopOrLeft(int edge) const
{
    // The inward normal of a left edge points right, of a top edge down.
    const auto& a = corners_[static_cast<size_t>(edge)];
    const auto& b = corners_[static_cast<size_t>((edge + 1) % 4)];
    const double nx = -(b[1] - a[1]), ny = b[0] - a[0];
    return nx > 0 || (nx == 0 && ny > 0);
}

bool QuadTruth::MayTouch(int x, int y) const
{
    for (int i = 0; i < 4; ++i) {
        const double e = EdgeValue(i, x, y), move = EdgeMove(i);
        if (e > 0 || (move > 0 && Distance(i, x, y) > -move))
            continue;
        if (e < 0 || !TopOrLeft(i))
            return false;
    }
    return true;
}

bool QuadTruth::SurelyDraws(int x, int y) const
{
    for (int i = 0; i < 4; ++i) {
        const double e = EdgeValue(i, x, y), move = EdgeMove(i);
        if (move > 0 ? Distance(i, x, y) < move : e < 0)
            return false;
        if (e == 0 && !TopOrLeft(i))
            return false;
    }
    return true;
}

void QuadTruth::TexelAt(double x, double y, double& s, double& t) const
{
    // Each corner weighs as much as the edge function of the opposite edge
    // at the point, over the triangle's; the triangle whose least weight is
    // greatest holds the point, or lies nearest.
    double best = -1e300;
    s = t = 0;
    for (size_t first = 0; first < 6; first += 3) {
        const auto& a = vertices_[first];
        const auto& b = vertices_[first + 1];
        const auto& c = vertices_[first + 2];
        auto edge = [&](const auto& p, const auto& q) {
            return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]);
        };
        const double area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
        if (area == 0 || !std::isfinite(area))
            continue;
        const double wa = edge(b, c) / area, wb = edge(c, a) / area, wc = edge(a, b) / area;
        const double least = std::min({wa, wb, wc});
        if (least <= best)
            continue;
        best = least;
        s = wa * a[2] + wb * b[2] + wc * c[2];
        t = wa * a[3] + wb * b[3] + wc * c[3];
    }
}

bool QuadTruth::SurelyReplaces(int x, int y) const
{
    if (!opaqueVertices_ || !SurelyDraws(x, y))
        return false;
    if (!texels_)
        return true;
    // The coordinates at the corners of the square the pixel may move in
    // bound those anywhere in it (they vary linearly within a triangle);
    // then as far again as the filter's resolution.
    double sLo = 1e300, sHi = -1e300, tLo = 1e300, tHi = -1e300;
    for (double dy : {-kGrid / 2, 0.0, kGrid / 2})
        for (double dx : {-kGrid / 2, 0.0, kGrid / 2}) {
            double s = 0, t = 0;
            TexelAt(x + dx, y + dy, s, t);
            sLo = std::min(sLo, s);
            sHi = std::max(sHi, s);
            tLo = std::min(tLo, t);
            tHi = std::max(tHi, t);
        }
    // A linear filter reads the two texels about the coordinate minus a
    // half along each axis (a point filter one of them).
    const double s0 = std::floor(sLo - 0.5 - kSubTexel), s1 = std::floor(sHi - 0.5 + kSubTexel) + 1;
    const double t0 = std::floor(tLo - 0.5 - kSubTexel), t1 = std::floor(tHi - 0.5 + kSubTexel) + 1;
    if (!(s0 >= 0 && t0 >= 0 && s1 < texW_ && t1 < texH_))
        return false;
    for (int ty = static_cast<int>(t0); ty <= static_cast<int>(t1); ++ty)
        for (int tx = static_cast<int>(s0); tx <= static_cast<int>(s1); ++tx)
            if (((*texels_)[static_cast<size_t>(ty) * static_cast<size_t>(texW_) + static_cast<size_t>(tx)] >> 24)
                != 0xff)
                return false;
    return true;
}

std::array<int, 4> QuadTruth::Box() const
{
    double x0 = corners_[0][0], x1 = x0, y0 = corners_[0][1], y1 = y0;
    for (const auto& c : corners_) {
        x0 = std::min(x0, c[0]);
        x1 = std::max(x1, c[0]);
        y0 = std::min(y0, c[1]);
        y1 = std::max(y1, c[1]);
    }
    return {static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
        static_cast<int>(std::ceil(x1)) + 2, static_cast<int>(std::ceil(y1)) + 2};
}

} // namespace rendertest
