#pragma once

#include "matrix.h"

// What the window layer (glut.cpp) and the GL layer (gl.cpp) tell each other of the WebGL context under them, and
// what GLU and GLUT ask of GL.

// A context has been made current: the shaders are made in it, and GL's state as the program has set it so far
// goes into it with the next clear or draw.
void contextReady();

// The context has lost everything in it (a phone reclaiming its GPU, a driver reset): nothing is drawn until it is
// back, and the GL layer's own record of the state stays as the program left it.
void contextLost();

// The context cannot draw after all (its shaders would not compile or link): the page is told it has no WebGL.
// The window layer does this; the GL layer calls it.
void reportWebGLUnusable();

// Draws a sphere of the given radius, tessellated as freeglut tessellates it, with the current matrices, colour and
// lighting.
void drawSphere(float radius, int slices, int stacks);

// Multiplies the current matrix on the right by m, as glMultMatrix does: m acts on the vertices first.
void multiplyCurrentMatrix(const Matrix& m);
