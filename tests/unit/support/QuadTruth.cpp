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
    x0_ = v[0].x;
    y0_ = v[0].y;
    s0_ = v[0].u * w;
    t0_ = v[0].v * h;
    const double ax = v[1].x - x0_, ay = v[1].y - y0_, bx = v[2].x - x0_, by = v[2].y - y0_;
    const double as = v[1].u * w - s0_, at = v[1].v * h - t0_, bs = v[2].u * w - s0_, bt = v[2].v * h - t0_;
    const double det = ax * by - ay * bx;
    m00_ = (as * by - bs * ay) / det;
    m01_ = (bs * ax - as * bx) / det;
    m10_ = (at * by - bt * ay) / det;
    m11_ = (bt * ax - at * bx) / det;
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
    s = s0_ + m00_ * (x - x0_) + m01_ * (y - y0_);
    t = t0_ + m10_ * (x - x0_) + m11_ * (y - y0_);
}

bool QuadTruth::SurelyReplaces(int x, int y) const
{
    if (!opaqueVertices_ || !SurelyDraws(x, y))
        return false;
    if (!texels_)
        return true;
    double s = 0, t = 0;
    TexelAt(x, y, s, t);
    // A linear filter reads the two texels about the coordinate minus a
    // half along each axis (a point filter one of them).
    const int s0 = static_cast<int>(std::floor(s - 0.5)), t0 = static_cast<int>(std::floor(t - 0.5));
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            const int tx = s0 + dx, ty = t0 + dy;
            if (tx < 0 || ty < 0 || tx >= texW_ || ty >= texH_)
                return false;
            if (((*texels_)[static_cast<size_t>(ty) * static_cast<size_t>(texW_) + static_cast<size_t>(tx)] >> 24)
                != 0xff)
                return false;
        }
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
