#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "controls/keyboard.h"
#include "controls/step_table.h"
#include "fake_redisplay.h"
#include "scene/scene_state.h"

namespace {

constexpr unsigned char kEscape = 27;

// What each recognised key does: the sign applied to the spin and orbit steps, and the camera direction.
struct KeyEffect {
    unsigned char key;
    int spinSign;
    int orbitSign;
    int cameraDirection;
};

constexpr KeyEffect kKeyEffects[] = {
    {'d', +1, 0, 0}, {'D', -1, 0, 0}, {'y', 0, +1, 0}, {'Y', 0, -1, 0},
    {'a', 0, 0, +1}, {'A', 0, 0, +1}, {'w', 0, 0, -1}, {'W', 0, 0, -1},
};

KeyEffect effectOf(unsigned char key)
{
    for (const KeyEffect& e : kKeyEffects) {
        if (e.key == key) {
            return e;
        }
    }
    return {key, 0, 0, 0};
}

// A start with every angle near a wrap in one direction or the other, so that steps cross it.
SceneState nearWrapState()
{
    SceneState s;
    for (int b = 0; b < kBodyCount; ++b) {
        s.spinDeg[b] = (b % 2 == 0) ? 355 : -356;
        s.orbitDeg[b] = (b % 2 == 0) ? -357 : 354;
    }
    s.orbitDeg[Sun] = 0;
    s.cameraDistance = 2.5f;
    return s;
}

std::int32_t wrapped(std::int32_t angle, std::int32_t step) { return (angle + step) % 360; }

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sceneState = SceneState{};
        redisplayRequests = 0;
        redisplayIsFatal = false;
    }

    static void press(unsigned char key, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            keyboard(key, 17, 23);
        }
    }
};

// A row for each body, in body order, is held by the table's static_assert; these are the figures it must keep to.
TEST(StepTable, StepsAreAtMostTenDegreesAndTheSunHasNoOrbit)
{
    for (const BodyStep& row : kStepTable) {
        EXPECT_LE(std::abs(row.spinStep), 10) << "body " << int{row.body};
        EXPECT_LE(std::abs(row.orbitStep), 10) << "body " << int{row.body};
    }
    EXPECT_EQ(kStepTable[Sun].orbitStep, 0) << "the sun has no orbit";
}

// Its oracle is the step table itself, so it catches a key mapped to the wrong action, a wrong sign or wrap, a body
// skipped and a lost redraw, not a wrong figure in the table: the stored pictures of the end-to-end tests catch those.
TEST_F(KeyboardTest, EveryKeyCodeChangesExactlyWhatItsStepsSay)
{
    for (int code = 0; code <= 255; ++code) {
        const auto key = static_cast<unsigned char>(code);
        if (key == kEscape) {
            continue;
        }
        const SceneState before = nearWrapState();
        sceneState = before;
        redisplayRequests = 0;
        keyboard(key, 3, 4);

        const KeyEffect effect = effectOf(key);
        for (const BodyStep& row : kStepTable) {
            EXPECT_EQ(sceneState.spinDeg[row.body], wrapped(before.spinDeg[row.body], effect.spinSign * row.spinStep))
                << "spin of body " << int{row.body} << " after key " << code;
            EXPECT_EQ(sceneState.orbitDeg[row.body],
                      wrapped(before.orbitDeg[row.body], effect.orbitSign * row.orbitStep))
                << "orbit of body " << int{row.body} << " after key " << code;
        }
        const auto expectedDistance = static_cast<float>(2.5 + effect.cameraDirection * kZoomStep);
        EXPECT_EQ(sceneState.cameraDistance, expectedDistance) << "camera after key " << code;
        EXPECT_EQ(redisplayRequests, 1) << "redraws asked for by key " << code;
    }
}

// This and the 360-press test hold for any whole steps: they catch a key that drifts, loses a wrap or touches what it
// should not, not a wrong step.
TEST_F(KeyboardTest, OppositeKeysUndoEachOtherFromTheStart)
{
    press('d');
    press('D');
    press('y');
    press('Y');
    press('a');
    press('w');
    const SceneState rest;
    EXPECT_EQ(std::memcmp(sceneState.spinDeg, rest.spinDeg, sizeof rest.spinDeg), 0);
    EXPECT_EQ(std::memcmp(sceneState.orbitDeg, rest.orbitDeg, sizeof rest.orbitDeg), 0);
    EXPECT_EQ(sceneState.cameraDistance, 5.0f);
    EXPECT_EQ(redisplayRequests, 6);
}

TEST_F(KeyboardTest, AcrossAWrapTheStoredAngleDiffersByATurn)
{
    press('d', 35);
    EXPECT_EQ(sceneState.spinDeg[Sun], 350);
    press('d');
    EXPECT_EQ(sceneState.spinDeg[Sun], 0);
    press('D');
    EXPECT_EQ(sceneState.spinDeg[Sun], -10);
}

TEST_F(KeyboardTest, BackwardKeysFromTheStartGiveNegatedSteps)
{
    press('D');
    EXPECT_EQ(sceneState.spinDeg[Sun], -10);
    sceneState = SceneState{};
    press('Y');
    EXPECT_EQ(sceneState.orbitDeg[Planet2], 5);
    EXPECT_EQ(sceneState.orbitDeg[Moon5], 10);
}

TEST_F(KeyboardTest, ThreeHundredSixtyPressesBringEveryAngleHome)
{
    for (const char key : {'d', 'D', 'y', 'Y'}) {
        press(static_cast<unsigned char>(key), 360);
        const SceneState rest;
        EXPECT_TRUE(std::ranges::equal(sceneState.spinDeg, rest.spinDeg)) << "spins after 360 presses of " << key;
        EXPECT_TRUE(std::ranges::equal(sceneState.orbitDeg, rest.orbitDeg)) << "orbits after 360 presses of " << key;
        EXPECT_EQ(sceneState.cameraDistance, rest.cameraDistance) << "after 360 presses of " << key;
    }
}

using KeyboardDeathTest = KeyboardTest;

TEST_F(KeyboardDeathTest, EscapeEndsWithStatusZeroAndNoRedraw)
{
    redisplayIsFatal = true;
    EXPECT_EXIT(keyboard(kEscape, 0, 0), ::testing::ExitedWithCode(0), "");
}

}  // namespace
