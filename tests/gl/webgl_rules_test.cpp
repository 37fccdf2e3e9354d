// The web GL layer's state and lighting held against Mesa's OpenGL 1.1, state by state: the same calls made to both,
// then what the layer holds against what Mesa's queries report, and the colours the layer's own shaders give a set
// of vertices (compiled and run by Mesa's OpenGL ES 2) against the colours Mesa's fixed-function pipeline gives the
// same vertices (read back exactly through feedback).
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gl_context.h"
#include "gl_state.h"
#include "glx_let_go.h"
#include "shader_points.h"
#include "shaders.h"

namespace {

// A window of its own, in GL's initial state, which the program's start-up would change.
void openPlainWindow()
{
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutInitWindowSize(16, 16);
    glutCreateWindow("GL 1.1");
}
const bool openedPlain = (openWindowWith(openPlainWindow), true);

// A GL call with its arguments, made alike to Mesa and to the layer.
enum class Call {
    kEnable,
    kDisable,
    kMatrixMode,
    kLoadIdentity,
    kPush,
    kPop,
    kRotate,
    kTranslate,
    kMultiply,
    kColor,
    kLight,
    kLightModel,
    kMaterial,
    kColorMaterial,
    kShadeModel,
    kFrontFace,
    kPolygonMode,
    kViewport,
    kClear,
    kClearColor,
    kPointSize,
    kLineWidth,
};

struct Step {
    Call call;
    GLenum a = 0;
    GLenum b = 0;
    Vec4 v{};
    Matrix m{};
    int times = 1;
};

Step on(GLenum cap) { return {.call = Call::kEnable, .a = cap}; }
Step off(GLenum cap) { return {.call = Call::kDisable, .a = cap}; }
Step mode(GLenum matrixMode) { return {.call = Call::kMatrixMode, .a = matrixMode}; }
Step identity() { return {.call = Call::kLoadIdentity}; }
Step push(int times = 1) { return {.call = Call::kPush, .times = times}; }
Step pop(int times = 1) { return {.call = Call::kPop, .times = times}; }
Step rotate(float angle, float x, float y, float z) { return {.call = Call::kRotate, .v = {angle, x, y, z}}; }
Step translate(float x, float y, float z) { return {.call = Call::kTranslate, .v = {x, y, z, 0}}; }
// glMultMatrixf of a scale, as GLU hands its matrices to GL.
Step scale(float x, float y, float z)
{
    return {.call = Call::kMultiply, .m = {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1}};
}
Step color(float r, float g, float b) { return {.call = Call::kColor, .v = {r, g, b, 1}}; }
Step light(GLenum pname, Vec4 v, GLenum which = GL_LIGHT0)
{
    return {.call = Call::kLight, .a = which, .b = pname, .v = v};
}
Step lightModel(GLenum pname, Vec4 v) { return {.call = Call::kLightModel, .a = pname, .v = v}; }
Step material(GLenum face, GLenum pname, Vec4 v) { return {.call = Call::kMaterial, .a = face, .b = pname, .v = v}; }
Step shininess(GLenum face, float s) { return material(face, GL_SHININESS, {s, 0, 0, 0}); }
Step colorMaterial(GLenum face, GLenum what) { return {.call = Call::kColorMaterial, .a = face, .b = what}; }
Step shadeModel(GLenum model) { return {.call = Call::kShadeModel, .a = model}; }
Step frontFace(GLenum winding) { return {.call = Call::kFrontFace, .a = winding}; }
Step polygonMode(GLenum face, GLenum fill) { return {.call = Call::kPolygonMode, .a = face, .b = fill}; }
Step clear(GLbitfield mask) { return {.call = Call::kClear, .a = mask}; }
Step viewport(int x, int y, int w, int h)
{
    return {.call = Call::kViewport,
            .v = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)}};
}
Step clearColor(float r, float g, float b, float a) { return {.call = Call::kClearColor, .v = {r, g, b, a}}; }
Step pointSize(float size) { return {.call = Call::kPointSize, .v = {size, 0, 0, 0}}; }
Step lineWidth(float width) { return {.call = Call::kLineWidth, .v = {width, 0, 0, 0}}; }

void onMesa(const Step& s)
{
    for (int i = 0; i < s.times; ++i) {
        switch (s.call) {
        case Call::kEnable: glEnable(s.a); break;
        case Call::kDisable: glDisable(s.a); break;
        case Call::kMatrixMode: glMatrixMode(s.a); break;
        case Call::kLoadIdentity: glLoadIdentity(); break;
        case Call::kPush: glPushMatrix(); break;
        case Call::kPop: glPopMatrix(); break;
        case Call::kRotate: glRotatef(s.v[0], s.v[1], s.v[2], s.v[3]); break;
        case Call::kTranslate: glTranslatef(s.v[0], s.v[1], s.v[2]); break;
        case Call::kMultiply: glMultMatrixf(s.m.data()); break;
        case Call::kColor: glColor3f(s.v[0], s.v[1], s.v[2]); break;
        case Call::kLight: glLightfv(s.a, s.b, s.v.data()); break;
        case Call::kLightModel: glLightModelfv(s.a, s.v.data()); break;
        case Call::kMaterial: glMaterialfv(s.a, s.b, s.v.data()); break;
        case Call::kColorMaterial: glColorMaterial(s.a, s.b); break;
        case Call::kShadeModel: glShadeModel(s.a); break;
        case Call::kFrontFace: glFrontFace(s.a); break;
        case Call::kPolygonMode: glPolygonMode(s.a, s.b); break;
        case Call::kClear: glClear(s.a); break;
        case Call::kViewport:
            glViewport(static_cast<GLint>(s.v[0]), static_cast<GLint>(s.v[1]), static_cast<GLsizei>(s.v[2]),
                       static_cast<GLsizei>(s.v[3]));
            break;
        case Call::kClearColor: glClearColor(s.v[0], s.v[1], s.v[2], s.v[3]); break;
        case Call::kPointSize: glPointSize(s.v[0]); break;
        case Call::kLineWidth: glLineWidth(s.v[0]); break;
        }
        // Mesa (22.3) keeps a colour or a material given outside glBegin and glEnd aside, and puts it into the
        // material only when it next flushes: a glColorMaterial or a glEnable in between then finds the material
        // as it was, and a colour material tracks may be overwritten by an older glMaterialfv. GL applies each call
        // in order; a query after each makes Mesa flush, and so do the same.
        std::array<GLfloat, 4> flushed{};
        glGetFloatv(GL_CURRENT_COLOR, flushed.data());
    }
}

// The same call to the layer, as gl.cpp makes it from GL's entry point; what came of the last of them.
Verdict onLayer(GlState& state, const Step& s)
{
    Verdict verdict;
    for (int i = 0; i < s.times; ++i) {
        switch (s.call) {
        case Call::kEnable: verdict = enable(state, s.a, true); break;
        case Call::kDisable: verdict = enable(state, s.a, false); break;
        case Call::kMatrixMode: verdict = matrixMode(state, s.a); break;
        case Call::kLoadIdentity: loadIdentity(state); break;
        case Call::kPush: verdict = pushMatrix(state); break;
        case Call::kPop: verdict = popMatrix(state); break;
        case Call::kRotate: multiplyMatrix(state, rotation(s.v[0], s.v[1], s.v[2], s.v[3])); break;
        case Call::kTranslate: multiplyMatrix(state, translation(s.v[0], s.v[1], s.v[2])); break;
        case Call::kMultiply: multiplyMatrix(state, s.m); break;
        case Call::kColor: setColor(state, s.v[0], s.v[1], s.v[2]); break;
        case Call::kLight: verdict = setLight(state, s.a, s.b, s.v.data()); break;
        case Call::kLightModel: verdict = setLightModel(state, s.a, s.v.data()); break;
        case Call::kMaterial: verdict = setMaterial(state, s.a, s.b, s.v.data()); break;
        case Call::kColorMaterial: verdict = setColorMaterial(state, s.a, s.b); break;
        case Call::kShadeModel: verdict = setShadeModel(state, s.a); break;
        case Call::kFrontFace: verdict = setFrontFace(state, s.a); break;
        case Call::kPolygonMode: verdict = setPolygonMode(state, s.a, s.b); break;
        case Call::kClear: verdict = checkClear(state, s.a); break;
        case Call::kViewport:
            verdict = setViewport(state, static_cast<int>(s.v[0]), static_cast<int>(s.v[1]), static_cast<int>(s.v[2]),
                                  static_cast<int>(s.v[3]));
            break;
        case Call::kClearColor: setClearColor(state, s.v[0], s.v[1], s.v[2], s.v[3]); break;
        case Call::kPointSize: verdict = setPointSize(state, s.v[0]); break;
        case Call::kLineWidth: verdict = setLineWidth(state, s.v[0]); break;
        }
    }
    return verdict;
}

// A state to reach, by the calls that reach it.
struct Case {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

constexpr Vec4 kWhite{1, 1, 1, 1};

// The program's own start-up, as initRendering makes it.
const std::vector<Step> kProgramStartUp = {
    clearColor(0, 0, 0, 0),
    on(GL_CULL_FACE),
    frontFace(GL_CCW),
    material(GL_FRONT_AND_BACK, GL_SPECULAR, kWhite),
    shininess(GL_FRONT_AND_BACK, 40),
    on(GL_COLOR_MATERIAL),
    lightModel(GL_LIGHT_MODEL_AMBIENT, {0.3f, 0.3f, 0.3f, 1}),
    light(GL_POSITION, {0, 1, 0, 1}),
    colorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE),
    on(GL_LIGHTING),
    on(GL_LIGHT0),
    on(GL_DEPTH_TEST),
};

std::vector<Step> joined(std::vector<Step> first, const std::vector<Step>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// No capability, light, face, winding, mode or parameter GL has.
constexpr GLenum kNoEnum = 0x1234;
constexpr GLenum kNinthLight = GL_LIGHT0 + 8;

const Case kCases[] = {
    {"InitialState", {}},
    {"LitAsAtFirst", {on(GL_LIGHTING), on(GL_LIGHT0)}},
    // The light is given under one modelview and the vertices drawn under another.
    {"PointLightGivenUnderATurnAndAMove",
     {rotate(30, 0, 1, 0), translate(0.5f, -1, 2), light(GL_POSITION, {1, 2, 3, 1}), identity(), translate(0, 0, -3),
      material(GL_FRONT, GL_SPECULAR, {0.5f, 0.5f, 0.5f, 1}), shininess(GL_FRONT, 20), on(GL_LIGHTING), on(GL_LIGHT0)}},
    {"LightFarAwayGivenUnderATurn",
     {rotate(-40, 1, 0, 0), translate(3, 0, 0), light(GL_POSITION, {0, 1, 1, 0}), identity(), rotate(25, 0, 0, 1),
      material(GL_FRONT, GL_SPECULAR, {0.5f, 0.4f, 0.3f, 1}), shininess(GL_FRONT, 5), on(GL_LIGHTING), on(GL_LIGHT0)}},
    {"PointLightWithWOfTwo", {translate(0, 0, -2), light(GL_POSITION, {2, 4, 2, 2}), on(GL_LIGHTING), on(GL_LIGHT0)}},
    {"LightingTurnedOffAgain",
     {on(GL_LIGHTING), on(GL_LIGHT0), on(GL_COLOR_MATERIAL), color(0.3f, 0.6f, 0.9f), off(GL_LIGHTING)}},
    // Turned off, colour material keeps the last colour in the material; the current colour goes on changing.
    {"ColorMaterialOnAndOffBetweenColors",
     {color(0.9f, 0.1f, 0.1f), on(GL_COLOR_MATERIAL), color(0.2f, 0.7f, 0.3f), off(GL_COLOR_MATERIAL),
      color(0.1f, 0.1f, 0.9f), on(GL_LIGHTING), on(GL_LIGHT0)}},
    {"ColorMaterialOnTheFrontDiffuseThenTheBackEmission",
     {colorMaterial(GL_FRONT, GL_DIFFUSE), on(GL_COLOR_MATERIAL), color(0.8f, 0.4f, 0.2f),
      colorMaterial(GL_BACK, GL_EMISSION), color(0.1f, 0.5f, 0.9f), on(GL_LIGHTING), on(GL_LIGHT0)}},
    {"ColorMaterialOnSpecularThenEmission",
     {material(GL_FRONT_AND_BACK, GL_EMISSION, {0.05f, 0.05f, 0.05f, 1}), colorMaterial(GL_FRONT_AND_BACK, GL_SPECULAR),
      on(GL_COLOR_MATERIAL), color(0.5f, 0.5f, 0.25f), shininess(GL_FRONT_AND_BACK, 10),
      colorMaterial(GL_FRONT, GL_EMISSION), color(0.1f, 0.2f, 0.3f), on(GL_LIGHTING), on(GL_LIGHT0)}},
    // A colour that colour material tracks is left alone by glMaterialfv; one it does not track is set.
    {"MaterialOfEachColorFrontAndBackAndWhileTracked",
     {material(GL_FRONT, GL_AMBIENT, {0.1f, 0.2f, 0.3f, 1}), material(GL_BACK, GL_DIFFUSE, {0.3f, 0.2f, 0.1f, 0.5f}),
      material(GL_FRONT_AND_BACK, GL_SPECULAR, {0.4f, 0.4f, 0.4f, 1}),
      material(GL_FRONT, GL_EMISSION, {0.05f, 0.1f, 0, 1}),
      material(GL_BACK, GL_AMBIENT_AND_DIFFUSE, {0.6f, 0.6f, 0.2f, 1}), shininess(GL_FRONT, 12),
      colorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE), on(GL_COLOR_MATERIAL), color(0.6f, 0.3f, 0.1f),
      material(GL_FRONT, GL_DIFFUSE, {0.9f, 0.9f, 0.9f, 1}), material(GL_BACK, GL_DIFFUSE, {0.7f, 0.1f, 0.7f, 1}),
      material(GL_FRONT, GL_SPECULAR, {0.2f, 0.3f, 0.4f, 1}), on(GL_LIGHTING), on(GL_LIGHT0)}},
    // GL raises every number to the power 0 as 1: the highlight's full colour wherever the light falls, even where
    // the normal turns from the half-way vector.
    {"ShininessZero",
     {light(GL_POSITION, {1, 0, 0, 0}), material(GL_FRONT, GL_SPECULAR, {0.4f, 0.3f, 0.2f, 1}), shininess(GL_FRONT, 0),
      on(GL_LIGHTING), on(GL_LIGHT0)}},
    // Under a scale that is not the same in every direction, the modelview's 3 x 3 would turn the normals off
    // their surfaces; its inverse transpose keeps them square to them.
    {"NonUniformScaleUnderTheModelview",
     {light(GL_POSITION, {0, 1, 1, 0}), light(GL_DIFFUSE, {0.4f, 0.4f, 0.4f, 1}), rotate(30, 0, 0, 1),
      scale(2, 0.5f, 1), material(GL_FRONT, GL_SPECULAR, {0.3f, 0.3f, 0.3f, 1}), shininess(GL_FRONT, 8),
      on(GL_LIGHTING), on(GL_LIGHT0)}},
    {"LightColorsAndTheLightModelsAmbient",
     {light(GL_AMBIENT, {0.1f, 0.1f, 0.2f, 1}), light(GL_DIFFUSE, {0.7f, 0.6f, 0.5f, 1}),
      light(GL_SPECULAR, {0.3f, 0.3f, 0.3f, 1}), lightModel(GL_LIGHT_MODEL_AMBIENT, {0.05f, 0.1f, 0.15f, 1}),
      material(GL_FRONT, GL_DIFFUSE, {0.5f, 0.6f, 0.7f, 0.4f}), material(GL_FRONT, GL_SPECULAR, {0.5f, 0.5f, 0.5f, 1}),
      shininess(GL_FRONT, 30), on(GL_LIGHTING), on(GL_LIGHT0)}},
    {"TheProgramsStartUpAndABodysTransforms",
     joined(kProgramStartUp, {identity(), translate(0, 0, -5), push(), rotate(30, 0, 1, 0), translate(2, 0, 0),
                              rotate(45, 0, 0, 1), color(0.2f, 0.4f, 1)})},
    {"SwitchesFrontFaceClearColorViewportAndSizes",
     {frontFace(GL_CW), clearColor(0.1f, 0.2f, 0.3f, 0.4f), viewport(1, 2, 30, 40), pointSize(3), lineWidth(2),
      on(GL_DEPTH_TEST), on(GL_CULL_FACE), off(GL_CULL_FACE), mode(GL_PROJECTION)}},
    // A push onto a full stack and a pop of its last matrix change nothing and record GL's error; the first error
    // is kept until it is read, and later ones are dropped.
    {"ModelviewPushedPastItsDepth", {translate(1, 0, 0), push(32), translate(0, 1, 0)}},
    {"ModelviewsLastMatrixPopped", {translate(1, 0, 0), pop(), translate(0, 1, 0)}},
    {"ProjectionPushedPastItsDepthThenPoppedPastItsLast",
     {mode(GL_PROJECTION), translate(0, 0, -1), push(32), scale(2, 2, 2), pop(33), translate(1, 0, 0)}},
    {"UnderflowThenAnInvalidEnum", {pop(), on(kNoEnum), push(40)}},
    // Each of GL's errors alone, with the state left as it was.
    {"EnableOfNoCapability", {on(kNoEnum)}},
    {"EnableOfANinthLight", {off(kNinthLight)}},
    {"MatrixModeOfNoStack", {mode(kNoEnum)}},
    {"LightOfANinthLight", {light(GL_POSITION, {1, 1, 1, 0}, kNinthLight)}},
    {"LightOfNoParameter", {light(kNoEnum, {1, 1, 1, 0})}},
    {"LightModelOfNoParameter", {lightModel(kNoEnum, {1, 1, 1, 1})}},
    {"MaterialOfNoFace", {material(kNoEnum, GL_DIFFUSE, {1, 0, 0, 1})}},
    {"MaterialOfNoParameter", {material(GL_FRONT, kNoEnum, {1, 0, 0, 1})}},
    {"ShininessAbove128", {shininess(GL_FRONT, 129)}},
    {"ShininessBelow0", {shininess(GL_FRONT, -1)}},
    {"ColorMaterialOfShininess", {colorMaterial(GL_FRONT, GL_SHININESS)}},
    {"ColorMaterialOfNoFace", {colorMaterial(kNoEnum, GL_DIFFUSE)}},
    {"FrontFaceOfNoWinding", {frontFace(kNoEnum)}},
    {"ShadeModelOfNoModel", {shadeModel(kNoEnum)}},
    {"PolygonModeOfNoFace", {polygonMode(kNoEnum, GL_FILL)}},
    {"PolygonModeOfNoMode", {polygonMode(GL_FRONT_AND_BACK, kNoEnum)}},
    {"ClearOfNoBuffer", {clear(GL_COLOR_BUFFER_BIT | 0x1)}},
    {"ViewportOfNegativeWidth", {viewport(0, 0, -1, 5)}},
    {"PointSizeOfZero", {pointSize(0)}},
    {"LineWidthBelowZero", {lineWidth(-1)}},
};

// What a GL holds, each quantity by the name of GL's query for it, as the numbers the query gives.
using Quantities = std::vector<std::pair<std::string, std::vector<float>>>;

std::vector<float> floats(const Vec4& v) { return {v.begin(), v.end()}; }
std::vector<float> floats(const Matrix& m) { return {m.begin(), m.end()}; }
float number(unsigned e) { return static_cast<float>(e); }
float flag(bool on) { return on ? 1 : 0; }

std::vector<float> mesaFloats(GLenum query, int count)
{
    std::vector<float> value(16);
    glGetFloatv(query, value.data());
    value.resize(static_cast<std::size_t>(count));
    return value;
}

std::vector<float> mesaLight(GLenum pname)
{
    std::vector<float> value(4);
    glGetLightfv(GL_LIGHT0, pname, value.data());
    return value;
}

std::vector<float> mesaMaterial(GLenum face, GLenum pname, int count)
{
    std::vector<float> value(4);
    glGetMaterialfv(face, pname, value.data());
    value.resize(static_cast<std::size_t>(count));
    return value;
}

// Mesa's, read as its queries report it: the errors first, as the queries could add none of their own.
Quantities heldByMesa(bool withViewport)
{
    const GLenum error = glGetError();
    const GLenum errorAfter = glGetError();
    Quantities q = {
        {"glGetError", {number(error)}},
        {"glGetError read again", {number(errorAfter)}},
        {"GL_MATRIX_MODE", mesaFloats(GL_MATRIX_MODE, 1)},
        {"GL_MODELVIEW_MATRIX", mesaFloats(GL_MODELVIEW_MATRIX, 16)},
        {"GL_MODELVIEW_STACK_DEPTH", mesaFloats(GL_MODELVIEW_STACK_DEPTH, 1)},
        {"GL_PROJECTION_MATRIX", mesaFloats(GL_PROJECTION_MATRIX, 16)},
        {"GL_PROJECTION_STACK_DEPTH", mesaFloats(GL_PROJECTION_STACK_DEPTH, 1)},
        {"GL_LIGHTING", {flag(glIsEnabled(GL_LIGHTING) == GL_TRUE)}},
        {"GL_LIGHT0", {flag(glIsEnabled(GL_LIGHT0) == GL_TRUE)}},
        {"GL_COLOR_MATERIAL", {flag(glIsEnabled(GL_COLOR_MATERIAL) == GL_TRUE)}},
        {"GL_DEPTH_TEST", {flag(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE)}},
        {"GL_CULL_FACE", {flag(glIsEnabled(GL_CULL_FACE) == GL_TRUE)}},
        {"light 0's GL_AMBIENT", mesaLight(GL_AMBIENT)},
        {"light 0's GL_DIFFUSE", mesaLight(GL_DIFFUSE)},
        {"light 0's GL_SPECULAR", mesaLight(GL_SPECULAR)},
        {"light 0's GL_POSITION", mesaLight(GL_POSITION)},
        {"GL_LIGHT_MODEL_AMBIENT", mesaFloats(GL_LIGHT_MODEL_AMBIENT, 4)},
        {"GL_COLOR_MATERIAL_FACE", mesaFloats(GL_COLOR_MATERIAL_FACE, 1)},
        {"GL_COLOR_MATERIAL_PARAMETER", mesaFloats(GL_COLOR_MATERIAL_PARAMETER, 1)},
        {"GL_CURRENT_COLOR", mesaFloats(GL_CURRENT_COLOR, 4)},
        {"GL_COLOR_CLEAR_VALUE", mesaFloats(GL_COLOR_CLEAR_VALUE, 4)},
        {"GL_FRONT_FACE", mesaFloats(GL_FRONT_FACE, 1)},
        {"GL_POINT_SIZE", mesaFloats(GL_POINT_SIZE, 1)},
        {"GL_LINE_WIDTH", mesaFloats(GL_LINE_WIDTH, 1)},
    };
    for (const auto& [face, side] : {std::pair{GLenum{GL_FRONT}, "front"}, std::pair{GLenum{GL_BACK}, "back"}}) {
        const std::string of = std::string("the ") + side + " material's ";
        q.emplace_back(of + "GL_AMBIENT", mesaMaterial(face, GL_AMBIENT, 4));
        q.emplace_back(of + "GL_DIFFUSE", mesaMaterial(face, GL_DIFFUSE, 4));
        q.emplace_back(of + "GL_SPECULAR", mesaMaterial(face, GL_SPECULAR, 4));
        q.emplace_back(of + "GL_EMISSION", mesaMaterial(face, GL_EMISSION, 4));
        q.emplace_back(of + "GL_SHININESS", mesaMaterial(face, GL_SHININESS, 1));
    }
    if (withViewport) {
        q.emplace_back("GL_VIEWPORT", mesaFloats(GL_VIEWPORT, 4));
    }
    return q;
}

// The layer's, in the same terms: its kinds of value named by GL's enums for them.
float glEnumOf(Faces faces)
{
    switch (faces) {
    case Faces::kFront: return GL_FRONT;
    case Faces::kBack: return GL_BACK;
    case Faces::kFrontAndBack: return GL_FRONT_AND_BACK;
    }
    return 0;
}

float glEnumOf(TrackedColors colors)
{
    switch (colors) {
    case TrackedColors::kEmission: return GL_EMISSION;
    case TrackedColors::kAmbient: return GL_AMBIENT;
    case TrackedColors::kDiffuse: return GL_DIFFUSE;
    case TrackedColors::kSpecular: return GL_SPECULAR;
    case TrackedColors::kAmbientAndDiffuse: return GL_AMBIENT_AND_DIFFUSE;
    }
    return 0;
}

Quantities heldByLayer(GlState& state)
{
    const unsigned error = takeError(state);
    const unsigned errorAfter = takeError(state);
    const auto top = [](const MatrixStack& s) { return s.matrices[s.top]; };
    const auto depth = [](const MatrixStack& s) { return static_cast<float>(s.top + 1); };
    Quantities q = {
        {"glGetError", {number(error)}},
        {"glGetError read again", {number(errorAfter)}},
        {"GL_MATRIX_MODE", {number(state.matrixMode == MatrixMode::kProjection ? GL_PROJECTION : GL_MODELVIEW)}},
        {"GL_MODELVIEW_MATRIX", floats(top(state.modelview))},
        {"GL_MODELVIEW_STACK_DEPTH", {depth(state.modelview)}},
        {"GL_PROJECTION_MATRIX", floats(top(state.projection))},
        {"GL_PROJECTION_STACK_DEPTH", {depth(state.projection)}},
        {"GL_LIGHTING", {flag(state.lighting)}},
        {"GL_LIGHT0", {flag(state.light0)}},
        {"GL_COLOR_MATERIAL", {flag(state.colorMaterial)}},
        {"GL_DEPTH_TEST", {flag(state.depthTest)}},
        {"GL_CULL_FACE", {flag(state.cullFace)}},
        {"light 0's GL_AMBIENT", floats(state.light.ambient)},
        {"light 0's GL_DIFFUSE", floats(state.light.diffuse)},
        {"light 0's GL_SPECULAR", floats(state.light.specular)},
        {"light 0's GL_POSITION", floats(state.light.position)},
        {"GL_LIGHT_MODEL_AMBIENT", floats(state.lightModelAmbient)},
        {"GL_COLOR_MATERIAL_FACE", {glEnumOf(state.colorMaterialFaces)}},
        {"GL_COLOR_MATERIAL_PARAMETER", {glEnumOf(state.colorMaterialMode)}},
        {"GL_CURRENT_COLOR", floats(state.color)},
        {"GL_COLOR_CLEAR_VALUE", floats(state.clearColor)},
        {"GL_FRONT_FACE", {number(state.frontFaceClockwise ? GL_CW : GL_CCW)}},
        {"GL_POINT_SIZE", {state.pointSize}},
        {"GL_LINE_WIDTH", {state.lineWidth}},
    };
    for (const auto& [material, side] : {std::pair{&state.front, "front"}, std::pair{&state.back, "back"}}) {
        const std::string of = std::string("the ") + side + " material's ";
        q.emplace_back(of + "GL_AMBIENT", floats(material->ambient));
        q.emplace_back(of + "GL_DIFFUSE", floats(material->diffuse));
        q.emplace_back(of + "GL_SPECULAR", floats(material->specular));
        q.emplace_back(of + "GL_EMISSION", floats(material->emission));
        q.emplace_back(of + "GL_SHININESS", std::vector<float>{material->shininess});
    }
    if (state.viewport) {
        const Viewport& v = *state.viewport;
        q.emplace_back("GL_VIEWPORT", std::vector<float>{static_cast<float>(v.x), static_cast<float>(v.y),
                                                         static_cast<float>(v.width), static_cast<float>(v.height)});
    }
    return q;
}

// Matrices and positions within the rounding of single precision, for numbers no larger than 10.
constexpr float kStateSlack = 1e-5f;

// The largest difference between the two, with a failure for each quantity that differs by more than the slack.
float compareHeld(const Quantities& layer, const Quantities& mesa)
{
    EXPECT_EQ(layer.size(), mesa.size());
    float largest = 0;
    for (std::size_t i = 0; i < std::min(layer.size(), mesa.size()); ++i) {
        const auto& [name, ours] = layer[i];
        const auto& theirs = mesa[i].second;
        for (std::size_t k = 0; k < ours.size(); ++k) {
            const float difference = std::abs(ours[k] - theirs[k]);
            largest = std::max(largest, difference);
            if (name.starts_with("glGetError")) {
                EXPECT_EQ(ours[k], theirs[k])
                    << name << ": the layer gives 0x" << std::hex << static_cast<unsigned>(ours[k]) << ", Mesa 0x"
                    << static_cast<unsigned>(theirs[k]) << std::dec;
                continue;
            }
            EXPECT_LE(difference, kStateSlack)
                << name << "[" << k << "]: the layer holds " << ours[k] << ", Mesa " << theirs[k];
        }
    }
    return largest;
}

// The vertices lit in every state: points of a sphere of radius 0.5, each facing its own way, among them one
// that faces a light along +X but turns from the half-way vector.
constexpr float kRadius = 0.5f;
constexpr std::array<float, 3> kUnitPoints[] = {
    {0, 0, 1},
    {0, 1, 0},
    {1, 0, 0},
    {-1, 0, 0},
    {0, -1, 0},
    {0, 0, -1},
    {0.6f, 0, -0.8f},
    {0.48f, 0.6f, 0.64f},
    {-0.36f, 0.48f, 0.8f},
    {0, 0.8f, -0.6f},
    {0.8f, 0, 0.6f},
    {0.36f, -0.48f, 0.8f},
};

// A projection that puts every vertex in the middle of the view, where feedback keeps it and the shaders' one
// pixel is: lighting happens before the projection, so it changes no colour.
constexpr Matrix kToTheMiddle = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

// Mesa's fixed-function colour of each vertex, as feedback returns it: after lighting and clamping, in floats.
std::vector<Vec4> mesaColors()
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(kToTheMiddle.data());
    glMatrixMode(GL_MODELVIEW);
    constexpr std::size_t kPerPoint = 8;  // GL_POINT_TOKEN, x, y, z, red, green, blue, alpha
    std::vector<GLfloat> buffer(std::size(kUnitPoints) * kPerPoint + kPerPoint);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glBegin(GL_POINTS);
    for (const auto& p : kUnitPoints) {
        glNormal3f(p[0], p[1], p[2]);
        glVertex3f(p[0] * kRadius, p[1] * kRadius, p[2] * kRadius);
    }
    glEnd();
    const GLint written = glRenderMode(GL_RENDER);
    std::vector<Vec4> colors;
    for (std::size_t i = 0; i + kPerPoint <= static_cast<std::size_t>(std::max(written, 0)); i += kPerPoint) {
        if (buffer[i] == GL_POINT_TOKEN) {
            colors.push_back({buffer[i + 4], buffer[i + 5], buffer[i + 6], buffer[i + 7]});
        }
    }
    return colors;
}

// Mesa back in GL's initial state for the next case.
void resetMesa()
{
    glPopAttrib();
    for (const GLenum stack : {GLenum{GL_PROJECTION}, GLenum{GL_MODELVIEW}}) {
        glMatrixMode(stack);
        GLint depth = 1;
        glGetIntegerv(stack == GL_PROJECTION ? GL_PROJECTION_STACK_DEPTH : GL_MODELVIEW_STACK_DEPTH, &depth);
        for (; depth > 1; --depth) {
            glPopMatrix();
        }
        glLoadIdentity();
    }
    while (glGetError() != GL_NO_ERROR) {
    }
}

// A colour channel from the shaders' 8-bit pixel may stray from Mesa's exact colour by its rounding to a level of
// 255 and a little more for the two pipelines' own rounding: one level in all.
constexpr float kColorSlack = 1.0f;  // levels of 255

class LayerAgainstMesa : public ::testing::TestWithParam<Case> {};

TEST_P(LayerAgainstMesa, HoldsTheStateAndLightsTheVerticesAsMesaDoes)
{
    REQUIRE_GL_CONTEXT();
    const Case& c = GetParam();
    while (glGetError() != GL_NO_ERROR) {
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    GlState layer;
    for (const Step& step : c.steps) {
        onMesa(step);
        onLayer(layer, step);
    }
    const float stateDifference = compareHeld(heldByLayer(layer), heldByMesa(layer.viewport.has_value()));
    const std::vector<Vec4> expected = mesaColors();
    resetMesa();
    ASSERT_EQ(expected.size(), std::size(kUnitPoints)) << "Mesa's feedback left out some of the points";

    std::vector<ShaderPoint> points;
    for (const auto& p : kUnitPoints) {
        ShaderInputs inputs = shaderInputs(layer, kRadius);
        inputs.projection = kToTheMiddle;
        points.push_back({inputs, p});
    }
    ShaderColors seen;
    {
        const GlxLetGo letGo;
        seen = runShaders(points);
    }
    REQUIRE_OR_SKIP(!seen.unavailable, "no OpenGL ES 2 context: " << seen.failure);
    ASSERT_TRUE(seen.failure.empty()) << seen.failure;
    ASSERT_EQ(seen.colors.size(), points.size());
    float colorDifference = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& p = kUnitPoints[i];
        for (std::size_t channel = 0; channel < 4; ++channel) {
            const float mesa = expected[i][channel] * 255;
            const auto shader = static_cast<float>(seen.colors[i][channel]);
            colorDifference = std::max(colorDifference, std::abs(shader - mesa));
            EXPECT_LE(std::abs(shader - mesa), kColorSlack)
                << "the point (" << p[0] << ", " << p[1] << ", " << p[2] << ")'s "
                << "RGBA"[channel] << ": the shaders give " << shader << ", Mesa " << mesa << " (of 255)";
        }
    }
    std::printf("%s: state within %.2g of Mesa's, colours within %.2f of 255\n", c.name,
                static_cast<double>(stateDifference), static_cast<double>(colorDifference));
}

// A call that GL carries out and this layer does not: what it does not do, by GL's name for it.
struct NotDone {
    const char* what = nullptr;  // none for a call that leaves GL as it is at first, which is what the layer does
    Step step;
};

constexpr GLenum kFog = 0x0B60;
constexpr GLenum kDither = 0x0BD0;
constexpr GLenum kNormalize = 0x0BA1;
constexpr GLenum kLight1 = GL_LIGHT0 + 1;

const NotDone kNotDone[] = {
    {"GL_FOG", on(kFog)},
    {"GL_NORMALIZE", on(kNormalize)},
    {"GL_LIGHT1", on(kLight1)},
    {"GL_DITHER", off(kDither)},
    {"GL_LIGHT1", light(GL_DIFFUSE, {1, 0, 0, 1}, kLight1)},
    {"GL_SPOT_DIRECTION", light(0x1204, {0, 0, -1, 0})},
    {"GL_QUADRATIC_ATTENUATION", light(0x1209, {0.5f, 0, 0, 0})},
    {"GL_LIGHT_MODEL_TWO_SIDE", lightModel(0x0B52, {1, 0, 0, 0})},
    {"GL_LIGHT_MODEL_LOCAL_VIEWER", lightModel(0x0B51, {1, 0, 0, 0})},
    {"GL_TEXTURE", mode(0x1702)},
    {"GL_FLAT", shadeModel(0x1D00)},
    {"GL_LINE", polygonMode(GL_FRONT, 0x1B01)},
    {"GL_COLOR_INDEXES", material(GL_FRONT, 0x1603, {0, 1, 1, 0})},
    {"GL_STENCIL_BUFFER_BIT", clear(0x0400)},
    {"GL_ACCUM_BUFFER_BIT", clear(0x0200)},
    {nullptr, off(kFog)},
    {nullptr, on(kDither)},
    {nullptr, lightModel(0x0B52, {0, 0, 0, 0})},
    {nullptr, shadeModel(GL_SMOOTH)},
    {nullptr, polygonMode(GL_BACK, GL_FILL)},
    {nullptr, clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)},
};

// Each is named as GL names it, or not at all where GL would be left as it is at first; none is an error, in Mesa
// as here; and the layer's state is left as it was.
TEST(LayerNotDone, NamesWhatItDoesNotDoAndChangesNothing)
{
    REQUIRE_GL_CONTEXT();
    GlState untouched;
    const Quantities initial = heldByLayer(untouched);
    for (const NotDone& n : kNotDone) {
        const std::string what = n.what != nullptr ? n.what : "nothing";
        SCOPED_TRACE(what);
        while (glGetError() != GL_NO_ERROR) {
        }
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        onMesa(n.step);
        EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR}) << "Mesa takes the call for an error";
        resetMesa();
        GlState layer;
        const Verdict verdict = onLayer(layer, n.step);
        EXPECT_EQ(verdict.error, GLenum{GL_NO_ERROR});
        EXPECT_EQ(std::string(verdict.notDone != nullptr ? verdict.notDone : "nothing"), what);
        compareHeld(heldByLayer(layer), initial);
    }
}

INSTANTIATE_TEST_SUITE_P(States, LayerAgainstMesa, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
