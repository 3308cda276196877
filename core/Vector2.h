/*
 * A plain 2D value with component arithmetic, dot product and length; the products with Matrix3
 * and normalization are defined out of line.
 */
#pragma once

class Matrix3;

// A point, size or scale in 2D.
class Vector2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    Vector2() = default;
    Vector2(float ax, float ay) : x(ax), y(ay) {}

    Vector2& operator*=(const Matrix3& m);
    Vector2 operator*(const Matrix3& m) const;

    Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    // The comparison is exact, so the attribute writers write out a value that differs from its
    // default by any amount.
    bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2& o) const { return !(*this == o); }

    float Dot(const Vector2& o) const { return x * o.x + y * o.y; }
    float Length() const;
    // A zero vector stays zero.
    void Normalize();
};
