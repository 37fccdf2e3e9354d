/*
 * Ends the process on Escape; any other key requests a redraw, even one that leaves sceneState
 * unchanged.
 */
#include "controls/keyboard.h"

#include <GL/freeglut.h>

#include <cstdlib>

#include "controls/key_action.h"
#include "scene/scene_state.h"

void keyboard(unsigned char key, int /*mouseX*/, int /*mouseY*/)
{
    const KeyAction action = keyAction(key);
    if (action == KeyAction::Quit) {
        std::exit(0);
    }
    apply(sceneState, action);
    glutPostRedisplay();
}
