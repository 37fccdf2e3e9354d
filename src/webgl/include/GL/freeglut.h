#pragma once

// The part of the GLUT API that the program calls, as the web build's own window layer provides it on a page's
// canvas (src/webgl/glut.cpp), with GL and GLU.

#include <GL/gl.h>
#include <GL/glu.h>

#ifdef __cplusplus
extern "C" {
#endif

// Display modes: colour without alpha, double buffering, a depth buffer.
#define GLUT_RGB    0
#define GLUT_DOUBLE 2
#define GLUT_DEPTH  16

// Starts the toolkit; the page's window takes no command-line options.
void glutInit(int* argc, char** argv);
// Sets the kind of drawing buffer the next window gets.
void glutInitDisplayMode(unsigned int mode);
// Sets the size the next window asks for; the page's style lays out its canvas, in the window's shape.
void glutInitWindowSize(int width, int height);
// Sets where the next window asks to be; a page places its canvas itself.
void glutInitWindowPosition(int x, int y);
// Opens the window on the page's canvas with its GL context; returns its number, 1.
int glutCreateWindow(const char* title);

// Installs the callback that draws a frame.
void glutDisplayFunc(void (*callback)(void));
// Installs the callback told of the window's size, in its drawing buffer's pixels.
void glutReshapeFunc(void (*callback)(int width, int height));
// Installs the callback told of each character key pressed, with the pointer's place (always 0, 0 here).
void glutKeyboardFunc(void (*callback)(unsigned char key, int x, int y));
// Hands the program to the browser's events, calling the callbacks; never returns.
void glutMainLoop(void);
// Asks for a frame, drawn once at the browser's next animation frame.
void glutPostRedisplay(void);
// Ends a frame: the browser shows the drawing buffer once the frame's callback returns.
void glutSwapBuffers(void);

// Draws a sphere about the origin of the current modelview matrix, tessellated as freeglut tessellates it.
void glutSolidSphere(double radius, GLint slices, GLint stacks);

#ifdef __cplusplus
}
#endif
