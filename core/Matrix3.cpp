/*
 * Implements the row-vector 3x3 transform. Products compose left to right. Invert uses the
 * adjugate divided by the determinant. The Make functions start from the identity, and translation
 * goes in the third row.
 */
#include "core/Matrix3.h"

#include <cmath>

#include "core/Vector2.h"

Matrix3::Matrix3() : Matrix3(1.0f) {}

Matrix3::Matrix3(float s)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = r == c ? s : 0.0f;
}

void Matrix3::MultiplyMatrix3(const Matrix3& other)
{
    *this = *this * other;
}

Matrix3 Matrix3::operator*(const Matrix3& other) const
{
    Matrix3 result(0.0f);
    // A plain row-by-column product; with row vectors, v * (A * B) applies A and then B. Example:
    // translation (5, 0) times scale (2, 2) sends (1, 0) to (6, 0) and then to (12, 0).
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += m[r][k] * other.m[k][c];
            result.m[r][c] = sum;
        }
    return result;
}

bool Matrix3::operator==(const Matrix3& other) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (m[r][c] != other.m[r][c])
                return false;
    return true;
}

float Matrix3::Determinant() const
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
        + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

bool Matrix3::Invert()
{
    const float det = Determinant();
    // A non-finite determinant, from overflow or NaN entries, is refused as well as zero, so the
    // matrix stays unchanged instead of filling with infinities.
    if (det == 0.0f || !std::isfinite(det))
        return false;
    Matrix3 adj(0.0f);
    // These are the transposed cofactors: adj.m[r][c] is the cofactor of m[c][r], so dividing by
    // det gives the inverse.
    adj.m[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    adj.m[0][1] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
    adj.m[0][2] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    adj.m[1][0] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    adj.m[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    adj.m[1][2] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
    adj.m[2][0] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    adj.m[2][1] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
    adj.m[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = adj.m[r][c] / det;
    return true;
}

Matrix3 MakeTranslationMatrix(const Vector2& t)
{
    Matrix3 result;
    result.m[2][0] = t.x;
    result.m[2][1] = t.y;
    return result;
}

Matrix3 MakeRotationMatrix(float angle)
{
    Matrix3 result;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The rows are the images of the x and y axes; an angle of pi/2 sends (1, 0) to (0, 1).
    result.m[0][0] = c;
    result.m[0][1] = s;
    result.m[1][0] = -s;
    result.m[1][1] = c;
    return result;
}

Matrix3 MakeScaleMatrix(const Vector2& s)
{
    Matrix3 result;
    result.m[0][0] = s.x;
    result.m[1][1] = s.y;
    return result;
}
