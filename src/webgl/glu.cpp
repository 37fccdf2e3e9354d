// GLU's perspective and look-at matrices, as GLU makes them and hands them to GL: a shader-based program makes the
// same two matrices itself and gives them to its vertex shader.

#include <GL/glu.h>

#include <cmath>
#include <numbers>

#include "context.h"
#include "matrix.h"

namespace {

struct Vec3 {
    float x, y, z;
};

Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

Vec3 normalized(Vec3 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length == 0 ? v : Vec3{v.x / length, v.y / length, v.z / length};
}

}  // namespace

extern "C" {

// The frustum's half-height at distance 1 is tan(fovy / 2): x and y are scaled so that its edges land on the edges
// of the viewport, and z so that the near plane lands on -1 and the far plane on +1 once divided by w, which is the
// distance in front of the eye (-z). Computed in double precision, as GLU does, and handed over in single.
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    const double radians = fovy / 2 * std::numbers::pi / 180;
    const double depth = zFar - zNear;
    const double sine = std::sin(radians);
    if (depth == 0 || sine == 0 || aspect == 0) {
        return;  // as GLU: no projection for an empty frustum
    }
    const double cotangent = std::cos(radians) / sine;
    Matrix m{};
    m[0] = static_cast<float>(cotangent / aspect);
    m[5] = static_cast<float>(cotangent);
    m[10] = static_cast<float>(-(zFar + zNear) / depth);
    m[11] = -1;
    m[14] = static_cast<float>(-2 * zNear * zFar / depth);
    multiplyCurrentMatrix(m);
}

// The eye coordinates' axes, written as rows: x to the right (side), y up, and z back from the eye's direction of
// view (forward); then the world moved so that the eye stands at the origin. In single precision, as GLU does.
void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ,
               GLdouble upX, GLdouble upY, GLdouble upZ)
{
    const Vec3 forward = normalized(
        {static_cast<float>(centerX - eyeX), static_cast<float>(centerY - eyeY), static_cast<float>(centerZ - eyeZ)});
    const Vec3 side =
        normalized(cross(forward, {static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)}));
    const Vec3 up = cross(side, forward);
    multiplyCurrentMatrix(
        {side.x, up.x, -forward.x, 0, side.y, up.y, -forward.y, 0, side.z, up.z, -forward.z, 0, 0, 0, 0, 1});
    multiplyCurrentMatrix(translation(static_cast<float>(-eyeX), static_cast<float>(-eyeY), static_cast<float>(-eyeZ)));
}

}  // extern "C"
