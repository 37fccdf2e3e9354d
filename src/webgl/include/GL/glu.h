#pragma once

// The part of GLU that the program calls, as the web build's own layer provides it (src/webgl/glu.cpp).

#include <GL/gl.h>

#ifdef __cplusplus
extern "C" {
#endif

// Multiplies the current matrix by a perspective projection: fovy degrees of vertical view, aspect width over
// height, and the near and far clipping planes, both in front of the eye.
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
// Multiplies the current matrix by a view from the eye towards the centre, with up pointing up on the screen.
void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ,
               GLdouble upX, GLdouble upY, GLdouble upZ);

#ifdef __cplusplus
}
#endif
