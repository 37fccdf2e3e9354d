// The bare toolkit program the whole-process figures are measured against: the same window, the same GL set-up and
// the same spheres, drawn by bareFrame; every key but Escape only asks for a frame.
#include <GL/freeglut.h>

#include <cstdlib>

#include "bare_frame.h"
#include "controls/key_action.h"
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
    // The program's own window and GL set-up; then the bare frame and keys in place of the program's callbacks.
    openWindow();
    prepareBareFrame();
    glutDisplayFunc(bareFrame);
    glutKeyboardFunc(bareKeyboard);
    glutMainLoop();
}
