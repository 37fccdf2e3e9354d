#pragma once

#include "scene/scene_state.h"

// A triple of single-precision floats: an axis, an offset or a colour.
struct Vec3 {
    float x, y, z;
};

// The parent of a body that orbits nothing.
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

// Every body, in drawing order: each moon straight after its planet.
inline constexpr BodySpec kBodyCatalogue[] = {
    {Sun, kNoParent, {0, 0, 0}, {0, 0, 0}, {0.7f, 1, 0.5f}, {0.8f, 0.3f, 0.3f}, 0.4, 20, 16},
    {Planet1, Sun, {0, 1, 0}, {0.5f, 0, 0}, {0.7f, 1, 0.5f}, {0.7f, 0.3f, 0.4f}, 0.05, 20, 16},
    {Planet2, Sun, {-0.6f, 1.4f, 0}, {0.7f, 0.2f, 0}, {0.8f, 1, 0.2f}, {0.6f, 0.4f, 0.3f}, 0.07, 20, 16},
    {Planet3, Sun, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}, {0.4f, 0.5f, 0.6f}, 0.1, 10, 8},
    {Moon3, Planet3, {0, 1, 0}, {0.15f, 0, 0}, {1, 0, 1}, {0.9f, 0.9f, 0.9f}, 0.02, 20, 16},
    {Planet4, Sun, {-0.1f, 1, 0}, {1.4f, 0.1f, 0}, {0.3f, 0.6f, 0.3f}, {0.5f, 0.4f, 0.4f}, 0.08, 20, 16},
    {Planet5, Sun, {0.2f, 1.5f, 0}, {1.8f, 0.5f, 0}, {0, 1, 0}, {0.8f, 0.8f, 0.8f}, 0.3, 20, 16},
    {Moon5, Planet5, {0.2f, 1.5f, 0}, {-0.4f, 0.05f, 0}, {0, 1, 0}, {0.9f, 0.9f, 0.9f}, 0.05, 20, 16},
    {Planet6, Sun, {-0.12f, 1, 0}, {2.3f, -0.2f, -0.1f}, {0, 1, 0}, {0.3f, 0.4f, 0.3f}, 0.15, 20, 16},
    {Moon6, Planet6, {0, 1, 3}, {-0.2f, 0, 0}, {0, 1, 0}, {0.9f, 0.9f, 0.9f}, 0.03, 20, 16},
    {Planet7, Sun, {0.2f, 1.1f, 0}, {2.65f, 0.1f, 0}, {0, 1, 0}, {0.7f, 0.8f, 0.8f}, 0.14, 20, 16},
    {Planet8, Sun, {-0.2f, 1, 0}, {3, 0.05f, 0.1f}, {0, 1, 0}, {0.7f, 0.9f, 0.8f}, 0.15, 20, 16},
    {Planet9, Sun, {0.2f, 1, 0}, {3.5f, -0.1f, 0}, {0, 1, 0}, {0.8f, 0.9f, 0.7f}, 0.2, 20, 16},
};

// Whether a catalogue row is a moon (its parent is a planet).
constexpr bool isMoon(const BodySpec& row) { return row.parent != Sun && row.parent != kNoParent; }
