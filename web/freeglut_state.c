/* What freeglut's geometry code (fg_geometry.c) reads of the rest of freeglut, for the web build, where Emscripten's
 * own GLUT runs the window and its events: the toolkit counts as initialised (Emscripten's glutInit has run before
 * any frame), there is no current freeglut window, and no OpenGL 2.0 attribute path, so spheres go through the
 * fixed-function client arrays. Its messages say what freeglut's would. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <GL/freeglut.h>

#include "fg_internal.h"

SFG_State fgState = {.Initialised = GL_TRUE, .HasOpenGL20 = 0};
SFG_Structure fgStructure;

static void report(const char* fmt, va_list ap)
{
    fputs("freeglut: ", stderr);
    vfprintf(stderr, fmt, ap);
    fputc('\n', stderr);
}

void fgError(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    report(fmt, ap);
    va_end(ap);
    exit(1);
}

void fgWarning(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    report(fmt, ap);
    va_end(ap);
}
