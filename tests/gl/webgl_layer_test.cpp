// The web toolkit's geometry held against what it stands in for, in a real GL context: its spheres against the ones
// freeglut draws, point for point and triangle for triangle, and its matrices against the ones GL makes; and the
// largest sphere its point numbers reach.
#include <GL/freeglut.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "gl_context.h"
#include "matrix.h"
#include "scene/body_catalogue.h"
#include "sphere.h"

namespace {

// One strip freeglut drew: its point numbers, and the points and normals they reach.
struct Strip {
    std::vector<unsigned> indices;
};
std::vector<Strip> strips;
std::vector<float> vertices;  // x, y, z of each point freeglut drew, as it handed them to GL
std::vector<float> normals;
bool recording = false;

using Triangle = std::array<unsigned, 3>;

// GL's rule for a triangle strip: each three points in a row are a triangle, every second one taken the other way
// round so that all face the same way; those with a point twice have no area and draw nothing. Each triangle is
// turned to start at its smallest point, which keeps its winding.
std::vector<Triangle> stripTriangles(const std::vector<unsigned>& s)
{
    std::vector<Triangle> triangles;
    for (std::size_t i = 0; i + 2 < s.size(); ++i) {
        Triangle t = i % 2 == 0 ? Triangle{s[i], s[i + 1], s[i + 2]} : Triangle{s[i + 1], s[i], s[i + 2]};
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) {
            continue;
        }
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        triangles.push_back(t);
    }
    return triangles;
}

// What glutSolidSphere draws, as strips over the points and normals freeglut made for it.
void drawnByFreeglut(double radius, int slices, int stacks)
{
    strips.clear();
    vertices.clear();
    normals.clear();
    recording = true;
    glutSolidSphere(radius, slices, stacks);
    recording = false;
}

}  // namespace

// Stands in front of GL's glDrawElements: while recording, keeps each strip and the arrays it draws from.
extern "C" void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    if (recording && mode == GL_TRIANGLE_STRIP && type == GL_UNSIGNED_SHORT) {
        const auto* shorts = static_cast<const GLushort*>(indices);
        Strip strip{{shorts, shorts + count}};
        const unsigned last = *std::max_element(strip.indices.begin(), strip.indices.end());
        void* points = nullptr;
        void* normalArray = nullptr;
        glGetPointerv(GL_VERTEX_ARRAY_POINTER, &points);
        glGetPointerv(GL_NORMAL_ARRAY_POINTER, &normalArray);
        const std::size_t floats = 3 * (static_cast<std::size_t>(last) + 1);
        if (vertices.size() < floats) {
            vertices.assign(static_cast<const float*>(points), static_cast<const float*>(points) + floats);
            normals.assign(static_cast<const float*>(normalArray), static_cast<const float*>(normalArray) + floats);
        }
        strips.push_back(std::move(strip));
    }
    using Draw = void (*)(GLenum, GLsizei, GLenum, const void*);
    static const auto next = reinterpret_cast<Draw>(dlsym(RTLD_NEXT, "glDrawElements"));
    next(mode, count, type, indices);
}

namespace {

// Every tessellation and radius the catalogue draws: the web's sphere has freeglut's points, bit for bit, which are
// also its normals, and scaled by the radius in single precision they are freeglut's vertices; and it has the same
// triangles, each wound the same way, as freeglut's strips make.
TEST(WebGLSphere, IsFreeglutsSpherePointForPointAndTriangleForTriangle)
{
    REQUIRE_GL_CONTEXT();
    for (const BodySpec& row : kBodyCatalogue) {
        SCOPED_TRACE(std::to_string(row.slices) + " x " + std::to_string(row.stacks) + ", radius " +
                     std::to_string(row.radius));
        drawnByFreeglut(row.radius, row.slices, row.stacks);
        const SphereMesh& mesh = sphereMesh(row.slices, row.stacks);
        ASSERT_EQ(mesh.points.size(), normals.size());
        EXPECT_EQ(std::memcmp(mesh.points.data(), normals.data(), normals.size() * sizeof(float)), 0)
            << "the points are not freeglut's normals";
        const auto radius = static_cast<float>(row.radius);
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            ASSERT_EQ(mesh.points[i] * radius, vertices[i]) << "coordinate " << i << " of the scaled sphere";
        }
        std::vector<Triangle> expected;
        for (const Strip& strip : strips) {
            const std::vector<Triangle> made = stripTriangles(strip.indices);
            expected.insert(expected.end(), made.begin(), made.end());
        }
        std::vector<Triangle> seen;
        for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
            const std::vector<Triangle> one =
                stripTriangles({mesh.triangles[i], mesh.triangles[i + 1], mesh.triangles[i + 2]});
            ASSERT_EQ(one.size(), 1U) << "triangle " << i / 3 << " has a point twice";
            seen.push_back(one[0]);
        }
        std::sort(expected.begin(), expected.end());
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, expected);
    }
}

// The triangles' 16-bit point numbers reach 65,536 points: a tessellation of exactly that many is whole, its last
// point numbered 65,535; one ring more and it has no points and no triangles, for the web layer to refuse by name
// rather than draw with numbers that wrap round.
TEST(WebGLSphere, ReachesAsManyPointsAsSixteenBitNumbersDoAndNoMore)
{
    const SphereMesh largest = sphereMesh(217, 303);  // 217 x 302 + 2 = 65,536 points
    EXPECT_EQ(largest.points.size(), 3U * 65536);
    ASSERT_FALSE(largest.triangles.empty());
    EXPECT_EQ(*std::max_element(largest.triangles.begin(), largest.triangles.end()), 65535);
    EXPECT_EQ(largest.triangles.size(), 3U * 2 * 217 * 302)
        << "one triangle for each slice at each pole, and two for each slice of every other stack";
    const SphereMesh beyond = sphereMesh(217, 304);  // 217 x 303 + 2 = 65,753 points
    EXPECT_TRUE(beyond.points.empty());
    EXPECT_TRUE(beyond.triangles.empty());
}

// GL's own matrix after the same calls, read back.
Matrix glMatrixAfter(void (*calls)())
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    calls();
    Matrix m{};
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    glLoadIdentity();
    return m;
}

float largestDifference(const Matrix& a, const Matrix& b)
{
    float largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        largest = std::max(largest, std::abs(a[i] - b[i]));
    }
    return largest;
}

// Each body's turns, at every whole degree the keys reach, and its move after the turn, as glRotatef and
// glTranslatef make them, within the rounding of single precision.
TEST(WebGLMatrix, TurnsAndMovesAsGLDoes)
{
    REQUIRE_GL_CONTEXT();
    constexpr float kSlack = 1e-6f;  // a few units in the last place of numbers no larger than 4
    static Vec3 axis{};
    static Vec3 offset{};
    static float angle = 0;  // degrees, as glRotatef takes them
    for (const BodySpec& row : kBodyCatalogue) {
        for (const Vec3 turn : {row.spinAxis, row.orbitAxis}) {
            if (turn.x == 0 && turn.y == 0 && turn.z == 0) {
                continue;  // the Sun has no orbit
            }
            axis = turn;
            offset = row.offset;
            for (int degrees = -359; degrees <= 359; ++degrees) {
                angle = static_cast<float>(degrees);
                const Matrix gl = glMatrixAfter([] {
                    glRotatef(angle, axis.x, axis.y, axis.z);
                    glTranslatef(offset.x, offset.y, offset.z);
                });
                const Matrix ours =
                    multiply(rotation(angle, axis.x, axis.y, axis.z), translation(offset.x, offset.y, offset.z));
                ASSERT_LE(largestDifference(gl, ours), kSlack)
                    << "a turn of " << angle << " degrees about (" << axis.x << ", " << axis.y << ", " << axis.z << ")";
            }
        }
    }
}

}  // namespace
