#include "scene/scene_state.h"

SceneState sceneState;

void stepAngle(std::int32_t& angle, std::int32_t step) { angle = (angle + step) % 360; }

void moveCamera(int direction)
{
    // The sum is formed in double and rounded once, so +1 then -1 lands back on 5.0 exactly.
    sceneState.cameraDistance =
        static_cast<float>(static_cast<double>(sceneState.cameraDistance) + direction * kZoomStep);
}
