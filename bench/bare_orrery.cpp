// The bare toolkit program the whole-process figures are measured against: the same window, the same GL set-up and
// the same spheres, drawn by bareFrame; every key but Escape only asks for a frame.
#include <GL/freeglut.h>

#include <cstdlib>

#include "bare_frame.h"
#include "controls/key_action.h"
#include "scene/lighting.h"
#include "shell/reshape.h"
#include "shell/window.h"

namespace {

void bareKeyboard(unsigned char key, int /*mouseX*/, int /*mouseY*/)
{
    if (key == kEscapeKey) {
        std::exit(0);
    }
    glutPostRedisplay();
}

}  // namespace

int main()
{
    static char name[] = "orrery-bare";
    char* argv[] = {name, nullptr};
    int argc = 1;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(kWindowWidth, kWindowHeight);
    glutInitWindowPosition(kWindowX, kWindowY);
    glutCreateWindow(kWindowTitle);
    initRendering();
    prepareBareFrame();
    glutDisplayFunc(bareFrame);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(bareKeyboard);
    glutMainLoop();
}
