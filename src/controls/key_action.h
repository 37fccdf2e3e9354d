#pragma once

#include "scene/scene_state.h"

// What one character key asks of the program.
enum class KeyAction {
    Quit,           // Escape
    CameraAway,     // a, A
    CameraToward,   // w, W
    SpinForward,    // d
    SpinBackward,   // D
    OrbitForward,   // y
    OrbitBackward,  // Y
    RedrawOnly,     // every other key
};

// The key code the toolkit reports for Escape (ASCII ESC).
inline constexpr unsigned char kEscapeKey = 27;

// The action of a key code; upper and lower case are distinct codes.
KeyAction keyAction(unsigned char key);

// Applies an action other than Quit to a state record (the keyboard callback's is sceneState).
void apply(SceneState& state, KeyAction action);
