#include "shell/reshape.h"

#include <GL/gl.h>
#include <GL/glu.h>

double aspectRatio(int width, int height)
{
    return static_cast<double>(width) / static_cast<double>(height == 0 ? 1 : height);
}

void reshape(int width, int height)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFieldOfViewDeg, aspectRatio(width, height), kNearPlane, kFarPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
