#pragma once

#include <cstdint>

// The thirteen bodies, in the order the keys step them.
enum BodyId : std::uint8_t {
    Sun,
    Planet1,
    Planet2,
    Planet3,
    Planet4,
    Planet5,
    Planet6,
    Planet7,
    Planet8,
    Planet9,
    Moon3,
    Moon5,
    Moon6,
    kBodyCount,
};

// Everything that changes while the program runs.
struct SceneState {
    std::int32_t spinDeg[kBodyCount] = {};   // degrees, each in -359 … 359
    std::int32_t orbitDeg[kBodyCount] = {};  // degrees; the Sun's slot stays 0
    float cameraDistance = 5.0f;             // scene units along +Z
};

// How far one camera step moves the eye.
inline constexpr double kZoomStep = 0.05;  // scene units

// The one state record of the process, which the toolkit's callbacks share.
extern SceneState sceneState;

// Replaces angle with (angle + step) remainder 360, keeping the sign of the sum.
void stepAngle(std::int32_t& angle, std::int32_t step);

// Moves the state's camera by direction (+1 away from the sun, -1 toward it) times kZoomStep.
void moveCamera(SceneState& state, int direction);
