// The tour's figures of a frame's calls and of the light, counted in a real GL context with the calls recorded: each
// figure is written here once, and checked both against what the program does and against what the tour says.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "call_trace.h"
#include "gl_context.h"
#include "scene/body_catalogue.h"
#include "scene/frame.h"
#include "scene/scene_state.h"
#include "shell/reshape.h"
#include "tour_page.h"

namespace {

using Trace = std::vector<std::string>;

bool startsWith(const std::string& line, const char* name) { return line.rfind(name, 0) == 0; }

Trace frameTrace()
{
    sceneState = SceneState{};
    reshape(1000, 700);
    startTrace();
    display();
    return stopTrace();
}

// A frame's calls by the table of the tour: what comes before the first body, each body's calls from its push to its
// pop, and what comes after the last.
TEST(TourCalls, AFrameMakesTheCallsTheTourCounts)
{
    REQUIRE_GL_CONTEXT();
    const Trace trace = frameTrace();
    EXPECT_EQ(trace.size(), 91u);
    EXPECT_TRUE(tourSays("makes 91 calls of GL, GLU and GLUT a frame"));
    EXPECT_TRUE(tourSays("`display` makes its 91 calls"));

    std::size_t before = 0;
    while (before < trace.size() && !startsWith(trace[before], "glPushMatrix")) {
        ++before;
    }
    EXPECT_EQ(before, 7u) << "calls before the first body";
    EXPECT_TRUE(startsWith(trace.front(), "glClear")) << trace.front();
    EXPECT_TRUE(startsWith(trace[before - 1], "gluLookAt")) << trace[before - 1];
    EXPECT_TRUE(tourSays("| 1 | `glClear` of the colour and the depth buffer"));
    EXPECT_TRUE(
        tourSays("| 4 | `glEnable(GL_DEPTH_TEST)`, `glPointSize(3)`, `glLineWidth(2)`, "
                 "`glPolygonMode(GL_FRONT_AND_BACK, GL_FILL)` |"));
    EXPECT_TRUE(tourSays("| 1 | `glLoadIdentity` on the modelview matrix"));
    EXPECT_TRUE(tourSays("| 1 | `gluLookAt`"));

    // How many bodies take each number of calls, from push to pop: the Sun, the planets without a moon and with one.
    std::map<std::size_t, int> bodiesByCalls;
    std::size_t i = before;
    while (i < trace.size() && startsWith(trace[i], "glPushMatrix")) {
        const std::size_t push = i;
        while (i < trace.size() && !startsWith(trace[i], "glPopMatrix")) {
            ++i;
        }
        ++bodiesByCalls[++i - push];
    }
    EXPECT_EQ(bodiesByCalls, (std::map<std::size_t, int>{{5, 1}, {7, 6}, {12, 3}}));
    EXPECT_TRUE(tourSays("| 5 | the Sun: push, spin, colour, sphere, pop |"));
    EXPECT_TRUE(tourSays("| 7 × 6 | each planet without a moon: push, orbit, offset, spin, colour, sphere, pop |"));
    EXPECT_TRUE(tourSays("| 12 × 3 | Planet3, Planet5 and Planet6"));
    EXPECT_EQ(trace.size() - i, 1u) << "calls after the last body";
    EXPECT_EQ(trace.back(), "glutSwapBuffers()");
    EXPECT_TRUE(tourSays("| 1 | `glutSwapBuffers`"));
}

// What freeglut makes of a frame's 13 spheres: one strip a stack, and the vertices and triangles of its tessellation.
TEST(TourCalls, TheSpheresAreDrawnAsTheTourCountsThem)
{
    REQUIRE_GL_CONTEXT();
    const Trace trace = frameTrace();
    const std::vector<InnerDraw> draws = innerDraws();
    EXPECT_EQ(draws.size(), 200u);
    EXPECT_TRUE(
        tourSays("a frame makes 13 spheres with 200 draw calls (16 for each of twelve spheres, 8 for Planet3)"));

    struct Sphere {
        int strips = 0, vertices = 0, triangles = 0;
    };
    std::map<std::size_t, Sphere> spheres;  // by the sphere's line in the trace
    int allTriangles = 0;
    for (const InnerDraw& d : draws) {
        EXPECT_EQ(d.mode, static_cast<unsigned>(GL_TRIANGLE_STRIP)) << "a draw inside " << trace.at(d.line);
        EXPECT_TRUE(startsWith(trace.at(d.line), "glutSolidSphere")) << "a draw inside " << trace.at(d.line);
        Sphere& s = spheres[d.line];
        ++s.strips;
        s.vertices = std::max(s.vertices, d.vertices);
        s.triangles += d.triangles;
        allTriangles += d.triangles;
    }
    ASSERT_EQ(spheres.size(), 13u);
    for (const auto& [line, s] : spheres) {
        const bool coarse = trace[line] == "glutSolidSphere(0.1, 10, 8)";  // Planet3's
        EXPECT_EQ(s.strips, coarse ? 8 : 16) << trace[line];
        EXPECT_EQ(s.vertices, coarse ? 72 : 302) << trace[line];
        EXPECT_EQ(s.triangles, coarse ? 140 : 600) << trace[line];
    }
    EXPECT_TRUE(tourSays("which is 302 vertices for 20 × 16 and 72 for Planet3's 10 × 8"));
    EXPECT_TRUE(tourSays("one triangle strip per stack"));
    EXPECT_EQ(allTriangles, 7340);
    EXPECT_TRUE(tourSays("7,340 triangles (600 a sphere, 140 for Planet3)"));
}

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// Where the light stands, in the coordinates GL keeps it in, and the material it lights.
TEST(TourCalls, TheLightStandsWhereTheTourSays)
{
    REQUIRE_GL_CONTEXT();
    GLfloat position[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    EXPECT_EQ(position[0], 0.0f);
    EXPECT_EQ(position[1], 1.0f);
    EXPECT_EQ(position[2], 0.0f);
    EXPECT_EQ(position[3], 1.0f);
    EXPECT_TRUE(tourSays("sets one white point light, light 0, at (0, 1, 0, 1)"));
    EXPECT_TRUE(tourSays("the light stands at (0, 1, 0) in eye coordinates, one unit above the eye"));

    // Seen from the Sun, the light is position[1] above the eye, which stands 5 away at the start and 1 away later.
    const double start = static_cast<double>(SceneState{}.cameraDistance);
    const auto above = static_cast<double>(position[1]);
    EXPECT_TRUE(tourSays("At the start the light is at (0, 1, 5) in the scene's coordinates"));
    EXPECT_NEAR(degrees(std::atan2(above, start)), 11.3, 0.05);
    EXPECT_NEAR(degrees(std::atan2(above, 1.0)), 45.0, 0.05);
    EXPECT_TRUE(tourSays("it stands 11.3° above the line to the eye; with the eye 1 from the Sun, 45°"));

    GLfloat shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, 40.0f);
    GLfloat ambient[4];
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    EXPECT_FLOAT_EQ(ambient[0], 0.3f);
    EXPECT_TRUE(tourSays("with a shininess of 40; and the light model adds a grey ambient light of 0.3 everywhere"));
    GLint localViewer = 1;
    glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &localViewer);
    EXPECT_EQ(localViewer, GL_FALSE) << "the highlight takes the viewer as infinitely far up +Z";
    EXPECT_TRUE(tourSays("GL takes the viewer to be infinitely far up +Z for the highlight"));

    // The Sun gives no light of its own: its material, as every body's, has GL's black emission.
    GLfloat emission[4] = {-1, -1, -1, -1};
    glGetMaterialfv(GL_FRONT, GL_EMISSION, emission);
    EXPECT_EQ(emission[0], 0.0f);
    EXPECT_EQ(emission[1], 0.0f);
    EXPECT_EQ(emission[2], 0.0f);
    EXPECT_TRUE(tourSays("its emission is black by default, and the program leaves it so"));
}

}  // namespace
