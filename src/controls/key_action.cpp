/*
 * Splits a key press in two: keyAction turns the code into an action without touching any state,
 * and apply carries that action out on the record it is given.
 */
#include "controls/key_action.h"

#include "controls/step_table.h"

namespace {

void stepSpins(SceneState& state, std::int32_t sign)
{
    for (const BodyStep& row : kStepTable) {
        // The row's own sign counts too: Moon5's -4 gives -4 for d and +4 for D.
        stepAngle(state.spinDeg[row.body], sign * row.spinStep);
    }
}

void stepOrbits(SceneState& state, std::int32_t sign)
{
    for (const BodyStep& row : kStepTable) {
        if (row.body != Sun) {
            stepAngle(state.orbitDeg[row.body], sign * row.orbitStep);
        }
    }
}

}  // namespace

KeyAction keyAction(unsigned char key)
{
    switch (key) {
    case kEscapeKey: return KeyAction::Quit;
    // Shift or Caps Lock makes no difference to a and w, but reverses d and y.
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

void apply(SceneState& state, KeyAction action)
{
    switch (action) {
    case KeyAction::CameraAway: moveCamera(state, +1); break;
    case KeyAction::CameraToward: moveCamera(state, -1); break;
    case KeyAction::SpinForward: stepSpins(state, +1); break;
    case KeyAction::SpinBackward: stepSpins(state, -1); break;
    case KeyAction::OrbitForward: stepOrbits(state, +1); break;
    case KeyAction::OrbitBackward: stepOrbits(state, -1); break;
    // Quit leaves the state as it is; keyboard exits before passing it here.
    case KeyAction::Quit:
    case KeyAction::RedrawOnly: break;
    }
}
