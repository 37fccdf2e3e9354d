#pragma once

#include <array>

// A 4 × 4 matrix as GL keeps it: column after column, element (row r, column c) at [c * 4 + r].
using Matrix = std::array<float, 16>;

// A 3 × 3 matrix, column after column as the 4 × 4 ones.
using Matrix3 = std::array<float, 9>;

// A point or direction in homogeneous coordinates (x, y, z, w).
using Vec4 = std::array<float, 4>;

// The matrix that leaves every point where it is.
inline constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The product a × b, which applies b to a point first and then a.
Matrix multiply(const Matrix& a, const Matrix& b);

// The point m × v.
Vec4 transform(const Matrix& m, const Vec4& v);

// The matrix that takes normals into eye coordinates under the modelview m: the inverse transpose of m's upper
// 3 × 3, which keeps a normal square to its surface under any scale; m's 3 × 3 itself when it has no inverse.
Matrix3 normalMatrix(const Matrix& m);

// A turn of angle degrees about the axis (x, y, z), counter-clockwise as seen from the axis's tip; the axis need not
// be of unit length.
Matrix rotation(float angleDeg, float x, float y, float z);

// A move by (x, y, z).
Matrix translation(float x, float y, float z);
