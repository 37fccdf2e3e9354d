#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "matrix.h"

// OpenGL 1.1's state, as much of it as the web's GL layer does, with GL's initial values, and the rules by which
// GL's calls change it. Plain C++, with no WebGL: gl.cpp calls these from GL's own entry points and sends what
// they leave to WebGL; the tests make the same calls here and to a real GL and compare. The calls take GL's enums
// and report GL's errors; where GL would do something that this layer does not, they say what, by its name.

// The depth of each matrix stack: GL 1.1's least for the modelview stack, and Mesa's for both.
inline constexpr std::size_t kMatrixStackDepth = 32;

// A matrix stack: matrices[0 .. top], the current matrix last.
struct MatrixStack {
    std::array<Matrix, kMatrixStackDepth> matrices{kIdentity};
    std::size_t top = 0;
};

// Which matrix stack the matrix calls act on (glMatrixMode).
enum class MatrixMode { kModelview, kProjection };

// The material of one side of the triangles, with GL's initial values.
struct Material {
    Vec4 ambient{0.2f, 0.2f, 0.2f, 1};
    Vec4 diffuse{0.8f, 0.8f, 0.8f, 1};
    Vec4 specular{0, 0, 0, 1};
    Vec4 emission{0, 0, 0, 1};
    float shininess = 0;
};

// Light 0, with GL's initial values for it: white, from +Z, far away.
struct Light {
    Vec4 ambient{0, 0, 0, 1};
    Vec4 diffuse{1, 1, 1, 1};
    Vec4 specular{1, 1, 1, 1};
    Vec4 position{0, 0, 1, 0};  // in eye coordinates, as it was when given
};

// The sides that glColorMaterial and glMaterialfv name.
enum class Faces { kFront, kBack, kFrontAndBack };

// The material colours that track the current colour under GL_COLOR_MATERIAL (glColorMaterial's mode).
enum class TrackedColors { kEmission, kAmbient, kDiffuse, kSpecular, kAmbientAndDiffuse };

// The part of the window that the projection maps onto, in pixels from its lower left corner.
struct Viewport {
    int x, y, width, height;
    bool operator==(const Viewport&) const = default;
};

// Everything the program can set, with GL 1.1's initial values.
struct GlState {
    MatrixMode matrixMode = MatrixMode::kModelview;
    MatrixStack modelview;
    MatrixStack projection;

    Vec4 color{1, 1, 1, 1};  // the current colour
    bool lighting = false;   // GL_LIGHTING
    bool light0 = false;     // GL_LIGHT0
    Light light;             // light 0
    Vec4 lightModelAmbient{0.2f, 0.2f, 0.2f, 1};
    Material front;
    Material back;
    bool colorMaterial = false;  // GL_COLOR_MATERIAL
    Faces colorMaterialFaces = Faces::kFrontAndBack;
    TrackedColors colorMaterialMode = TrackedColors::kAmbientAndDiffuse;

    bool depthTest = false;           // GL_DEPTH_TEST
    bool cullFace = false;            // GL_CULL_FACE: back faces
    bool frontFaceClockwise = false;  // glFrontFace: GL_CCW at first
    Vec4 clearColor{0, 0, 0, 0};
    std::optional<Viewport> viewport;  // none until glViewport: the whole window at first
    float pointSize = 1;               // pixels; kept, as GL keeps them, though nothing here draws points or lines
    float lineWidth = 1;               // pixels

    unsigned error = 0;  // the first error GL recorded since glGetError last read it; GL_NO_ERROR (0) if none
};

// What came of a call: GL's error for it, which is recorded in the state too; or, for a call GL would carry out and
// this layer does not, what it does not do, named as GL names it (such as "GL_FOG"). Neither when the call was done
// as GL does it.
struct Verdict {
    unsigned error = 0;             // GL_NO_ERROR
    const char* notDone = nullptr;  // what of GL's this layer does not do
};

// GL's name for one of its errors, such as "GL_STACK_OVERFLOW".
const char* errorName(unsigned error);

// glGetError: the error recorded first since the last call, and none from then on.
unsigned takeError(GlState& state);

// glEnable and glDisable.
Verdict enable(GlState& state, unsigned cap, bool on);

// glMatrixMode.
Verdict matrixMode(GlState& state, unsigned mode);
// glLoadIdentity.
void loadIdentity(GlState& state);
// glMultMatrixf: the current matrix multiplied on the right by m, which acts on the vertices first; glRotatef and
// glTranslatef, and GLU's matrices, through it.
void multiplyMatrix(GlState& state, const Matrix& m);
// glPushMatrix.
Verdict pushMatrix(GlState& state);
// glPopMatrix.
Verdict popMatrix(GlState& state);
// The current matrix: the top of the stack glMatrixMode chose.
const Matrix& currentMatrix(const GlState& state);

// glColor3f: the current colour, and the material colours that track it.
void setColor(GlState& state, float red, float green, float blue);
// glLightfv.
Verdict setLight(GlState& state, unsigned light, unsigned pname, const float* params);
// glLightModelfv.
Verdict setLightModel(GlState& state, unsigned pname, const float* params);
// glMaterialfv.
Verdict setMaterial(GlState& state, unsigned face, unsigned pname, const float* params);
// glColorMaterial.
Verdict setColorMaterial(GlState& state, unsigned face, unsigned mode);

// glShadeModel.
Verdict setShadeModel(GlState& state, unsigned mode);
// glFrontFace.
Verdict setFrontFace(GlState& state, unsigned mode);
// glPolygonMode.
Verdict setPolygonMode(GlState& state, unsigned face, unsigned mode);
// glPointSize.
Verdict setPointSize(GlState& state, float size);
// glLineWidth.
Verdict setLineWidth(GlState& state, float width);
// glViewport.
Verdict setViewport(GlState& state, int x, int y, int width, int height);
// glClearColor.
void setClearColor(GlState& state, float red, float green, float blue, float alpha);
// glClear's rules: GL's error for bits it has no buffer for, or the buffers (stencil, accumulation) this layer does
// not clear; the colour and depth buffers that mask names are cleared by the backend.
Verdict checkClear(GlState& state, unsigned mask);
