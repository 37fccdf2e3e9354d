/*
 * Applies OpenGL 1.1 calls to a GlState; a call that can be refused checks its arguments first and
 * answers with a Verdict. That answer is empty when the call is done, carries an error from fail,
 * or carries a name from notDone for something GL accepts and this layer does not carry out. A
 * refused call changes nothing in the state but the recorded error. Matrix calls act on the stack
 * matrixMode chose last, and a light's position depends on the modelview matrix when it is given,
 * so call order matters. enable, setColor and setColorMaterial share trackCurrentColor to keep
 * tracked material colours equal to the current colour, and setMaterial steps around those
 * colours.
 */
#include "gl_state.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

// One of GL 1.1's values for an argument that this layer knows but does not do, by its name.
struct Named {
    unsigned value;
    // Points at a string literal, so a Verdict can carry it on without a copy or an owner.
    const char* name;
};

// The capabilities GL 1.1 has besides the five this layer does; only dithering is on at first.
constexpr unsigned kDither = 0x0BD0;
// The order of the rows is free, since find goes through them one by one. The rows for lights 1 to
// 7 also serve setLight, which uses what it finds without a null test: taking one out would make
// it read through a null pointer.
constexpr Named kOtherCapabilities[] = {
    {0x0BC0, "GL_ALPHA_TEST"},
    {0x0D80, "GL_AUTO_NORMAL"},
    {0x0BE2, "GL_BLEND"},
    {0x3000, "GL_CLIP_PLANE0"},
    {0x3001, "GL_CLIP_PLANE1"},
    {0x3002, "GL_CLIP_PLANE2"},
    {0x3003, "GL_CLIP_PLANE3"},
    {0x3004, "GL_CLIP_PLANE4"},
    {0x3005, "GL_CLIP_PLANE5"},
    {0x0BF2, "GL_COLOR_LOGIC_OP"},
    {kDither, "GL_DITHER"},
    {0x0B60, "GL_FOG"},
    {0x0BF1, "GL_INDEX_LOGIC_OP"},
    {0x4001, "GL_LIGHT1"},
    {0x4002, "GL_LIGHT2"},
    {0x4003, "GL_LIGHT3"},
    {0x4004, "GL_LIGHT4"},
    {0x4005, "GL_LIGHT5"},
    {0x4006, "GL_LIGHT6"},
    {0x4007, "GL_LIGHT7"},
    {0x0B20, "GL_LINE_SMOOTH"},
    {0x0B24, "GL_LINE_STIPPLE"},
    {0x0D90, "GL_MAP1_COLOR_4"},
    {0x0D91, "GL_MAP1_INDEX"},
    {0x0D92, "GL_MAP1_NORMAL"},
    {0x0D93, "GL_MAP1_TEXTURE_COORD_1"},
    {0x0D94, "GL_MAP1_TEXTURE_COORD_2"},
    {0x0D95, "GL_MAP1_TEXTURE_COORD_3"},
    {0x0D96, "GL_MAP1_TEXTURE_COORD_4"},
    {0x0D97, "GL_MAP1_VERTEX_3"},
    {0x0D98, "GL_MAP1_VERTEX_4"},
    {0x0DB0, "GL_MAP2_COLOR_4"},
    {0x0DB1, "GL_MAP2_INDEX"},
    {0x0DB2, "GL_MAP2_NORMAL"},
    {0x0DB3, "GL_MAP2_TEXTURE_COORD_1"},
    {0x0DB4, "GL_MAP2_TEXTURE_COORD_2"},
    {0x0DB5, "GL_MAP2_TEXTURE_COORD_3"},
    {0x0DB6, "GL_MAP2_TEXTURE_COORD_4"},
    {0x0DB7, "GL_MAP2_VERTEX_3"},
    {0x0DB8, "GL_MAP2_VERTEX_4"},
    {0x0BA1, "GL_NORMALIZE"},
    {0x0B10, "GL_POINT_SMOOTH"},
    {0x8037, "GL_POLYGON_OFFSET_FILL"},
    {0x2A02, "GL_POLYGON_OFFSET_LINE"},
    {0x2A01, "GL_POLYGON_OFFSET_POINT"},
    {0x0B41, "GL_POLYGON_SMOOTH"},
    {0x0B42, "GL_POLYGON_STIPPLE"},
    {0x0C11, "GL_SCISSOR_TEST"},
    {0x0B90, "GL_STENCIL_TEST"},
    {0x0DE0, "GL_TEXTURE_1D"},
    {0x0DE1, "GL_TEXTURE_2D"},
    {0x0C60, "GL_TEXTURE_GEN_S"},
    {0x0C61, "GL_TEXTURE_GEN_T"},
    {0x0C62, "GL_TEXTURE_GEN_R"},
    {0x0C63, "GL_TEXTURE_GEN_Q"},
};

// A light's parameters besides its colours and position: its spotlight and its fall-off with distance.
constexpr Named kOtherLightParameters[] = {
    {0x1204, "GL_SPOT_DIRECTION"},       {0x1205, "GL_SPOT_EXPONENT"},      {0x1206, "GL_SPOT_CUTOFF"},
    {0x1207, "GL_CONSTANT_ATTENUATION"}, {0x1208, "GL_LINEAR_ATTENUATION"}, {0x1209, "GL_QUADRATIC_ATTENUATION"},
};

// The light model's switches, both off at first.
constexpr Named kLightModelSwitches[] = {{0x0B51, "GL_LIGHT_MODEL_LOCAL_VIEWER"}, {0x0B52, "GL_LIGHT_MODEL_TWO_SIDE"}};

// Other values of other calls.
constexpr Named kTextureMatrix = {0x1702, "GL_TEXTURE"};
constexpr Named kColorIndexes = {0x1603, "GL_COLOR_INDEXES"};
constexpr Named kFlat = {0x1D00, "GL_FLAT"};
// GL_FILL is left out because setPolygonMode accepts it before it needs a name from here.
constexpr Named kPolygonModes[] = {{0x1B00, "GL_POINT"}, {0x1B01, "GL_LINE"}};
constexpr Named kAccumulationBuffer = {0x0200, "GL_ACCUM_BUFFER_BIT"};
constexpr Named kStencilBuffer = {0x0400, "GL_STENCIL_BUFFER_BIT"};

// GL 1.1 has eight lights.
constexpr unsigned kLightCount = 8;
// The material's shininess goes from 0 to 128.
constexpr float kMostShininess = 128;

// Gives a pointer into the table itself, valid for the whole run as the tables are constants at
// namespace scope, or null when no row has the value. Callers use null to tell an enum GL does not
// know, which is an error, from one that is merely not done.
template <std::size_t N>
const Named* find(const Named (&table)[N], unsigned value)
{
    const auto* found = std::find_if(std::begin(table), std::end(table), [value](Named n) { return n.value == value; });
    return found == std::end(table) ? nullptr : found;
}

// GL keeps the first error until glGetError reads it, and drops later ones.
Verdict fail(GlState& state, unsigned error)
{
    // The Verdict still carries this call's own error. After a stack overflow that nobody has
    // read, a bad enum leaves GL_STACK_OVERFLOW in the state and returns GL_INVALID_ENUM.
    if (state.error == GL_NO_ERROR) {
        state.error = error;
    }
    return {error, nullptr};
}

// Leaves state.error alone, because the call is valid GL and glGetError must not report it.
Verdict notDone(const char* what) { return {GL_NO_ERROR, what}; }

MatrixStack& currentStack(GlState& state)
{
    return state.matrixMode == MatrixMode::kProjection ? state.projection : state.modelview;
}

// An empty result lets the caller raise GL_INVALID_ENUM before it has stored anything.
std::optional<Faces> facesOf(unsigned face)
{
    switch (face) {
    case GL_FRONT: return Faces::kFront;
    case GL_BACK: return Faces::kBack;
    case GL_FRONT_AND_BACK: return Faces::kFrontAndBack;
    default: return std::nullopt;
    }
}

// Tested by exclusion so that kFrontAndBack counts as having both sides.
bool hasFront(Faces faces) { return faces != Faces::kBack; }
bool hasBack(Faces faces) { return faces != Faces::kFront; }

// Which of a material's colours a glColorMaterial mode, or a glMaterialfv parameter, names.
struct MaterialColors {
    // The order of these four counts: setMaterial's lambda fills them by position, and as all are
    // bool, a swap would compile there and mix up the colours.
    bool emission = false;
    bool ambient = false;
    bool diffuse = false;
    bool specular = false;
};

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// TrackedColors gains one.
MaterialColors colorsOf(TrackedColors mode)
{
    switch (mode) {
    case TrackedColors::kEmission: return {.emission = true};
    case TrackedColors::kAmbient: return {.ambient = true};
    case TrackedColors::kDiffuse: return {.diffuse = true};
    case TrackedColors::kSpecular: return {.specular = true};
    case TrackedColors::kAmbientAndDiffuse: return {.ambient = true, .diffuse = true};
    }
    return {};
}

std::optional<TrackedColors> trackedColorsOf(unsigned mode)
{
    switch (mode) {
    case GL_EMISSION: return TrackedColors::kEmission;
    case GL_AMBIENT: return TrackedColors::kAmbient;
    case GL_DIFFUSE: return TrackedColors::kDiffuse;
    case GL_SPECULAR: return TrackedColors::kSpecular;
    case GL_AMBIENT_AND_DIFFUSE: return TrackedColors::kAmbientAndDiffuse;
    default: return std::nullopt;
    }
}

// Writes value to the colours that are flagged and leaves the others; with no flag set it does
// nothing, which setMaterial relies on when all it names is tracked.
void setColors(Material& material, MaterialColors colors, const Vec4& value)
{
    if (colors.emission) {
        material.emission = value;
    }
    if (colors.ambient) {
        material.ambient = value;
    }
    if (colors.diffuse) {
        material.diffuse = value;
    }
    if (colors.specular) {
        material.specular = value;
    }
}

// Colour material: the tracked colours of the tracked sides take the current colour, and keep it once tracking
// stops.
void trackCurrentColor(GlState& state)
{
    const MaterialColors colors = colorsOf(state.colorMaterialMode);
    if (hasFront(state.colorMaterialFaces)) {
        setColors(state.front, colors, state.color);
    }
    if (hasBack(state.colorMaterialFaces)) {
        setColors(state.back, colors, state.color);
    }
}

// Reads exactly four floats, so it must be called only once the parameter is known to take four
// values.
Vec4 four(const float* params) { return {params[0], params[1], params[2], params[3]}; }

}  // namespace

const char* errorName(unsigned error)
{
    switch (error) {
    case GL_NO_ERROR: return "GL_NO_ERROR";
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    default: return "an error";
    }
}

unsigned takeError(GlState& state)
{
    // Read before it is cleared; once cleared, the next fail can record an error again.
    const unsigned error = state.error;
    state.error = GL_NO_ERROR;
    return error;
}

Verdict enable(GlState& state, unsigned cap, bool on)
{
    switch (cap) {
    case GL_LIGHTING: state.lighting = on; return {};
    case GL_LIGHT0: state.light0 = on; return {};
    case GL_DEPTH_TEST: state.depthTest = on; return {};
    case GL_CULL_FACE: state.cullFace = on; return {};
    case GL_COLOR_MATERIAL: {
        // Turned on, it gives the tracked colours the current colour at once.
        const bool turnedOn = on && !state.colorMaterial;
        state.colorMaterial = on;
        if (turnedOn) {
            trackCurrentColor(state);
        }
        return {};
    }
    default: break;
    }
    // Reached by capabilities with no field in the state. For example, disabling GL_FOG or
    // enabling GL_DITHER matches GL's initial state and counts as done, while enabling GL_FOG
    // returns its name and disabling GL_DITHER returns "GL_DITHER".
    const Named* other = find(kOtherCapabilities, cap);
    if (other == nullptr) {
        return fail(state, GL_INVALID_ENUM);
    }
    // Left as it is at first, a capability this layer does not have is one it does as GL does.
    return on == (cap == kDither) ? Verdict{} : notDone(other->name);
}

Verdict matrixMode(GlState& state, unsigned mode)
{
    switch (mode) {
    case GL_MODELVIEW: state.matrixMode = MatrixMode::kModelview; return {};
    case GL_PROJECTION: state.matrixMode = MatrixMode::kProjection; return {};
    // The mode stays as it was for GL_TEXTURE too, so matrix calls that follow still act on the
    // stack chosen before.
    default: return mode == kTextureMatrix.value ? notDone(kTextureMatrix.name) : fail(state, GL_INVALID_ENUM);
    }
}

void loadIdentity(GlState& state)
{
    MatrixStack& stack = currentStack(state);
    // Replaces the top matrix only; those saved below it by pushMatrix stay.
    stack.matrices[stack.top] = kIdentity;
}

void multiplyMatrix(GlState& state, const Matrix& m)
{
    MatrixStack& stack = currentStack(state);
    stack.matrices[stack.top] = multiply(stack.matrices[stack.top], m);
}

// A push onto a full stack, or a pop of its last matrix, changes nothing and is an error.
Verdict pushMatrix(GlState& state)
{
    MatrixStack& stack = currentStack(state);
    // The first matrix counts towards the depth: with 32 places, top goes from 0 to 31, so 31
    // pushes succeed and the next one, at 31 + 1 == 32, is refused before it writes past the
    // array.
    if (stack.top + 1 == kMatrixStackDepth) {
        return fail(state, GL_STACK_OVERFLOW);
    }
    // The new top starts as a copy, so later multiplications build on the old matrix while the one
    // below keeps it for popMatrix.
    stack.matrices[stack.top + 1] = stack.matrices[stack.top];
    ++stack.top;
    return {};
}

Verdict popMatrix(GlState& state)
{
    MatrixStack& stack = currentStack(state);
    // top is unsigned: without this test, taking one from 0 would wrap round to a huge index.
    if (stack.top == 0) {
        return fail(state, GL_STACK_UNDERFLOW);
    }
    --stack.top;
    return {};
}

// Makes currentStack's choice again because that function needs a state it can change. The
// reference is to a slot in the state, so a later push or pop does not move it to the new top, and
// a change to that slot shows through it.
const Matrix& currentMatrix(const GlState& state)
{
    const MatrixStack& stack = state.matrixMode == MatrixMode::kProjection ? state.projection : state.modelview;
    return stack.matrices[stack.top];
}

void setColor(GlState& state, float red, float green, float blue)
{
    // Stored before tracking, since trackCurrentColor copies from state.color; the other way round
    // the material would get the previous colour. Alpha is 1, as glColor3f gives none.
    state.color = {red, green, blue, 1};
    if (state.colorMaterial) {
        trackCurrentColor(state);
    }
}

Verdict setLight(GlState& state, unsigned light, unsigned pname, const float* params)
{
    if (light < GL_LIGHT0 || light >= GL_LIGHT0 + kLightCount) {
        return fail(state, GL_INVALID_ENUM);
    }
    const bool known = pname == GL_AMBIENT || pname == GL_DIFFUSE || pname == GL_SPECULAR || pname == GL_POSITION;
    // Null for the four parameters handled below. It is read only in the last switch's default,
    // where the test that follows has made sure it is set.
    const Named* other = find(kOtherLightParameters, pname);
    if (!known && other == nullptr) {
        return fail(state, GL_INVALID_ENUM);
    }
    // Comes after the check of pname, so a bad parameter is an error on any of the eight lights.
    // For GL_LIGHT0 + 3, 0x4003, the name found is "GL_LIGHT3".
    if (light != GL_LIGHT0) {
        return notDone(find(kOtherCapabilities, light)->name);
    }
    switch (pname) {
    case GL_AMBIENT: state.light.ambient = four(params); return {};
    case GL_DIFFUSE: state.light.diffuse = four(params); return {};
    case GL_SPECULAR: state.light.specular = four(params); return {};
    // Into eye coordinates through the modelview matrix of the moment, and kept there: a later modelview does not
    // move it. A direction (w = 0) turns with the matrix and is not moved by it.
    case GL_POSITION:
        // Takes the modelview stack by name, whatever matrixMode chose. With a translation by (0,
        // 0, -5) on top, the point (0, 0, 1, 1) is kept as (0, 0, -4, 1), while the direction (0,
        // 0, 1, 0) stays as it is.
        state.light.position = transform(state.modelview.matrices[state.modelview.top], four(params));
        return {};
    default: return notDone(other->name);
    }
}

Verdict setLightModel(GlState& state, unsigned pname, const float* params)
{
    // The ambient colour takes four values, but the switches below take one, so only params[0] is
    // read for them.
    if (pname == GL_LIGHT_MODEL_AMBIENT) {
        state.lightModelAmbient = four(params);
        return {};
    }
    const Named* other = find(kLightModelSwitches, pname);
    if (other == nullptr) {
        return fail(state, GL_INVALID_ENUM);
    }
    // Off, as at first, each switch is what this layer does.
    return params[0] == 0 ? Verdict{} : notDone(other->name);
}

// While colour material is on, the colours it tracks follow the current colour alone: glMaterialfv leaves them as
// they are.
Verdict setMaterial(GlState& state, unsigned face, unsigned pname, const float* params)
{
    const std::optional<Faces> faces = facesOf(face);
    if (!faces) {
        return fail(state, GL_INVALID_ENUM);
    }
    MaterialColors colors;
    switch (pname) {
    case GL_EMISSION: colors.emission = true; break;
    case GL_AMBIENT: colors.ambient = true; break;
    case GL_DIFFUSE: colors.diffuse = true; break;
    case GL_SPECULAR: colors.specular = true; break;
    case GL_AMBIENT_AND_DIFFUSE: colors.ambient = colors.diffuse = true; break;
    case GL_SHININESS:
        // Checked before either side is written, so a bad value leaves both as they were. The case
        // returns by itself because params may hold just one float here, and because colour
        // material does not track shininess.
        if (params[0] < 0 || params[0] > kMostShininess) {
            return fail(state, GL_INVALID_VALUE);
        }
        if (hasFront(*faces)) {
            state.front.shininess = params[0];
        }
        if (hasBack(*faces)) {
            state.back.shininess = params[0];
        }
        return {};
    default: return pname == kColorIndexes.value ? notDone(kColorIndexes.name) : fail(state, GL_INVALID_ENUM);
    }
    // With colour material off nothing is tracked, whatever mode and faces glColorMaterial left
    // behind.
    const MaterialColors tracked = state.colorMaterial ? colorsOf(state.colorMaterialMode) : MaterialColors{};
    const auto untracked = [&colors](const MaterialColors& skip) {
        return MaterialColors{colors.emission && !skip.emission, colors.ambient && !skip.ambient,
                              colors.diffuse && !skip.diffuse, colors.specular && !skip.specular};
    };
    const Vec4 value = four(params);
    // Each side is filtered by itself. If the front's diffuse is tracked and the call sets
    // GL_DIFFUSE on both sides, the front has no colour left to set, and the back, not tracked,
    // takes the value.
    if (hasFront(*faces)) {
        setColors(state.front, untracked(hasFront(state.colorMaterialFaces) ? tracked : MaterialColors{}), value);
    }
    if (hasBack(*faces)) {
        setColors(state.back, untracked(hasBack(state.colorMaterialFaces) ? tracked : MaterialColors{}), value);
    }
    return {};
}

Verdict setColorMaterial(GlState& state, unsigned face, unsigned mode)
{
    const std::optional<Faces> faces = facesOf(face);
    const std::optional<TrackedColors> colors = trackedColorsOf(mode);
    // Both arguments must be good before either is stored, so an error cannot leave new faces with
    // an old mode.
    if (!faces || !colors) {
        return fail(state, GL_INVALID_ENUM);
    }
    state.colorMaterialFaces = *faces;
    state.colorMaterialMode = *colors;
    // Already on, the newly tracked colours take the current colour at once.
    if (state.colorMaterial) {
        trackCurrentColor(state);
    }
    return {};
}

Verdict setShadeModel(GlState& state, unsigned mode)
{
    // Smooth shading is GL's initial model and the only one done here, so there is nothing to
    // store.
    if (mode == GL_SMOOTH) {
        return {};
    }
    return mode == kFlat.value ? notDone(kFlat.name) : fail(state, GL_INVALID_ENUM);
}

Verdict setFrontFace(GlState& state, unsigned mode)
{
    if (mode != GL_CW && mode != GL_CCW) {
        return fail(state, GL_INVALID_ENUM);
    }
    state.frontFaceClockwise = mode == GL_CW;
    return {};
}

Verdict setPolygonMode(GlState& state, unsigned face, unsigned mode)
{
    const Named* other = find(kPolygonModes, mode);
    // A bad face is an error even when the mode is GL_FILL. Nothing is stored for GL_FILL, as it
    // is what GL starts with.
    if (!facesOf(face) || (mode != GL_FILL && other == nullptr)) {
        return fail(state, GL_INVALID_ENUM);
    }
    return mode == GL_FILL ? Verdict{} : notDone(other->name);
}

Verdict setPointSize(GlState& state, float size)
{
    // Zero is refused along with negative sizes, and the size set before stays.
    if (size <= 0) {
        return fail(state, GL_INVALID_VALUE);
    }
    state.pointSize = size;
    return {};
}

Verdict setLineWidth(GlState& state, float width)
{
    if (width <= 0) {
        return fail(state, GL_INVALID_VALUE);
    }
    state.lineWidth = width;
    return {};
}

Verdict setViewport(GlState& state, int x, int y, int width, int height)
{
    // A width or height of zero is allowed, and x and y may be negative.
    if (width < 0 || height < 0) {
        return fail(state, GL_INVALID_VALUE);
    }
    // From here on the optional holds a value, which ends its meaning of the whole window.
    state.viewport = Viewport{x, y, width, height};
    return {};
}

void setClearColor(GlState& state, float red, float green, float blue, float alpha)
{
    // Clamped here, as GL does, so what is kept lies between 0 and 1: 1.5 becomes 1 and -0.2
    // becomes 0.
    state.clearColor = {std::clamp(red, 0.0f, 1.0f), std::clamp(green, 0.0f, 1.0f), std::clamp(blue, 0.0f, 1.0f),
                        std::clamp(alpha, 0.0f, 1.0f)};
}

Verdict checkClear(GlState& state, unsigned mask)
{
    const unsigned known = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | kAccumulationBuffer.value | kStencilBuffer.value;
    // One unknown bit makes the whole mask an error, even next to good ones: GL_COLOR_BUFFER_BIT |
    // 1 leaves 1 after the known bits are taken out. A mask of 0 passes and is done.
    if ((mask & ~known) != 0) {
        return fail(state, GL_INVALID_VALUE);
    }
    // A Verdict has room for one name, so when the mask has both buffers the stencil is the one
    // reported.
    if ((mask & kStencilBuffer.value) != 0) {
        return notDone(kStencilBuffer.name);
    }
    return (mask & kAccumulationBuffer.value) != 0 ? notDone(kAccumulationBuffer.name) : Verdict{};
}
