#pragma once
#include "core/Vector2.h"

class Matrix3;
class RectF;

// Four corners in order around a (possibly rotated) quadrilateral.
class Quad {
public:
    Vector2 corners[4];

    Quad() = default;
    explicit Quad(const RectF& r);

    void Transform(const Matrix3& m);
    bool Contains(const Vector2& p) const;
    bool ContainsQuad(const Quad& other) const;
    bool Intersects(const Quad& other) const;
};
