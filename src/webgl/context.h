#pragma once

#include "matrix.h"
#include "sphere.h"

// What the window layer (glut.cpp) tells the GL layer (gl.cpp) of the WebGL context under it, and asks it to draw.

// A context has been made current: GL's state as the program has set it so far goes into it.
void contextReady();

// The context has lost everything in it (a phone reclaiming its GPU, a driver reset): nothing is drawn until it is
// back, and the GL layer's own record of the state stays as the program left it.
void contextLost();

// Draws a mesh scaled by radius, with the current matrices, colour and lighting.
void drawMesh(const SphereMesh& mesh, float radius);

// Multiplies the current matrix on the right by m, as glMultMatrix does: m acts on the vertices first.
void multiplyCurrentMatrix(const Matrix& m);
