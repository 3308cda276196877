/*
 * Rectangle tests on edges where top is the smaller y: Contains checks both edge pairs, Extend
 * pushes an edge out to a point, and Transform rebuilds the box from the four moved corners.
 */
#include "core/RectF.h"

#include "core/Matrix3.h"

bool RectF::Contains(const Vector2& p) const
{
    return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

void RectF::Extend(const Vector2& p)
{
    if (p.x < left)
        left = p.x;
    if (p.x > right)
        right = p.x;
    if (p.y < top)
        top = p.y;
    if (p.y > bottom)
        bottom = p.y;
}

void RectF::Transform(const Matrix3& m)
{
    const Vector2 corners[4] = {
        Vector2(left, top) * m,
        Vector2(right, bottom) * m,
        Vector2(left, bottom) * m,
        Vector2(right, top) * m,
    };
    *this = RectF(1.0f, 1.0f, -1.0f, -1.0f);
    for (const Vector2& corner : corners)
        Extend(corner);
}
