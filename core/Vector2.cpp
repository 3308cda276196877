/*
 * A point times Matrix3 is a row vector times the matrix: x and y weight rows 0 and 1, and row 2
 * adds the translation.
 */
#include "core/Vector2.h"

#include <cmath>

#include "core/Matrix3.h"

Vector2& Vector2::operator*=(const Matrix3& m)
{
    *this = *this * m;
    return *this;
}

Vector2 Vector2::operator*(const Matrix3& m) const
{
    return {x * m.m[0][0] + y * m.m[1][0] + m.m[2][0], x * m.m[0][1] + y * m.m[1][1] + m.m[2][1]};
}

float Vector2::Length() const
{
    return std::sqrt(x * x + y * y);
}

void Vector2::Normalize()
{
    const float length = Length();
    if (length == 0.0f)
        return;
    x /= length;
    y /= length;
}
