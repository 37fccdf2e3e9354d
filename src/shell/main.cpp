#include <GL/freeglut.h>

#include "shell/window.h"
#include "shell/window_system.h"

int main(int argc, char** argv)
{
    // The toolkit sees only the program name, so none of its command-line options can take effect.
    static char fallbackName[] = "orrery";
    char* toolkitArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    int toolkitArgc = 1;
    endAtOnceWhenServerLost();
    glutInit(&toolkitArgc, toolkitArgv);
    openWindow();
    glutMainLoop();
}
