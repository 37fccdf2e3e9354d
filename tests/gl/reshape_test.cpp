/*
 * Resizes through reshape and checks what GL holds afterwards: viewport, projection and modelview.
 * The last test also draws the scene and measures the sun's disc in the grabbed picture against
 * the size worked out in scene_geometry. Each test needs the shared GL context and sets its own
 * size first, because the GL state carries over from one test to the next.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "frame_grab.h"
#include "gl_context.h"
#include "scene/frame.h"
#include "scene/scene_state.h"
#include "scene_geometry.h"
#include "shell/reshape.h"

namespace {

struct Size {
    int width, height;
};

// Wide, square, smallest, tall, and a height of zero, where a plain width / height would divide by
// zero.
constexpr Size kSizes[] = {{1000, 700}, {500, 500}, {1, 1}, {700, 1000}, {320, 0}};

// The aspect a projection matrix encodes: gluPerspective puts f / aspect at [0] and f at [5].
double aspectOf(const GLfloat (&m)[16]) { return static_cast<double>(m[5]) / static_cast<double>(m[0]); }

TEST(Reshape, FitsViewportAndProjectionAndLeavesModelviewCurrent)
{
    REQUIRE_GL_CONTEXT();
    for (const Size s : kSizes) {
        reshape(s.width, s.height);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], s.width);
        EXPECT_EQ(viewport[3], s.height);

        GLfloat projection[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        for (int i = 0; i < 16; ++i) {
            EXPECT_TRUE(std::isfinite(projection[i])) << s.width << "x" << s.height << " entry " << i;
        }
        // A height of 0 counts as 1, so 320 x 0 expects an aspect of 320. The tolerance below
        // grows with the aspect.
        const double expectedAspect = static_cast<double>(s.width) / (s.height == 0 ? 1 : s.height);
        EXPECT_NEAR(aspectOf(projection), expectedAspect, 1e-6 * expectedAspect) << s.width << "x" << s.height;
        // Degrees times pi / 360 is half the field of view in radians.
        EXPECT_FLOAT_EQ(projection[5], static_cast<GLfloat>(1.0 / std::tan(kFieldOfViewDeg * M_PI / 360.0)));

        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW) << s.width << "x" << s.height;
        GLfloat modelview[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        for (int i = 0; i < 16; ++i) {
            // In a 4 x 4 matrix stored as 16 numbers the diagonal sits at 0, 5, 10 and 15, so this
            // expects the identity.
            EXPECT_EQ(modelview[i], i % 5 == 0 ? 1.0f : 0.0f) << "modelview entry " << i;
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Reshape, SquareWindowHasAspectExactlyOne)
{
    REQUIRE_GL_CONTEXT();
    reshape(500, 500);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // Dividing by an aspect of 1 changes no bit, so the two are compared without tolerance.
    EXPECT_EQ(projection[0], projection[5]);
}

TEST(Reshape, SquareWindowDoesNotStretchTheSun)
{
    REQUIRE_GL_CONTEXT();
    sceneState = SceneState{};
    for (const Size s : {Size{500, 500}, Size{1000, 700}}) {
        reshape(s.width, s.height);
        const Image frame = frameDrawnBy(display, s.width, s.height);
        const ScreenPoint sun = project({0, 0, 0}, sceneState, s.width, s.height);
        const int across = litRun(frame, sun.x, sun.y, 1, 0);
        const int down = litRun(frame, sun.x, sun.y, 0, 1);
        // Height alone sets the size in both directions: width divided by the aspect is the height
        // again, as 1000 / (1000 / 700) = 700.
        const double expected = 2 * projectedRadius(Sun, sceneState, s.height);
        EXPECT_NEAR(across, expected, 3) << s.width << "x" << s.height;
        EXPECT_NEAR(down, expected, 3) << s.width << "x" << s.height;
    }
}

}  // namespace
