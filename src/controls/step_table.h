#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "scene/scene_state.h"

// How far one press of d (spin) and of y (orbit) turns a body.
struct BodyStep {
    BodyId body;
    std::int32_t spinStep;   // degrees per press of d; D turns the other way
    std::int32_t orbitStep;  // degrees per press of y; Y turns the other way; 0 for the Sun, which has no orbit
};

// One row per body, in the order a key press steps them.
// clang-format off: a row a line, as a table reads
inline constexpr BodyStep kStepTable[] = {
    {Sun, +10, 0},     {Planet1, +4, +4}, {Planet2, +6, -5}, {Planet3, +3, +3}, {Planet4, +5, -4},
    {Planet5, +2, +2}, {Planet6, +8, +3}, {Planet7, +7, -5}, {Planet8, +9, +4}, {Planet9, +10, +2},
    {Moon3, +5, +8},   {Moon5, -4, -10},  {Moon6, -3, -9},
};
// clang-format on

// Whether row b is body b's, for every body: then each body is stepped once, and kStepTable[body] is its row.
constexpr bool stepsEveryBodyInOrder()
{
    for (std::size_t b = 0; b < std::size(kStepTable); ++b) {
        if (kStepTable[b].body != b) {
            return false;
        }
    }
    return std::size(kStepTable) == kBodyCount;
}
static_assert(stepsEveryBodyInOrder(), "kStepTable needs one row per body, in BodyId's order");
