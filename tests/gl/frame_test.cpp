#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "frame_grab.h"
#include "gl_context.h"
#include "scene/frame.h"
#include "scene/scene_state.h"
#include "scene_geometry.h"
#include "shell/reshape.h"
#include "shell/window.h"

namespace {

constexpr int kWidth = kWindowWidth;
constexpr int kHeight = kWindowHeight;

// Per channel: a flat colour survives the trip to 8 bits within one step.
constexpr int kFlatTolerance = 1;

Image frameOf(const SceneState& state)
{
    sceneState = state;
    reshape(kWidth, kHeight);
    return frameDrawnBy(display, kWidth, kHeight);
}

// The frame with lighting switched off for it alone, so each sphere shows its catalogue colour flat.
Image unlitFrameOf(const SceneState& state)
{
    glDisable(GL_LIGHTING);
    Image frame = frameOf(state);
    glEnable(GL_LIGHTING);
    return frame;
}

ScreenPoint screenCentre(BodyId body, const SceneState& state)
{
    return project(centreOf(body, state), state, kWidth, kHeight);
}

int toByte(float channel) { return static_cast<int>(std::lround(channel * 255.0f)); }

// The body's flat catalogue colour at its projected centre.
Probe colourProbe(BodyId body, const SceneState& state)
{
    const ScreenPoint p = screenCentre(body, state);
    const Vec3 c = catalogueRow(body).colour;
    return {
        "centre of body " + std::to_string(body), p.x, p.y, {toByte(c.x), toByte(c.y), toByte(c.z)}, kFlatTolerance};
}

int brightness(Rgb c) { return c.r + c.g + c.b; }

// The places and colours expected here are worked out from the catalogue, so this catches a frame that draws a body
// elsewhere than its row says (transforms in the wrong order, a moon outside its planet's frame, a row skipped), not
// a wrong figure in a row: the stored pictures of the end-to-end tests catch those.
TEST(Frame, EveryBodyInItsColourWhereTheCatalogueSetsIt)
{
    REQUIRE_GL_CONTEXT();
    const SceneState rest;
    const Image frame = unlitFrameOf(rest);
    for (const BodySpec& row : kBodyCatalogue) {
        EXPECT_TRUE(matchesProbe(frame, colourProbe(row.body, rest)));
    }
    EXPECT_TRUE(isDark(frame, "top left corner", 0, 0, 0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Frame, BodiesAreLitFromJustAboveTheEye)
{
    REQUIRE_GL_CONTEXT();
    const SceneState rest;
    const Image lit = frameOf(rest);
    const Image flat = unlitFrameOf(rest);
    for (const BodySpec& row : kBodyCatalogue) {
        const ScreenPoint c = screenCentre(row.body, rest);
        EXPECT_TRUE(isLit(lit, "centre of body " + std::to_string(row.body), c.x, c.y));
        const int reach = static_cast<int>(0.6 * projectedRadius(row.body, rest, kHeight));
        if (reach < 3) {
            continue;  // too small to tell its top from its bottom
        }
        const Rgb top = lit.at(c.x, c.y - reach);
        const Rgb bottom = lit.at(c.x, c.y + reach);
        EXPECT_GT(brightness(top), brightness(bottom)) << "body " << int{row.body} << " should be brighter on top";
        // Below the light the diffuse term fades, but the grey ambient fill keeps the colour showing.
        EXPECT_GT(brightness(bottom), brightness(flat.at(c.x, c.y + reach)) / 4) << "body " << int{row.body};
    }
}

TEST(Frame, SpinningPlanet3SwingsMoon3AroundIt)
{
    REQUIRE_GL_CONTEXT();
    const SceneState rest;
    SceneState spun;
    spun.spinDeg[Planet3] = 90;
    const ScreenPoint before = screenCentre(Moon3, rest);
    const ScreenPoint after = screenCentre(Moon3, spun);
    ASSERT_GT(std::hypot(after.x - before.x, after.y - before.y), 3 * projectedRadius(Moon3, rest, kHeight));

    const Image frame = unlitFrameOf(spun);
    EXPECT_TRUE(matchesProbe(frame, colourProbe(Moon3, spun)));
    EXPECT_TRUE(isDark(frame, "where Moon3 stood", before.x, before.y));
    EXPECT_TRUE(matchesProbe(frame, colourProbe(Planet3, spun))) << "the planet turns in place";
}

TEST(Frame, SpinningTheSunMovesNothingElse)
{
    REQUIRE_GL_CONTEXT();
    SceneState spun;
    spun.spinDeg[Sun] = 90;
    const Image restFrame = frameOf(SceneState{});
    const Image spunFrame = frameOf(spun);
    const ScreenPoint sun = screenCentre(Sun, spun);
    const double outside = projectedRadius(Sun, spun, kHeight) + 2;  // pixels
    long changedOutside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgb a = restFrame.at(x, y);
            const Rgb b = spunFrame.at(x, y);
            if (std::hypot(x - sun.x, y - sun.y) > outside && (a.r != b.r || a.g != b.g || a.b != b.b)) {
                ++changedOutside;
            }
        }
    }
    EXPECT_EQ(changedOutside, 0) << "pixels changed outside the sun's disc";
}

TEST(Frame, OrbitingPlanet5CarriesMoon5Along)
{
    REQUIRE_GL_CONTEXT();
    const SceneState rest;
    SceneState moved;
    moved.orbitDeg[Planet5] = -30;
    const ScreenPoint oldMoon = screenCentre(Moon5, rest);
    for (const BodyId body : {Planet5, Moon5}) {
        const ScreenPoint after = screenCentre(body, moved);
        ASSERT_GT(std::hypot(after.x - oldMoon.x, after.y - oldMoon.y), projectedRadius(body, moved, kHeight) + 2)
            << "body " << int{body} << " would still cover the moon's old place";
    }
    const Image frame = unlitFrameOf(moved);
    EXPECT_TRUE(matchesProbe(frame, colourProbe(Planet5, moved)));
    EXPECT_TRUE(matchesProbe(frame, colourProbe(Moon5, moved)));
    EXPECT_TRUE(isDark(frame, "where Moon5 stood", oldMoon.x, oldMoon.y));
}

TEST(Frame, CameraBehindTheSunSeesTheSceneUpright)
{
    REQUIRE_GL_CONTEXT();
    SceneState behind;
    behind.cameraDistance = -5.0f;
    const Image frame = unlitFrameOf(behind);
    // From -Z, +X lies on the left of the picture; Planet5 stays above the middle.
    const Probe planet5 = colourProbe(Planet5, behind);
    EXPECT_LT(planet5.x, kWidth / 2);
    EXPECT_LT(planet5.y, kHeight / 2);
    EXPECT_TRUE(matchesProbe(frame, planet5));
}

// The far plane stands 20 in front of the eye. The sun reaches 0.4 toward the eye, nearer than any other body at
// rest, so from 20.3 the plane cuts through it and leaves only its cap within 0.3 of the eye side, a disc smaller
// than its outline; from 20.45 nothing is left. Together they pin the plane to within about 0.1 of 20.
TEST(Frame, TheFarPlaneTwentyInFrontOfTheEyeCutsTheSceneAway)
{
    REQUIRE_GL_CONTEXT();
    constexpr double kFar = 20.0;  // scene units in front of the eye
    SceneState cut;
    cut.cameraDistance = 20.3f;
    const Image frame = frameOf(cut);
    const double capZ = static_cast<double>(cut.cameraDistance) - kFar;  // where the plane crosses the sun
    const double sunRadius = catalogueRow(Sun).radius;
    const double capRadius = std::sqrt(sunRadius * sunRadius - capZ * capZ);
    const ScreenPoint centre = screenCentre(Sun, cut);
    const int capEdge = project({capRadius, 0, capZ}, cut, kWidth, kHeight).x - centre.x;  // pixels
    const double outline = projectedRadius(Sun, cut, kHeight);                             // pixels
    ASSERT_GT(outline - capEdge, 3) << "the cut must leave a ring wide enough to see";
    EXPECT_TRUE(isLit(frame, "inside the cap", centre.x + capEdge - 2, centre.y));
    EXPECT_TRUE(isDark(frame, "between the cap and the outline", centre.x + static_cast<int>((capEdge + outline) / 2),
                       centre.y));

    SceneState gone;
    gone.cameraDistance = 20.45f;
    const Image nothing = frameOf(gone);
    const auto lit = std::find_if(nothing.rgb.begin(), nothing.rgb.end(), [](std::uint8_t v) { return v != 0; });
    EXPECT_EQ(lit, nothing.rgb.end()) << "something is left beyond the far plane, at byte "
                                      << std::distance(nothing.rgb.begin(), lit);
}

}  // namespace
