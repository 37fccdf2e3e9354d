/*
 * Runs viewOf on a table of scene states and compares the summary it returns field by field. Each
 * row edits a state at rest, so its expected view shows what that one edit brings about. The moon
 * rows clear atStart though the planet's figures stay 0, while the camera rows leave it true: it
 * follows the angles, not the eye.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "scene/scene_view.h"

namespace {

struct ViewCase {
    const char* what;
    // A plain function pointer, so the rows' lambdas can capture nothing.
    void (*change)(SceneState&);
    SceneView expected;
};

// The sun's radius is 0.4: the eye is inside it nearer than that to its centre, on either side.
const ViewCase kViewCases[] = {
    {"at the start", [](SceneState&) {}, {0, 0, true, 5.0f, CameraSide::InFront}},
    {"the first planet turned and moved",
     [](SceneState& s) {
         // Unlike sizes and signs, so that a swap of spin and orbit or a lost sign shows.
         s.spinDeg[Planet1] = 12;
         s.orbitDeg[Planet1] = -8;
     },
     {12, -8, false, 5.0f, CameraSide::InFront}},
    {"only a moon turned", [](SceneState& s) { s.spinDeg[Moon6] = -3; }, {0, 0, false, 5.0f, CameraSide::InFront}},
    {"only a moon moved", [](SceneState& s) { s.orbitDeg[Moon5] = 10; }, {0, 0, false, 5.0f, CameraSide::InFront}},
    {"the eye just outside the sun",
     [](SceneState& s) { s.cameraDistance = 0.45f; },
     {0, 0, true, 0.45f, CameraSide::InFront}},
    {"the eye inside the sun",
     [](SceneState& s) { s.cameraDistance = 0.25f; },
     {0, 0, true, 0.25f, CameraSide::Inside}},
    {"the eye at the sun's centre", [](SceneState& s) { s.cameraDistance = 0; }, {0, 0, true, 0, CameraSide::Inside}},
    {"the eye inside the sun, past its centre",
     [](SceneState& s) { s.cameraDistance = -0.39f; },
     {0, 0, true, 0.39f, CameraSide::Inside}},
    {"the eye behind the sun", [](SceneState& s) { s.cameraDistance = -0.5f; }, {0, 0, true, 0.5f, CameraSide::Behind}},
};

TEST(SceneViewTest, SaysHowFarTheFirstPlanetWentWhetherAllAreBackAndWhereTheEyeIs)
{
    for (const ViewCase& c : kViewCases) {
        // Made anew for each row, so no edit carries over into the next.
        SceneState state;
        c.change(state);
        const SceneView view = viewOf(state);
        EXPECT_EQ(view.firstPlanetSpinDeg, c.expected.firstPlanetSpinDeg) << c.what;
        EXPECT_EQ(view.firstPlanetOrbitDeg, c.expected.firstPlanetOrbitDeg) << c.what;
        EXPECT_EQ(view.atStart, c.expected.atStart) << c.what;
        // The distance comes without its sign, which only the side tells: -0.5 gives 0.5 and
        // Behind. Exact equality holds, as dropping a sign rounds nothing.
        EXPECT_EQ(view.cameraDistance, c.expected.cameraDistance) << c.what;
        EXPECT_EQ(view.camera, c.expected.camera) << c.what;
    }
}

}  // namespace
