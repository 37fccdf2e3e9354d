#include "scene/scene_state.h"

SceneState sceneState;

void stepAngle(std::int32_t& angle, std::int32_t step) { angle = (angle + step) % 360; }

void moveCamera(SceneState& state, int direction)
{
    // The sum is formed in double and rounded to float once, as `float += double` does: steps in float arithmetic
    // would round every step and drift onto another path (after 100 steps from 5.0, -9.3132257e-07 instead of
    // -9.3057753e-07).
    state.cameraDistance = static_cast<float>(static_cast<double>(state.cameraDistance) + direction * kZoomStep);
}
