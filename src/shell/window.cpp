/*
 * Makes the window in a fixed order: the display mode, size and position apply only to windows
 * created afterwards, and the later calls need the window's context.
 */
#include "shell/window.h"

#include <GL/freeglut.h>

#include "controls/keyboard.h"
#include "scene/frame.h"
#include "scene/lighting.h"
#include "shell/reshape.h"
#include "shell/window_system.h"

void openWindow()
{
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(kWindowWidth, kWindowHeight);
    glutInitWindowPosition(kWindowX, kWindowY);
    glutCreateWindow(kWindowTitle);
    nameWindow();
    // The new context's modelview matrix is still the identity here, which the light's position
    // relies on.
    initRendering();
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
}
