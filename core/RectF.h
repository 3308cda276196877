#pragma once
#include "core/Vector2.h"

class Matrix3;

// A rectangle by its edges.
class RectF {
public:
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    RectF() = default;
    RectF(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

    bool operator==(const RectF& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const RectF& o) const { return !(*this == o); }

    // The edges belong to the rectangle; a NaN coordinate is outside.
    bool Contains(const Vector2& p) const;
    void Extend(const Vector2& p);
    // Box around the transformed corners, grown from (1, 1, -1, -1).
    void Transform(const Matrix3& m);
};
