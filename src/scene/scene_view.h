#pragma once

#include <cstdint>

#include "scene/scene_state.h"

// Where the eye stands on its line through the sun: on the side it starts on, inside the sun, or past it.
enum class CameraSide : std::uint8_t { InFront, Inside, Behind };

// What the picture shows of a state, in the few figures a sentence can give of it.
struct SceneView {
    std::int32_t firstPlanetSpinDeg;   // degrees Planet1 has turned about its own axis since the start
    std::int32_t firstPlanetOrbitDeg;  // degrees it has moved along its orbit since the start
    bool atStart;                      // whether every body stands and is turned as at the start
    float cameraDistance;              // scene units from the sun's centre to the eye, whichever side it is on
    CameraSide camera;
};

// The view of a state.
SceneView viewOf(const SceneState& state);
