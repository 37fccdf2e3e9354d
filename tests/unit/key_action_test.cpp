#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "controls/key_action.h"
#include "scene/scene_state.h"

namespace {

// The keys the README's table names, by their codes, and what each asks for; every other code only redraws.
struct KeyCase {
    unsigned char code;
    KeyAction action;
};

constexpr KeyCase kKeys[] = {
    {27, KeyAction::Quit},          {'a', KeyAction::CameraAway},   {'A', KeyAction::CameraAway},
    {'w', KeyAction::CameraToward}, {'W', KeyAction::CameraToward}, {'d', KeyAction::SpinForward},
    {'D', KeyAction::SpinBackward}, {'y', KeyAction::OrbitForward}, {'Y', KeyAction::OrbitBackward},
};

KeyAction expectedAction(unsigned char code)
{
    for (const KeyCase& k : kKeys) {
        if (k.code == code) {
            return k.action;
        }
    }
    return KeyAction::RedrawOnly;
}

// The decision alone, for every code a key can give: catches a key mapped to the wrong action, a case folded that
// should not be (d and D are opposite turns), and a code past 127 read as a signed char that lands on a key.
TEST(KeyAction, EveryKeyCodeHasTheActionOfTheKeyTable)
{
    for (int code = 0; code <= 255; ++code) {
        const auto key = static_cast<unsigned char>(code);
        EXPECT_EQ(keyAction(key), expectedAction(key)) << "key code " << code;
    }
}

// Each action from rest, on a record of the test's own: what it changes there, in figures of the step table's first
// rows (the Sun spins 10° a press of d, Planet2 orbits -5° a press of y) and the camera's step; and the program's own
// record, which only the keyboard callback hands it, is left alone.
struct ActionCase {
    KeyAction action;
    std::int32_t sunSpin;       // degrees
    std::int32_t planet2Orbit;  // degrees
    float cameraDistance;       // scene units
};

constexpr ActionCase kActions[] = {
    {KeyAction::SpinForward, 10, 0, 5.0f},  {KeyAction::SpinBackward, -10, 0, 5.0f},
    {KeyAction::OrbitForward, 0, -5, 5.0f}, {KeyAction::OrbitBackward, 0, 5, 5.0f},
    {KeyAction::CameraAway, 0, 0, 5.05f},   {KeyAction::CameraToward, 0, 0, 4.95f},
    {KeyAction::Quit, 0, 0, 5.0f},          {KeyAction::RedrawOnly, 0, 0, 5.0f},
};

TEST(KeyAction, EachActionChangesTheRecordItIsGivenAndNoOther)
{
    for (const ActionCase& c : kActions) {
        sceneState = SceneState{};
        sceneState.cameraDistance = 7.0f;
        SceneState state;
        apply(state, c.action);
        EXPECT_EQ(state.spinDeg[Sun], c.sunSpin) << "action " << static_cast<int>(c.action);
        EXPECT_EQ(state.orbitDeg[Planet2], c.planet2Orbit) << "action " << static_cast<int>(c.action);
        EXPECT_EQ(state.cameraDistance, c.cameraDistance) << "action " << static_cast<int>(c.action);
        EXPECT_EQ(sceneState.spinDeg[Sun], 0) << "action " << static_cast<int>(c.action) << " on the program's record";
        EXPECT_EQ(sceneState.orbitDeg[Planet2], 0)
            << "action " << static_cast<int>(c.action) << " on the program's record";
        EXPECT_EQ(sceneState.cameraDistance, 7.0f)
            << "action " << static_cast<int>(c.action) << " on the program's record";
    }
}

// The two actions that change nothing leave a record as it was, whatever it holds: Quit is the callback's to carry out.
TEST(KeyAction, QuitAndRedrawOnlyChangeNoState)
{
    for (const KeyAction action : {KeyAction::Quit, KeyAction::RedrawOnly}) {
        SceneState before;
        for (int b = 0; b < kBodyCount; ++b) {
            before.spinDeg[b] = 7 * b - 40;
            before.orbitDeg[b] = b == Sun ? 0 : 300 - 11 * b;
        }
        before.cameraDistance = -1.25f;
        SceneState state = before;
        apply(state, action);
        EXPECT_TRUE(std::ranges::equal(state.spinDeg, before.spinDeg)) << "action " << static_cast<int>(action);
        EXPECT_TRUE(std::ranges::equal(state.orbitDeg, before.orbitDeg)) << "action " << static_cast<int>(action);
        EXPECT_EQ(state.cameraDistance, before.cameraDistance) << "action " << static_cast<int>(action);
    }
}

}  // namespace
