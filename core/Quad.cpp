/*
 * Quadrilateral tests built on four ordered corners: a rectangle gives the corners, a matrix moves
 * them, and overlap is decided by containment first, then by edge crossings from
 * IntersectSegments.
 */
#include "core/Quad.h"

#include <cmath>

#include "core/Matrix3.h"
#include "core/RectF.h"
#include "core/Utils.h"

Quad::Quad(const RectF& r)
{
    corners[0] = Vector2(r.left, r.top);
    corners[1] = Vector2(r.right, r.top);
    corners[2] = Vector2(r.right, r.bottom);
    corners[3] = Vector2(r.left, r.bottom);
}

void Quad::Transform(const Matrix3& m)
{
    for (Vector2& corner : corners)
        corner *= m;
}

// Sums the signed angle each edge turns as seen from p: near 2π inside, near 0 outside, so π
// splits them; from a square's centre each of the four edges turns π/2. A point within 0.01 of a
// corner counts as inside.
bool Quad::Contains(const Vector2& p) const
{
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const Vector2 u = corners[i] - p;
        const Vector2 v = corners[(i + 1) % 4] - p;
        if (u.Dot(u) < 1e-4f || v.Dot(v) < 1e-4f)
            return true;
        sum += NormalizeAngle(std::atan2(v.y, v.x) - std::atan2(u.y, u.x));
    }
    return std::fabs(sum) > 3.1415927f;
}

bool Quad::ContainsQuad(const Quad& other) const
{
    for (const Vector2& corner : other.corners)
        if (!Contains(corner))
            return false;
    return true;
}

bool Quad::Intersects(const Quad& other) const
{
    if (ContainsQuad(other) || other.ContainsQuad(*this))
        return true;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (IntersectSegments(corners[i], corners[(i + 1) % 4], other.corners[j], other.corners[(j + 1) % 4]))
                return true;
    return false;
}
