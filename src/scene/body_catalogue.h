#pragma once

#include <cstddef>
#include <iterator>

#include "scene/scene_state.h"

// A triple of single-precision floats: an axis, an offset or a colour.
struct Vec3 {
    float x, y, z;
};

// The parent of a body that orbits nothing: one past the last body, so that it is never taken for one. isMoon (below)
// and drawBody (frame.cpp) tell the Sun by it.
inline constexpr BodyId kNoParent = kBodyCount;

// One body's fixed shape and place in the model.
struct BodySpec {
    BodyId body;
    BodyId parent;   // the body it orbits; kNoParent for the Sun
    Vec3 orbitAxis;  // axis of the orbit rotation; unused for the Sun
    Vec3 offset;     // scene units from the parent's centre; zero for the Sun
    Vec3 spinAxis;   // axis of the body's turn about its own centre
    Vec3 colour;     // red, green, blue in 0 … 1
    double radius;   // scene units
    int slices;      // tessellation around the axis
    int stacks;      // tessellation along the axis
};

// Every body, in drawing order: each moon straight after its planet, at most one a planet (the static_asserts below
// hold both); two lines a body, as a table reads.
// clang-format off
inline constexpr BodySpec kBodyCatalogue[] = {
    {.body = Sun, .parent = kNoParent, .orbitAxis = {0, 0, 0}, .offset = {0, 0, 0},
     .spinAxis = {0.7f, 1, 0.5f}, .colour = {0.8f, 0.3f, 0.3f}, .radius = 0.4, .slices = 20, .stacks = 16},
    {.body = Planet1, .parent = Sun, .orbitAxis = {0, 1, 0}, .offset = {0.5f, 0, 0},
     .spinAxis = {0.7f, 1, 0.5f}, .colour = {0.7f, 0.3f, 0.4f}, .radius = 0.05, .slices = 20, .stacks = 16},
    {.body = Planet2, .parent = Sun, .orbitAxis = {-0.6f, 1.4f, 0}, .offset = {0.7f, 0.2f, 0},
     .spinAxis = {0.8f, 1, 0.2f}, .colour = {0.6f, 0.4f, 0.3f}, .radius = 0.07, .slices = 20, .stacks = 16},
    {.body = Planet3, .parent = Sun, .orbitAxis = {0, 1, 0}, .offset = {1, 0, 0},
     .spinAxis = {1, 1, 1}, .colour = {0.4f, 0.5f, 0.6f}, .radius = 0.1, .slices = 10, .stacks = 8},
    {.body = Moon3, .parent = Planet3, .orbitAxis = {0, 1, 0}, .offset = {0.15f, 0, 0},
     .spinAxis = {1, 0, 1}, .colour = {0.9f, 0.9f, 0.9f}, .radius = 0.02, .slices = 20, .stacks = 16},
    {.body = Planet4, .parent = Sun, .orbitAxis = {-0.1f, 1, 0}, .offset = {1.4f, 0.1f, 0},
     .spinAxis = {0.3f, 0.6f, 0.3f}, .colour = {0.5f, 0.4f, 0.4f}, .radius = 0.08, .slices = 20, .stacks = 16},
    {.body = Planet5, .parent = Sun, .orbitAxis = {0.2f, 1.5f, 0}, .offset = {1.8f, 0.5f, 0},
     .spinAxis = {0, 1, 0}, .colour = {0.8f, 0.8f, 0.8f}, .radius = 0.3, .slices = 20, .stacks = 16},
    {.body = Moon5, .parent = Planet5, .orbitAxis = {0.2f, 1.5f, 0}, .offset = {-0.4f, 0.05f, 0},
     .spinAxis = {0, 1, 0}, .colour = {0.9f, 0.9f, 0.9f}, .radius = 0.05, .slices = 20, .stacks = 16},
    {.body = Planet6, .parent = Sun, .orbitAxis = {-0.12f, 1, 0}, .offset = {2.3f, -0.2f, -0.1f},
     .spinAxis = {0, 1, 0}, .colour = {0.3f, 0.4f, 0.3f}, .radius = 0.15, .slices = 20, .stacks = 16},
    {.body = Moon6, .parent = Planet6, .orbitAxis = {0, 1, 3}, .offset = {-0.2f, 0, 0},
     .spinAxis = {0, 1, 0}, .colour = {0.9f, 0.9f, 0.9f}, .radius = 0.03, .slices = 20, .stacks = 16},
    {.body = Planet7, .parent = Sun, .orbitAxis = {0.2f, 1.1f, 0}, .offset = {2.65f, 0.1f, 0},
     .spinAxis = {0, 1, 0}, .colour = {0.7f, 0.8f, 0.8f}, .radius = 0.14, .slices = 20, .stacks = 16},
    {.body = Planet8, .parent = Sun, .orbitAxis = {-0.2f, 1, 0}, .offset = {3, 0.05f, 0.1f},
     .spinAxis = {0, 1, 0}, .colour = {0.7f, 0.9f, 0.8f}, .radius = 0.15, .slices = 20, .stacks = 16},
    {.body = Planet9, .parent = Sun, .orbitAxis = {0.2f, 1, 0}, .offset = {3.5f, -0.1f, 0},
     .spinAxis = {0, 1, 0}, .colour = {0.8f, 0.9f, 0.7f}, .radius = 0.2, .slices = 20, .stacks = 16},
};
// clang-format on

// Whether a catalogue row is a moon (its parent is a planet).
constexpr bool isMoon(const BodySpec& row) { return row.parent != Sun && row.parent != kNoParent; }

// Whether the catalogue has one row for each body.
constexpr bool catalogueHoldsEveryBodyOnce()
{
    int rows[kBodyCount] = {};
    for (const BodySpec& row : kBodyCatalogue) {
        if (row.body >= kBodyCount || ++rows[row.body] > 1) {
            return false;
        }
    }
    return std::size(kBodyCatalogue) == kBodyCount;
}
static_assert(catalogueHoldsEveryBodyOnce(), "kBodyCatalogue needs one row for each body");

// Whether each moon's row comes straight after its planet's, and that planet goes round the Sun: so a planet has at
// most one moon, and a moon has none. drawBody (frame.cpp) draws a planet's one moon with it, and no other.
constexpr bool eachMoonFollowsItsPlanet()
{
    for (std::size_t i = 0; i < std::size(kBodyCatalogue); ++i) {
        const BodySpec& row = kBodyCatalogue[i];
        if (isMoon(row) &&
            (i == 0 || kBodyCatalogue[i - 1].body != row.parent || kBodyCatalogue[i - 1].parent != Sun)) {
            return false;
        }
    }
    return true;
}
static_assert(eachMoonFollowsItsPlanet(), "kBodyCatalogue needs each moon straight after its planet, one a planet");
