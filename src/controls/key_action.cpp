/*
 * Maps a key code to an action without touching any state, then separately carries the action out
 * on the shared sceneState by stepping angles or the camera.
 */
#include "controls/key_action.h"

#include "controls/step_table.h"
#include "scene/scene_state.h"

namespace {

void stepSpins(std::int32_t sign)
{
    for (const BodyStep& row : kStepTable) {
        // The sign multiplies each row's own step, so bodies with negative steps reverse too:
        // under D, Moon5's -4 becomes +4.
        stepAngle(sceneState.spinDeg[row.body], sign * row.spinStep);
    }
}

void stepOrbits(std::int32_t sign)
{
    for (const BodyStep& row : kStepTable) {
        // The Sun has no orbit, so its slot is never written.
        if (row.body != Sun) {
            stepAngle(sceneState.orbitDeg[row.body], sign * row.orbitStep);
        }
    }
}

}  // namespace

KeyAction keyAction(unsigned char key)
{
    switch (key) {
    case kEscapeKey: return KeyAction::Quit;
    case 'a':
    case 'A': return KeyAction::CameraAway;
    case 'w':
    case 'W': return KeyAction::CameraToward;
    case 'd': return KeyAction::SpinForward;
    case 'D': return KeyAction::SpinBackward;
    case 'y': return KeyAction::OrbitForward;
    case 'Y': return KeyAction::OrbitBackward;
    default: return KeyAction::RedrawOnly;
    }
}

void applyKeyAction(KeyAction action)
{
    switch (action) {
    case KeyAction::CameraAway: moveCamera(+1); break;
    case KeyAction::CameraToward: moveCamera(-1); break;
    case KeyAction::SpinForward: stepSpins(+1); break;
    case KeyAction::SpinBackward: stepSpins(-1); break;
    case KeyAction::OrbitForward: stepOrbits(+1); break;
    case KeyAction::OrbitBackward: stepOrbits(-1); break;
    // Quit changes nothing here; keyboard acts on it before calling.
    case KeyAction::Quit:
    case KeyAction::RedrawOnly: break;
    }
}
