/*
 * Builds and combines the column-major matrices used on the CPU side, with no state kept between
 * calls. multiply and transform treat points as columns, so the factor on the right acts first.
 * rotation and translation make the right-hand factors that move a model, and normalMatrix derives
 * from a modelview the 3 × 3 that its normals need. Results come back by value, so an argument may
 * also be the variable assigned to.
 */
#include "matrix.h"

#include <cmath>
#include <cstddef>
#include <numbers>

Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix product{};
    for (std::size_t column = 0; column < 4; ++column) {
        for (std::size_t row = 0; row < 4; ++row) {
            float sum = 0;
            for (std::size_t k = 0; k < 4; ++k) {
                // k steps along a's row, 4 elements apart, and down b's column, 1 apart. Moves by
                // x = 1 and x = 2 give element 12 as 1 * 2 + 1 * 1 = 3.
                sum += a[k * 4 + row] * b[column * 4 + k];
            }
            product[column * 4 + row] = sum;
        }
    }
    return product;
}

Vec4 transform(const Matrix& m, const Vec4& v)
{
    Vec4 result{};
    for (std::size_t row = 0; row < 4; ++row) {
        result[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
    }
    return result;
}

// The inverse of a 3 × 3 matrix is its cofactors, transposed, over its determinant; its inverse transpose is then the
// cofactors themselves over the determinant.
Matrix3 normalMatrix(const Matrix& m)
{
    const auto at = [&m](std::size_t row, std::size_t column) { return m[column * 4 + row]; };
    const auto cofactor = [&at](std::size_t row, std::size_t column) {
        // The two rows and two columns left once the element's own are struck out, in ascending
        // order, which the sign below relies on.
        const std::size_t r0 = row == 0 ? 1 : 0;
        const std::size_t r1 = row == 2 ? 1 : 2;
        const std::size_t c0 = column == 0 ? 1 : 0;
        const std::size_t c1 = column == 2 ? 1 : 2;
        const float minor = at(r0, c0) * at(r1, c1) - at(r0, c1) * at(r1, c0);
        return (row + column) % 2 == 0 ? minor : -minor;
    };
    Matrix3 cofactors{};
    for (std::size_t column = 0; column < 3; ++column) {
        for (std::size_t row = 0; row < 3; ++row) {
            cofactors[column * 3 + row] = cofactor(row, column);
        }
    }
    // Expanded along row 0, whose cofactors lie at 0, 3 and 6. A uniform scale of 2 has cofactors
    // 4 and determinant 8, giving 0.5 on the diagonal.
    const float determinant = at(0, 0) * cofactors[0] + at(0, 1) * cofactors[3] + at(0, 2) * cofactors[6];
    if (determinant == 0) {
        return {at(0, 0), at(1, 0), at(2, 0), at(0, 1), at(1, 1), at(2, 1), at(0, 2), at(1, 2), at(2, 2)};
    }
    for (float& element : cofactors) {
        element /= determinant;
    }
    return cofactors;
}

// OpenGL 1.1's rotation: with u the unit axis and S its cross-product matrix, R = u uᵀ + cos θ (I − u uᵀ) + sin θ S.
Matrix rotation(float angleDeg, float x, float y, float z)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    // An axis of length 0 has no direction, and dividing by it would fill the matrix with NaN.
    if (length == 0) {
        return kIdentity;
    }
    x /= length;
    y /= length;
    z /= length;
    const double radians = static_cast<double>(angleDeg) * std::numbers::pi / 180.0;
    const auto c = static_cast<float>(std::cos(radians));
    const auto s = static_cast<float>(std::sin(radians));
    const float t = 1 - c;
    return {
        x * x * t + c,
        y * x * t + z * s,
        z * x * t - y * s,
        0,  // first column
        x * y * t - z * s,
        y * y * t + c,
        z * y * t + x * s,
        0,  // second
        x * z * t + y * s,
        y * z * t - x * s,
        z * z * t + c,
        0,  // third
        0,
        0,
        0,
        1,
    };
}

Matrix translation(float x, float y, float z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }
