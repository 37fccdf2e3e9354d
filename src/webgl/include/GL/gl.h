#pragma once

// The part of OpenGL 1.1 that the program calls, as the web build's own layer on WebGL provides it
// (src/webgl/gl.cpp, with its rules in gl_state.cpp), and glGetError. Only these functions and constants exist here:
// a call outside them does not compile.

#ifdef __cplusplus
extern "C" {
#endif

// GL's own types, as C declares them. NOLINTBEGIN(modernize-use-using): C has no using.
typedef unsigned int GLenum;
typedef unsigned int GLbitfield;
typedef int GLint;
typedef int GLsizei;
typedef float GLfloat;
typedef float GLclampf;
typedef double GLdouble;
// NOLINTEND(modernize-use-using)

// Errors, from glGetError.
#define GL_NO_ERROR        0
#define GL_INVALID_ENUM    0x0500
#define GL_INVALID_VALUE   0x0501
#define GL_STACK_OVERFLOW  0x0503
#define GL_STACK_UNDERFLOW 0x0504

// Buffers, for glClear.
#define GL_DEPTH_BUFFER_BIT 0x00000100
#define GL_COLOR_BUFFER_BIT 0x00004000

// Capabilities, for glEnable and glDisable.
#define GL_CULL_FACE      0x0B44
#define GL_LIGHTING       0x0B50
#define GL_COLOR_MATERIAL 0x0B57
#define GL_DEPTH_TEST     0x0B71
#define GL_LIGHT0         0x4000

// Faces, windings, modes and parameters.
#define GL_FRONT               0x0404
#define GL_BACK                0x0405
#define GL_FRONT_AND_BACK      0x0408
#define GL_CW                  0x0900
#define GL_CCW                 0x0901
#define GL_LIGHT_MODEL_AMBIENT 0x0B53
#define GL_AMBIENT             0x1200
#define GL_DIFFUSE             0x1201
#define GL_SPECULAR            0x1202
#define GL_POSITION            0x1203
#define GL_EMISSION            0x1600
#define GL_SHININESS           0x1601
#define GL_AMBIENT_AND_DIFFUSE 0x1602
#define GL_MODELVIEW           0x1700
#define GL_PROJECTION          0x1701
#define GL_FILL                0x1B02
#define GL_SMOOTH              0x1D01

// The error GL recorded first since the last call, or GL_NO_ERROR; none from then on.
GLenum glGetError(void);

// Fills the colour and depth buffers named in mask with the clear colour and the farthest depth.
void glClear(GLbitfield mask);
// Sets the colour glClear fills the colour buffer with.
void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
// Sets the part of the window that the projection maps onto, in pixels from its lower left corner.
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height);

// Turns a capability on.
void glEnable(GLenum cap);
// Turns a capability off.
void glDisable(GLenum cap);
// Sets how colours are spread across a triangle; GL_SMOOTH interpolates its corners' colours.
void glShadeModel(GLenum mode);
// Sets which winding, as seen in the window, makes a triangle front-facing.
void glFrontFace(GLenum mode);
// Sets how triangles are drawn; GL_FILL, filled, is the only mode here.
void glPolygonMode(GLenum face, GLenum mode);
// Sets the size of points, in pixels; the program draws no points.
void glPointSize(GLfloat size);
// Sets the width of lines, in pixels; the program draws no lines.
void glLineWidth(GLfloat width);

// Chooses which matrix stack the matrix calls below act on.
void glMatrixMode(GLenum mode);
// Replaces the current matrix with the identity.
void glLoadIdentity(void);
// Pushes a copy of the current matrix onto its stack.
void glPushMatrix(void);
// Pops the current matrix's stack, restoring the matrix pushed last.
void glPopMatrix(void);
// Multiplies the current matrix by a rotation of angle degrees about the axis (x, y, z).
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
// Multiplies the current matrix by a translation.
void glTranslatef(GLfloat x, GLfloat y, GLfloat z);

// Sets the current colour, with alpha 1.
void glColor3f(GLfloat red, GLfloat green, GLfloat blue);
// Sets a light's parameter; GL_POSITION is taken through the current modelview matrix into eye coordinates.
void glLightfv(GLenum light, GLenum pname, const GLfloat* params);
// Sets a parameter of the lighting model.
void glLightModelfv(GLenum pname, const GLfloat* params);
// Sets a parameter of the material the lit triangles are made of.
void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params);
// Sets which material colours follow the current colour while GL_COLOR_MATERIAL is on.
void glColorMaterial(GLenum face, GLenum mode);

#ifdef __cplusplus
}
#endif
