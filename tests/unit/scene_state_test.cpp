#include <gtest/gtest.h>

#include <cstdint>

#include "scene/scene_state.h"

namespace {

struct StepCase {
    std::int32_t angle;
    std::int32_t step;
    std::int32_t expected;
};

constexpr StepCase kStepCases[] = {
    {0, 10, 10},                                               // plain forward step
    {0, -10, -10},                                             // a backward step from 0 stays negative, not 350
    {355, 10, 5},                                              // wraps forward
    {5, -10, -5},                                              // crosses 0 and keeps the sign of the sum
    {-355, -10, -5},                                           // wraps backward
    {350, 10, 0},                                              // lands exactly on a full turn
    {-350, -10, 0},  {359, 1, 0}, {-359, -1, 0}, {-5, 10, 5},  // from negative to positive
    {270, 0, 270},                                             // a zero step changes nothing
    {-90, 0, -90},                                             // negative angles are kept as they are
};

TEST(SceneState, StartsAtRestWithTheCameraFiveUnitsOut)
{
    const SceneState state;
    for (int b = 0; b < kBodyCount; ++b) {
        EXPECT_EQ(state.spinDeg[b], 0) << "body " << b;
        EXPECT_EQ(state.orbitDeg[b], 0) << "body " << b;
    }
    EXPECT_EQ(state.cameraDistance, 5.0f);
}

TEST(StepAngle, KeepsTheSignOfTheSumAcrossWraps)
{
    for (const StepCase& c : kStepCases) {
        std::int32_t angle = c.angle;
        stepAngle(angle, c.step);
        EXPECT_EQ(angle, c.expected) << c.angle << " stepped by " << c.step;
    }
}

TEST(StepAngle, ThirtySixStepsOfTenMakeAFullTurn)
{
    std::int32_t angle = 0;
    for (int i = 0; i < 36; ++i) {
        stepAngle(angle, 10);
    }
    EXPECT_EQ(angle, 0);
}

TEST(StepAngle, NeverLeavesOneTurnHoweverOftenStepped)
{
    for (std::int32_t step = -10; step <= 10; ++step) {
        std::int32_t angle = 0;
        for (int i = 0; i < 2000; ++i) {
            stepAngle(angle, step);
            ASSERT_GE(angle, -359) << "step " << step << " after " << i + 1;
            ASSERT_LE(angle, 359) << "step " << step << " after " << i + 1;
        }
    }
}

TEST(MoveCamera, AwayThenTowardReturnsExactly)
{
    SceneState state;
    moveCamera(state, +1);
    EXPECT_EQ(state.cameraDistance, 5.05f);
    moveCamera(state, -1);
    EXPECT_EQ(state.cameraDistance, 5.0f);
}

TEST(MoveCamera, StepsAreSummedInDoublePrecision)
{
    SceneState state;
    for (int i = 0; i < 99; ++i) {
        moveCamera(state, -1);
    }
    EXPECT_EQ(state.cameraDistance, 0.049999069f);
    moveCamera(state, -1);
    // A single-precision sum would give -9.3132257e-07 here.
    EXPECT_EQ(state.cameraDistance, -9.3057753e-07f);
    moveCamera(state, -1);
    EXPECT_LT(state.cameraDistance, -0.04f) << "no lower bound stops the camera";
}

}  // namespace
