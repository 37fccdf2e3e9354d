#include "shell/reshape.h"

#include <GL/gl.h>
#include <GL/glu.h>

double aspectRatio(int width, int height)
{
    return static_cast<double>(width) / static_cast<double>(height == 0 ? 1 : height);
}

void reshape(int width, int height)
{
    // No clear here: display clears every frame. A clear between the resizes of a fast drag makes Mesa's software
    // rasteriser keep a back buffer of a size the window has already left, and the frame after the drag then
    // lands in it and never shows.
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFieldOfViewDeg, aspectRatio(width, height), kNearPlane, kFarPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
