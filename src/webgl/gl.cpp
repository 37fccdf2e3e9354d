// OpenGL 1.1's calls, as many of them as the program makes, on WebGL. Each call changes GL's state by GL's rules
// (gl_state.cpp), which need no WebGL, and says on the console what GL would do that this layer does not; only a
// clear and a draw reach the WebGL context. Before each, the context is brought to GL's state; then a sphere is
// drawn with the shaders of shaders.cpp, which light each vertex as GL 1.1 does.

#include <GL/gl.h>
#include <emscripten.h>
#include <emscripten/html5_webgl.h>
#include <webgl/webgl1.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "context.h"
#include "gl_state.h"
#include "shaders.h"
#include "sphere.h"

namespace {

GlState gl;

// A tessellation's buffers in the context, made the first time it is drawn.
struct Tessellation {
    int slices = 0;
    int stacks = 0;
    GLuint points = 0;     // ARRAY_BUFFER: the unit sphere's points
    GLuint triangles = 0;  // ELEMENT_ARRAY_BUFFER: three point numbers each
    GLsizei count = 0;     // point numbers in the triangles; 0 for a tessellation that draws nothing
};

// What the WebGL context holds, as this layer last set it. Before each clear and draw, GL's state is compared with
// it and what differs is sent: that is the one way the context learns of the program's calls. A new context holds
// WebGL's initial values, which are GL's but for the viewport (WebGL's covers the canvas, as GL's covers the
// window).
struct Context {
    bool current = false;                                 // made current and not lost since
    GLuint program = 0;                                   // the shaders, linked; 0 when they would not be
    std::array<GLint, kUniformCount> uniformLocations{};  // in forEachUniform's order
    bool depthTest = false;
    bool cullFace = false;
    bool frontFaceClockwise = false;
    Vec4 clearColor{0, 0, 0, 0};
    std::optional<Viewport> viewport;
    std::optional<ShaderInputs> uniforms;     // what the program's uniforms hold; none before the first draw
    std::vector<Tessellation> tessellations;  // the one cache of them, by slices and stacks
    GLuint drawnFrom = 0;  // the points buffer the point attribute reads, with its triangles bound beside it
};
Context context;

// The point attribute's place in the program.
constexpr GLuint kPointLocation = 0;

// Says on the console what came of a call that was not done as GL does it: the error GL records for it, or what of
// GL's it asks for that this layer does not do.
EM_JS(void, reportCall, (const char* call, int hasValue, unsigned value, const char* error, const char* notDone), {
    var argument = hasValue ? ' with 0x' + value.toString(16) : "";
    console.error(
        notDone ? 'The web GL layer does not do ' + UTF8ToString(call) + ' with ' + UTF8ToString(notDone) + '.'
                : 'The web GL layer records ' + UTF8ToString(error) + ' for ' + UTF8ToString(call) + argument + '.');
});

// Says on the console that a sphere asks for more points than the triangles' 16-bit point numbers reach.
EM_JS(void, reportSphereTooFine, (int slices, int stacks), {
    console.error('The web GL layer does not do glutSolidSphere with ' + slices + ' slices and ' + stacks +
                  ' stacks: more than 65536 points.');
});

// Says on the console why the shaders cannot be used, with the context's own words.
EM_JS(void, reportShaderFailure, (const char* what, const char* log),
      { console.error("The web GL layer's " + UTF8ToString(what) + ': ' + UTF8ToString(log)); });

void tell(const char* call, Verdict verdict)
{
    if (verdict.error != GL_NO_ERROR || verdict.notDone != nullptr) {
        reportCall(call, 0, 0, errorName(verdict.error), verdict.notDone);
    }
}

void tell(const char* call, unsigned value, Verdict verdict)
{
    if (verdict.error != GL_NO_ERROR || verdict.notDone != nullptr) {
        reportCall(call, 1, value, errorName(verdict.error), verdict.notDone);
    }
}

// A shader's or a program's info log, ended by a null character.
std::vector<char> infoLog(GLuint object, bool program)
{
    GLint length = 0;
    program ? emscripten_glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
            : emscripten_glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    program ? emscripten_glGetProgramInfoLog(object, length, nullptr, log.data())
            : emscripten_glGetShaderInfoLog(object, length, nullptr, log.data());
    return log;
}

GLuint compile(GLenum type, const char* source)
{
    const GLuint shader = emscripten_glCreateShader(type);
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    return shader;
}

// A lost context answers every question with a failure: that is no fault of the shaders.
bool lostMeanwhile() { return emscripten_is_webgl_context_lost(emscripten_webgl_get_current_context()) != 0; }

// The shader program, with the places of its uniforms, made once for each context; 0 when the context would not
// compile or link it, which is said once, with the context's log.
GLuint makeProgram()
{
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    const GLuint program = emscripten_glCreateProgram();
    emscripten_glAttachShader(program, vertex);
    emscripten_glAttachShader(program, fragment);
    emscripten_glBindAttribLocation(program, kPointLocation, kPointAttribute);
    emscripten_glLinkProgram(program);
    GLint compiledVertex = GL_FALSE;
    GLint compiledFragment = GL_FALSE;
    GLint linked = GL_FALSE;
    emscripten_glGetShaderiv(vertex, GL_COMPILE_STATUS, &compiledVertex);
    emscripten_glGetShaderiv(fragment, GL_COMPILE_STATUS, &compiledFragment);
    emscripten_glGetProgramiv(program, GL_LINK_STATUS, &linked);
    const bool made = linked == GL_TRUE;
    if (!made && !lostMeanwhile()) {
        if (compiledVertex != GL_TRUE) {
            reportShaderFailure("vertex shader would not compile", infoLog(vertex, false).data());
        } else if (compiledFragment != GL_TRUE) {
            reportShaderFailure("fragment shader would not compile", infoLog(fragment, false).data());
        } else {
            reportShaderFailure("shaders would not link", infoLog(program, true).data());
        }
        reportWebGLUnusable();
    }
    emscripten_glDeleteShader(vertex);
    emscripten_glDeleteShader(fragment);
    if (!made) {
        emscripten_glDeleteProgram(program);
        return 0;
    }
    std::size_t at = 0;
    forEachUniform([program, &at](const char* name, auto /*member*/) {
        context.uniformLocations[at++] = emscripten_glGetUniformLocation(program, name);
    });
    emscripten_glUseProgram(program);
    emscripten_glEnableVertexAttribArray(kPointLocation);
    return program;
}

// The context brought to GL's switches, front face, clear colour and viewport.
void sendState()
{
    const auto sendSwitch = [](bool& held, bool wanted, GLenum cap) {
        if (held != wanted) {
            wanted ? emscripten_glEnable(cap) : emscripten_glDisable(cap);
            held = wanted;
        }
    };
    sendSwitch(context.depthTest, gl.depthTest, GL_DEPTH_TEST);
    sendSwitch(context.cullFace, gl.cullFace, GL_CULL_FACE);
    if (context.frontFaceClockwise != gl.frontFaceClockwise) {
        emscripten_glFrontFace(gl.frontFaceClockwise ? GL_CW : GL_CCW);
        context.frontFaceClockwise = gl.frontFaceClockwise;
    }
    if (context.clearColor != gl.clearColor) {
        emscripten_glClearColor(gl.clearColor[0], gl.clearColor[1], gl.clearColor[2], gl.clearColor[3]);
        context.clearColor = gl.clearColor;
    }
    if (gl.viewport && context.viewport != gl.viewport) {
        emscripten_glViewport(gl.viewport->x, gl.viewport->y, gl.viewport->width, gl.viewport->height);
        context.viewport = gl.viewport;
    }
}

void upload(GLint location, float value) { emscripten_glUniform1f(location, value); }
void upload(GLint location, bool value) { emscripten_glUniform1i(location, value ? 1 : 0); }
void upload(GLint location, const Vec4& value) { emscripten_glUniform4fv(location, 1, value.data()); }
void upload(GLint location, const Matrix3& m) { emscripten_glUniformMatrix3fv(location, 1, GL_FALSE, m.data()); }
void upload(GLint location, const Matrix& m) { emscripten_glUniformMatrix4fv(location, 1, GL_FALSE, m.data()); }

// The uniforms brought to the inputs, each sent when it differs from what the program holds.
void sendUniforms(const ShaderInputs& inputs)
{
    std::size_t at = 0;
    forEachUniform([&inputs, &at](const char* /*name*/, auto member) {
        if (!context.uniforms || (*context.uniforms).*member != inputs.*member) {
            upload(context.uniformLocations[at], inputs.*member);
        }
        ++at;
    });
    context.uniforms = inputs;
}

// A tessellation's buffers, made the first time it is drawn in this context. One with more points than 16-bit
// point numbers reach draws nothing, which is said once.
const Tessellation& tessellation(int slices, int stacks)
{
    const auto found = std::find_if(context.tessellations.begin(), context.tessellations.end(),
                                    [=](const Tessellation& t) { return t.slices == slices && t.stacks == stacks; });
    if (found != context.tessellations.end()) {
        return *found;
    }
    if (slices >= 1 && stacks >= 2 && spherePointCount(slices, stacks) > kMostSpherePoints) {
        reportSphereTooFine(slices, stacks);
    }
    const SphereMesh mesh = sphereMesh(slices, stacks);
    Tessellation made{slices, stacks, 0, 0, static_cast<GLsizei>(mesh.triangles.size())};
    if (made.count > 0) {
        emscripten_glGenBuffers(1, &made.points);
        emscripten_glBindBuffer(GL_ARRAY_BUFFER, made.points);
        emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.points.size() * sizeof(float)),
                                mesh.points.data(), GL_STATIC_DRAW);
        emscripten_glGenBuffers(1, &made.triangles);
        emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, made.triangles);
        emscripten_glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                                static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(std::uint16_t)),
                                mesh.triangles.data(), GL_STATIC_DRAW);
    }
    // The upload bound the new buffers in place of those drawn from last.
    context.drawnFrom = 0;
    return context.tessellations.emplace_back(made);
}

}  // namespace

void contextReady()
{
    context = Context{};
    context.current = true;
    context.program = makeProgram();
}

void contextLost() { context = Context{}; }

void drawSphere(float radius, int slices, int stacks)
{
    if (!context.current || context.program == 0) {
        return;
    }
    const Tessellation& sphere = tessellation(slices, stacks);
    if (sphere.count == 0) {
        return;
    }
    sendState();
    sendUniforms(shaderInputs(gl, radius));
    if (context.drawnFrom != sphere.points) {
        emscripten_glBindBuffer(GL_ARRAY_BUFFER, sphere.points);
        emscripten_glVertexAttribPointer(kPointLocation, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sphere.triangles);
        context.drawnFrom = sphere.points;
    }
    emscripten_glDrawElements(GL_TRIANGLES, sphere.count, GL_UNSIGNED_SHORT, nullptr);
}

void multiplyCurrentMatrix(const Matrix& m) { multiplyMatrix(gl, m); }

extern "C" {

GLenum glGetError() { return takeError(gl); }

void glClear(GLbitfield mask)
{
    const Verdict verdict = checkClear(gl, mask);
    tell("glClear", mask, verdict);
    if (verdict.error == GL_NO_ERROR && context.current) {
        sendState();
        emscripten_glClear(mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
    }
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    setClearColor(gl, red, green, blue, alpha);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    tell("glViewport", setViewport(gl, x, y, width, height));
}

void glEnable(GLenum cap) { tell("glEnable", cap, enable(gl, cap, true)); }

void glDisable(GLenum cap) { tell("glDisable", cap, enable(gl, cap, false)); }

void glShadeModel(GLenum mode) { tell("glShadeModel", mode, setShadeModel(gl, mode)); }

void glFrontFace(GLenum mode) { tell("glFrontFace", mode, setFrontFace(gl, mode)); }

void glPolygonMode(GLenum face, GLenum mode) { tell("glPolygonMode", mode, setPolygonMode(gl, face, mode)); }

void glPointSize(GLfloat size) { tell("glPointSize", setPointSize(gl, size)); }

void glLineWidth(GLfloat width) { tell("glLineWidth", setLineWidth(gl, width)); }

void glMatrixMode(GLenum mode) { tell("glMatrixMode", mode, matrixMode(gl, mode)); }

void glLoadIdentity() { loadIdentity(gl); }

void glPushMatrix() { tell("glPushMatrix", pushMatrix(gl)); }

void glPopMatrix() { tell("glPopMatrix", popMatrix(gl)); }

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) { multiplyMatrix(gl, rotation(angle, x, y, z)); }

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { multiplyMatrix(gl, translation(x, y, z)); }

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) { setColor(gl, red, green, blue); }

void glLightfv(GLenum light, GLenum pname, const GLfloat* params)
{
    tell("glLightfv", pname, setLight(gl, light, pname, params));
}

void glLightModelfv(GLenum pname, const GLfloat* params)
{
    tell("glLightModelfv", pname, setLightModel(gl, pname, params));
}

void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params)
{
    tell("glMaterialfv", pname, setMaterial(gl, face, pname, params));
}

void glColorMaterial(GLenum face, GLenum mode) { tell("glColorMaterial", mode, setColorMaterial(gl, face, mode)); }

}  // extern "C"
