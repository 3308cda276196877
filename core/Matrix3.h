#pragma once

class Vector2;

// 3x3 transform for row vectors: (x, y, 1) times the matrix, with the
// translation in the third row.
class Matrix3 {
public:
    float m[3][3];

    Matrix3();                 // identity
    explicit Matrix3(float s); // s on the diagonal, 0 elsewhere

    // this = this * other: applies this matrix first, then the other.
    void MultiplyMatrix3(const Matrix3& other);
    Matrix3 operator*(const Matrix3& other) const;
    bool operator==(const Matrix3& other) const;

    float Determinant() const;
    // Replaces the matrix by its inverse. A singular matrix is left
    // unchanged and the result is false.
    bool Invert();
};

Matrix3 MakeTranslationMatrix(const Vector2& t);
Matrix3 MakeRotationMatrix(float angle);
Matrix3 MakeScaleMatrix(const Vector2& s);
