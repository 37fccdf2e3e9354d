/*
 * Checks, call by call, the GL, GLU and GLUT calls made when the window is opened, when it is
 * reshaped and when a frame is drawn. Calls are compared as text: the expected lists are built
 * here, the seen ones are what was recorded between startTrace and stopTrace. Start-up is recorded
 * once, as the window opens, and kept in a global for its test to read later. The other two tests
 * record afresh around a direct call of reshape or display.
 */
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_trace.h"
#include "gl_context.h"
#include "scene/body_catalogue.h"
#include "scene/frame.h"
#include "scene/scene_state.h"
#include "shell/reshape.h"
#include "shell/window.h"

namespace {

using Trace = std::vector<std::string>;

// Filled by openTraced, so it stays empty until the window has been opened.
Trace startUpTrace;

// The window is opened under the recorder, once, when the tests run.
void openTraced()
{
    startTrace();
    openWindow();
    startUpTrace = stopTrace();
}

// Static initialisation runs this and hands openTraced over; the comma turns the call into a plain
// true, so the constant exists for that side effect.
const bool openedUnderTheRecorder = (openWindowWith(openTraced), true);

// Reports the first difference and stops, since one missing or added call shifts all those after
// it. With 3 calls expected and 2 seen, the third is reported as seen "(nothing)"; with 4 seen,
// the report is "call 4 of 3", expected "(nothing)".
void expectTrace(const Trace& seen, const Trace& expected)
{
    const std::size_t n = std::max(seen.size(), expected.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string s = i < seen.size() ? seen[i] : "(nothing)";
        const std::string e = i < expected.size() ? expected[i] : "(nothing)";
        if (s != e) {
            ADD_FAILURE() << "call " << i + 1 << " of " << expected.size() << ": expected " << e << ", seen " << s;
            return;
        }
    }
}

template <typename... Args>
void add(Trace& t, const char* name, Args... args)
{
    t.push_back(traced(name, args...));
}

void rotation(Trace& t, std::int32_t angle, Vec3 axis) { add(t, "glRotatef", double(angle), axis.x, axis.y, axis.z); }

// The colour comes first because GL applies the current colour to what is drawn after it.
void sphere(Trace& t, const BodySpec& row)
{
    add(t, "glColor3f", row.colour.x, row.colour.y, row.colour.z);
    add(t, "glutSolidSphere", row.radius, double(row.slices), double(row.stacks));
}

// The calls one frame must make for a state, in order: the frame's set-up, then the sun, then each planet with its
// moon drawn in the planet's spun frame, then the swap.
Trace expectedFrame(const SceneState& s)
{
    Trace t;
    add(t, "glClear", double(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
    add(t, "glEnable", double(GL_DEPTH_TEST));
    add(t, "glPointSize", 3);
    add(t, "glLineWidth", 2);
    add(t, "glPolygonMode", double(GL_FRONT_AND_BACK), double(GL_FILL));
    add(t, "glLoadIdentity");
    add(t, "gluLookAt", 0, 0, s.cameraDistance, 0, 0, 0, 0, 1, 0);
    for (std::size_t i = 0; i < std::size(kBodyCatalogue); ++i) {
        const BodySpec& row = kBodyCatalogue[i];
        // A moon gets its calls in the turn of the row just before it, so its own turn adds none.
        // This relies on a moon standing directly after its planet.
        if (isMoon(row)) {
            continue;
        }
        add(t, "glPushMatrix");
        if (row.body != Sun) {
            // The turn comes before the shift, so the offset itself is swung round the orbit axis;
            // the other way round, the body would turn on the spot.
            rotation(t, s.orbitDeg[row.body], row.orbitAxis);
            add(t, "glTranslatef", row.offset.x, row.offset.y, row.offset.z);
        }
        rotation(t, s.spinDeg[row.body], row.spinAxis);
        sphere(t, row);
        // Still inside the planet's push and pop: the moon's matrices build on the planet's orbit
        // and spin, and the one glPopMatrix drops both.
        if (i + 1 < std::size(kBodyCatalogue) && isMoon(kBodyCatalogue[i + 1])) {
            const BodySpec& moon = kBodyCatalogue[i + 1];
            rotation(t, s.orbitDeg[moon.body], moon.orbitAxis);
            add(t, "glTranslatef", moon.offset.x, moon.offset.y, moon.offset.z);
            rotation(t, s.spinDeg[moon.body], moon.spinAxis);
            sphere(t, moon);
        }
        add(t, "glPopMatrix");
    }
    add(t, "glutSwapBuffers");
    return t;
}

// The calls that take arrays are written out as text, value by value. The light's position is
// fixed here, before any gluLookAt, and no frame sets it again, so it keeps its place relative to
// the eye.
Trace expectedInitRendering()
{
    const std::string both = std::to_string(GL_FRONT_AND_BACK);
    return {
        traced("glClearColor", 0, 0, 0, 0),
        traced("glShadeModel", double(GL_SMOOTH)),
        traced("glEnable", double(GL_CULL_FACE)),
        traced("glFrontFace", double(GL_CCW)),
        "glMaterialfv(" + both + ", " + std::to_string(GL_SPECULAR) + ", 1, 1, 1, 1)",
        "glMaterialfv(" + both + ", " + std::to_string(GL_SHININESS) + ", 40)",
        traced("glEnable", double(GL_COLOR_MATERIAL)),
        "glLightModelfv(" + std::to_string(GL_LIGHT_MODEL_AMBIENT) + ", 0.3, 0.3, 0.3, 1)",
        "glLightfv(" + std::to_string(GL_LIGHT0) + ", " + std::to_string(GL_POSITION) + ", 0, 1, 0, 1)",
        traced("glColorMaterial", double(GL_FRONT_AND_BACK), double(GL_AMBIENT_AND_DIFFUSE)),
        traced("glEnable", double(GL_LIGHTING)),
        traced("glEnable", double(GL_LIGHT0)),
        traced("glEnable", double(GL_DEPTH_TEST)),
    };
}

TEST(CallOrder, StartUpOpensTheWindowSetsUpRenderingOnceAndInstallsThreeCallbacks)
{
    REQUIRE_GL_CONTEXT();
    Trace expected = {
        traced("glutInitDisplayMode", double(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH)),
        traced("glutInitWindowSize", 1000, 700),
        traced("glutInitWindowPosition", 0, 0),
        "glutCreateWindow(C5C2BEE7B0E8)",
    };
    for (const std::string& call : expectedInitRendering()) {
        expected.push_back(call);
    }
    expected.insert(expected.end(),
                    {"glutDisplayFunc(display)", "glutReshapeFunc(reshape)", "glutKeyboardFunc(keyboard)"});
    expectTrace(startUpTrace, expected);
}

TEST(CallOrder, ReshapeSetsViewportThenProjectionAndLeavesModelview)
{
    REQUIRE_GL_CONTEXT();
    struct Size {
        int width, height;
        double aspect;
    };
    // Whole-number division would make 1000 / 700 into 1, which the first case catches. At height
    // 0 the aspect is 320, as if the height were 1, while the viewport still gets the 0.
    for (const Size s : {Size{1000, 700, 1000.0 / 700.0}, Size{500, 500, 1.0}, Size{320, 0, 320.0}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        startTrace();
        reshape(s.width, s.height);
        expectTrace(stopTrace(), {
                                     traced("glViewport", 0, 0, double(s.width), double(s.height)),
                                     traced("glMatrixMode", double(GL_PROJECTION)),
                                     traced("glLoadIdentity"),
                                     traced("gluPerspective", 60, s.aspect, 0.1, 20),
                                     traced("glMatrixMode", double(GL_MODELVIEW)),
                                     traced("glLoadIdentity"),
                                 });
    }
}

// The calls expected are worked out from the catalogue, so this catches a call out of order, missing, added or with
// its arguments mixed up, not a wrong figure in a row (the stored pictures catch those).
TEST(CallOrder, AFrameDrawsEveryBodyInCatalogueOrderWithNothingElse)
{
    REQUIRE_GL_CONTEXT();
    // Spins (-40, -30, ...) differ from body to body, and so do the planets' and moons' orbits
    // (355 - 7b); no body's spin equals its orbit, so a wrong index or a swapped pair shows. The
    // Sun's orbit stays 0, as no call uses it.
    SceneState stepped;
    for (int b = 0; b < kBodyCount; ++b) {
        stepped.spinDeg[b] = 10 * b - 40;
        stepped.orbitDeg[b] = b == Sun ? 0 : 355 - 7 * b;
    }
    stepped.cameraDistance = -2.25f;
    for (const SceneState& s : {SceneState{}, stepped}) {
        sceneState = s;
        // Done before recording starts, so its calls stay out of the trace; it leaves the
        // modelview matrix current, which the frame's glLoadIdentity and gluLookAt count on.
        reshape(1000, 700);
        startTrace();
        display();
        expectTrace(stopTrace(), expectedFrame(s));
    }
}

}  // namespace
