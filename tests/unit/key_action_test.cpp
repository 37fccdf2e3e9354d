#include <gtest/gtest.h>

#include <algorithm>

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

// The two actions that change nothing leave the state as it was: Quit is the callback's to carry out.
TEST(KeyAction, QuitAndRedrawOnlyChangeNoState)
{
    for (const KeyAction action : {KeyAction::Quit, KeyAction::RedrawOnly}) {
        SceneState before;
        for (int b = 0; b < kBodyCount; ++b) {
            before.spinDeg[b] = 7 * b - 40;
            before.orbitDeg[b] = b == Sun ? 0 : 300 - 11 * b;
        }
        before.cameraDistance = -1.25f;
        sceneState = before;
        applyKeyAction(action);
        EXPECT_TRUE(std::ranges::equal(sceneState.spinDeg, before.spinDeg)) << "action " << static_cast<int>(action);
        EXPECT_TRUE(std::ranges::equal(sceneState.orbitDeg, before.orbitDeg)) << "action " << static_cast<int>(action);
        EXPECT_EQ(sceneState.cameraDistance, before.cameraDistance) << "action " << static_cast<int>(action);
    }
}

}  // namespace
