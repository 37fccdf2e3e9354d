// OpenGL 1.1's fixed-function pipeline, as much of it as the program uses, on WebGL: what a shader-based program
// does instead of each fixed-function call. The state the program sets is kept here, in one record, as GL keeps it;
// a vertex shader lights each vertex with GL 1.1's lighting equation, and a fragment shader fills each pixel with
// the colours interpolated between a triangle's corners. The WebGL context holds only what it needs to draw: the
// shader program, one vertex buffer and one index buffer for each sphere's tessellation, and a few switches.

#include <GL/gl.h>
#include <emscripten.h>
#include <webgl/webgl1.h>

#include <array>
#include <cstddef>
#include <list>

#include "context.h"
#include "matrix.h"

namespace {

// Matrix stacks as deep as GL 1.1 promises at least.
constexpr std::size_t kModelviewDepth = 32;
constexpr std::size_t kProjectionDepth = 2;

// Everything the program has set, with GL 1.1's initial values.
struct GlState {
    GLenum matrixMode = GL_MODELVIEW;
    std::array<Matrix, kModelviewDepth> modelview{kIdentity};  // [0 .. modelviewTop], the current one last
    std::size_t modelviewTop = 0;
    std::array<Matrix, kProjectionDepth> projection{kIdentity};
    std::size_t projectionTop = 0;

    Vec4 color{1, 1, 1, 1};                       // the current colour
    bool lighting = false;                        // GL_LIGHTING
    bool light0 = false;                          // GL_LIGHT0
    bool colorMaterial = false;                   // GL_COLOR_MATERIAL
    Vec4 lightModelAmbient{0.2f, 0.2f, 0.2f, 1};  // GL_LIGHT_MODEL_AMBIENT
    Vec4 lightPosition{0, 0, 1, 0};               // light 0's, in eye coordinates: from +Z, far away
    Vec4 materialSpecular{0, 0, 0, 1};            // the front material's GL_SPECULAR
    float materialShininess = 0;                  // and its GL_SHININESS

    bool depthTest = false;                     // GL_DEPTH_TEST
    bool cullFace = false;                      // GL_CULL_FACE: back faces
    GLenum frontFace = GL_CCW;                  // the winding of front faces
    Vec4 clearColor{0, 0, 0, 0};                // glClearColor's
    std::array<GLint, 4> viewport{0, 0, 0, 0};  // x, y, width, height in pixels; WebGL's is the canvas's at first
    bool viewportSet = false;
    float pointSize = 1;  // pixels; kept, as GL keeps them, though nothing here draws points or lines
    float lineWidth = 1;  // pixels
};
GlState gl;

// What the WebGL context holds for drawing, made when the first sphere is drawn and again after a lost context.
struct MeshBuffers {
    const SphereMesh* mesh;
    GLuint points;     // ARRAY_BUFFER: the mesh's points
    GLuint triangles;  // ELEMENT_ARRAY_BUFFER: its triangles
};
struct Uniforms {
    GLint radius, modelview, projection, color, lighting, light0, colorMaterial, lightModelAmbient, lightPosition,
        materialSpecular, materialShininess;
};
struct WebGlObjects {
    bool usable = false;  // a context is current and not lost
    GLuint program = 0;
    Uniforms uniforms{};
    std::list<MeshBuffers> meshes;
    const SphereMesh* boundMesh = nullptr;
    // What the uniforms hold now, so that only what has changed is sent.
    bool projectionSent = false;
    bool lightingSent = false;
    Vec4 colorSent{};
    float radiusSent = -1;
};
WebGlObjects webgl;

// The point attribute's place in the program.
constexpr GLuint kUnitPoint = 0;

// One vertex of a sphere, lit as OpenGL 1.1 lights a vertex (its section 2.13, "Colors and Coloring"), with light 0
// as the program leaves it: GL's initial colours for it (black ambient, white diffuse and specular), no
// attenuation, no spotlight, and a viewer far away along +Z (GL_LIGHT_MODEL_LOCAL_VIEWER is off).
constexpr char kVertexShader[] = R"(
attribute vec3 unitPoint;         // a point of the sphere of radius 1, which is also the sphere's normal there
uniform float radius;             // glutSolidSphere's radius
uniform mat4 modelview;           // object to eye coordinates: the top of the modelview stack
uniform mat4 projection;          // eye to clip coordinates: the top of the projection stack
uniform vec4 color;               // the current colour, glColor3f's
uniform bool lighting;            // GL_LIGHTING
uniform bool light0;              // GL_LIGHT0
uniform bool colorMaterial;       // GL_COLOR_MATERIAL, with glColorMaterial's GL_AMBIENT_AND_DIFFUSE
uniform vec4 lightModelAmbient;   // GL_LIGHT_MODEL_AMBIENT
uniform vec4 lightPosition;       // light 0's GL_POSITION, in eye coordinates
uniform vec4 materialSpecular;    // the material's GL_SPECULAR
uniform float materialShininess;  // the material's GL_SHININESS
varying vec4 vertexColor;

void main() {
    // The vertex, as freeglut scales the sphere, to eye coordinates by the modelview matrix and on to clip
    // coordinates by the projection.
    vec4 eye = modelview * vec4(unitPoint * radius, 1.0);
    gl_Position = projection * eye;
    if (!lighting) {
        vertexColor = color;
        return;
    }
    // The normal to eye coordinates by the inverse transpose of the modelview's upper 3 x 3, which for the program's
    // turns and moves is that 3 x 3 itself; with GL_NORMALIZE off it is used as it comes out.
    vec3 normal = (modelview * vec4(unitPoint, 0.0)).xyz;
    // Colour material: the current colour is the material's ambient and diffuse colour; else GL's initial ones.
    vec4 ambient = colorMaterial ? color : vec4(0.2, 0.2, 0.2, 1.0);
    vec4 diffuse = colorMaterial ? color : vec4(0.8, 0.8, 0.8, 1.0);
    // The material's emission (black), and its ambient colour in the light model's ambient light.
    vec3 lit = ambient.rgb * lightModelAmbient.rgb;
    if (light0) {
        // The unit vector from the vertex to a positional light (w not 0), or a directional light's direction.
        vec3 toLight = normalize(lightPosition.w == 0.0 ? lightPosition.xyz
                                                        : lightPosition.xyz / lightPosition.w - eye.xyz / eye.w);
        float facing = dot(normal, toLight);
        // Diffuse: the material's diffuse colour by how squarely the light falls, none from behind.
        lit += diffuse.rgb * max(facing, 0.0);
        // Specular, on the lit side only: the half-way vector between the light and the viewer, raised to the
        // shininess.
        if (facing > 0.0) {
            vec3 halfway = normalize(toLight + vec3(0.0, 0.0, 1.0));
            lit += materialSpecular.rgb * pow(max(dot(normal, halfway), 0.0), materialShininess);
        }
    }
    // Each colour clamped to [0, 1]; alpha is the diffuse colour's.
    vertexColor = vec4(clamp(lit, 0.0, 1.0), diffuse.a);
}
)";

// GL_SMOOTH: every pixel of a triangle takes the colours of its corners, interpolated.
constexpr char kFragmentShader[] = R"(
precision mediump float;
varying vec4 vertexColor;

void main() {
    gl_FragColor = vertexColor;
}
)";

// Says that the program asked for a part of GL that this layer does not do, on the console, as GL would record an
// error for it.
EM_JS(void, reportUnsupported, (const char* call, unsigned value),
      { console.error('The web GL layer does not do ' + UTF8ToString(call) + ' with 0x' + value.toString(16) + '.'); });

Matrix& currentMatrix()
{
    return gl.matrixMode == GL_PROJECTION ? gl.projection[gl.projectionTop] : gl.modelview[gl.modelviewTop];
}

// The current matrix multiplied on the right, as GL multiplies it: m acts on the vertices first.
void multiplyCurrent(const Matrix& m)
{
    currentMatrix() = multiply(currentMatrix(), m);
    if (gl.matrixMode == GL_PROJECTION) {
        webgl.projectionSent = false;
    }
}

// Turns a WebGL capability on or off, in the record and in the context.
void setCapability(bool& flag, GLenum cap, bool on)
{
    flag = on;
    if (webgl.usable) {
        on ? emscripten_glEnable(cap) : emscripten_glDisable(cap);
    }
}

void enable(GLenum cap, bool on)
{
    switch (cap) {
    case GL_DEPTH_TEST:
        if (gl.depthTest != on) {
            setCapability(gl.depthTest, cap, on);
        }
        break;
    case GL_CULL_FACE:
        if (gl.cullFace != on) {
            setCapability(gl.cullFace, cap, on);
        }
        break;
    case GL_LIGHTING:
        gl.lighting = on;
        webgl.lightingSent = false;
        break;
    case GL_LIGHT0:
        gl.light0 = on;
        webgl.lightingSent = false;
        break;
    case GL_COLOR_MATERIAL:
        gl.colorMaterial = on;
        webgl.lightingSent = false;
        break;
    default: reportUnsupported(on ? "glEnable" : "glDisable", cap);
    }
}

GLuint compile(GLenum type, const char* source)
{
    const GLuint shader = emscripten_glCreateShader(type);
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    return shader;
}

// The shader program and the places of its uniforms; false when the context would not make it.
bool makeProgram()
{
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    const GLuint program = emscripten_glCreateProgram();
    emscripten_glAttachShader(program, vertex);
    emscripten_glAttachShader(program, fragment);
    emscripten_glBindAttribLocation(program, kUnitPoint, "unitPoint");
    emscripten_glLinkProgram(program);
    emscripten_glDeleteShader(vertex);
    emscripten_glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    emscripten_glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        reportUnsupported("the lighting shaders, which this WebGL would not link:", 0);
        emscripten_glDeleteProgram(program);
        return false;
    }
    const auto at = [program](const char* name) { return emscripten_glGetUniformLocation(program, name); };
    webgl.uniforms = {at("radius"),        at("modelview"),        at("projection"),       at("color"),
                      at("lighting"),      at("light0"),           at("colorMaterial"),    at("lightModelAmbient"),
                      at("lightPosition"), at("materialSpecular"), at("materialShininess")};
    webgl.program = program;
    emscripten_glUseProgram(program);
    emscripten_glEnableVertexAttribArray(kUnitPoint);
    return true;
}

// The buffers of a mesh, made the first time it is drawn.
const MeshBuffers& buffersOf(const SphereMesh& mesh)
{
    for (const MeshBuffers& buffers : webgl.meshes) {
        if (buffers.mesh == &mesh) {
            return buffers;
        }
    }
    MeshBuffers buffers{&mesh, 0, 0};
    emscripten_glGenBuffers(1, &buffers.points);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffers.points);
    emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.points.size() * sizeof(float)),
                            mesh.points.data(), GL_STATIC_DRAW);
    emscripten_glGenBuffers(1, &buffers.triangles);
    emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.triangles);
    emscripten_glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                            static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(std::uint16_t)),
                            mesh.triangles.data(), GL_STATIC_DRAW);
    webgl.boundMesh = nullptr;
    return webgl.meshes.emplace_back(buffers);
}

// The uniforms that differ from what the program object holds.
void sendUniforms(float radius)
{
    const Uniforms& u = webgl.uniforms;
    emscripten_glUniformMatrix4fv(u.modelview, 1, GL_FALSE, gl.modelview[gl.modelviewTop].data());
    if (!webgl.projectionSent) {
        emscripten_glUniformMatrix4fv(u.projection, 1, GL_FALSE, gl.projection[gl.projectionTop].data());
        webgl.projectionSent = true;
    }
    if (webgl.colorSent != gl.color) {
        emscripten_glUniform4fv(u.color, 1, gl.color.data());
        webgl.colorSent = gl.color;
    }
    if (webgl.radiusSent != radius) {
        emscripten_glUniform1f(u.radius, radius);
        webgl.radiusSent = radius;
    }
    if (!webgl.lightingSent) {
        emscripten_glUniform1i(u.lighting, gl.lighting ? 1 : 0);
        emscripten_glUniform1i(u.light0, gl.light0 ? 1 : 0);
        emscripten_glUniform1i(u.colorMaterial, gl.colorMaterial ? 1 : 0);
        emscripten_glUniform4fv(u.lightModelAmbient, 1, gl.lightModelAmbient.data());
        emscripten_glUniform4fv(u.lightPosition, 1, gl.lightPosition.data());
        emscripten_glUniform4fv(u.materialSpecular, 1, gl.materialSpecular.data());
        emscripten_glUniform1f(u.materialShininess, gl.materialShininess);
        webgl.lightingSent = true;
    }
}

}  // namespace

void contextReady()
{
    webgl = WebGlObjects{};
    webgl.usable = true;
    // WebGL starts from GL's initial state; what the program has changed goes in.
    emscripten_glClearColor(gl.clearColor[0], gl.clearColor[1], gl.clearColor[2], gl.clearColor[3]);
    if (gl.depthTest) {
        emscripten_glEnable(GL_DEPTH_TEST);
    }
    if (gl.cullFace) {
        emscripten_glEnable(GL_CULL_FACE);
    }
    emscripten_glFrontFace(gl.frontFace);
    if (gl.viewportSet) {
        emscripten_glViewport(gl.viewport[0], gl.viewport[1], gl.viewport[2], gl.viewport[3]);
    }
}

void contextLost() { webgl = WebGlObjects{}; }

void drawMesh(const SphereMesh& mesh, float radius)
{
    if (!webgl.usable || mesh.triangles.empty() || (webgl.program == 0 && !makeProgram())) {
        return;
    }
    const MeshBuffers& buffers = buffersOf(mesh);
    if (webgl.boundMesh != &mesh) {
        emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffers.points);
        emscripten_glVertexAttribPointer(kUnitPoint, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.triangles);
        webgl.boundMesh = &mesh;
    }
    sendUniforms(radius);
    emscripten_glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.triangles.size()), GL_UNSIGNED_SHORT, nullptr);
}

extern "C" {

void glClear(GLbitfield mask)
{
    if (webgl.usable) {
        emscripten_glClear(mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
    }
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    gl.clearColor = {red, green, blue, alpha};
    if (webgl.usable) {
        emscripten_glClearColor(red, green, blue, alpha);
    }
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    gl.viewport = {x, y, width, height};
    gl.viewportSet = true;
    if (webgl.usable) {
        emscripten_glViewport(x, y, width, height);
    }
}

void glEnable(GLenum cap) { enable(cap, true); }

void glDisable(GLenum cap) { enable(cap, false); }

void glShadeModel(GLenum mode)
{
    if (mode != GL_SMOOTH) {
        reportUnsupported("glShadeModel", mode);
    }
}

void glFrontFace(GLenum mode)
{
    if (mode != GL_CCW && mode != GL_CW) {
        reportUnsupported("glFrontFace", mode);
        return;
    }
    gl.frontFace = mode;
    if (webgl.usable) {
        emscripten_glFrontFace(mode);
    }
}

void glPolygonMode(GLenum face, GLenum mode)
{
    if (face != GL_FRONT_AND_BACK || mode != GL_FILL) {
        reportUnsupported("glPolygonMode", mode);
    }
}

void glPointSize(GLfloat size) { gl.pointSize = size; }

void glLineWidth(GLfloat width) { gl.lineWidth = width; }

void glMatrixMode(GLenum mode)
{
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION) {
        reportUnsupported("glMatrixMode", mode);
        return;
    }
    gl.matrixMode = mode;
}

void glLoadIdentity()
{
    currentMatrix() = kIdentity;
    if (gl.matrixMode == GL_PROJECTION) {
        webgl.projectionSent = false;
    }
}

// A push past the stack's depth, or a pop of its last matrix, does nothing, as GL does (it reports a stack overflow
// or underflow to glGetError, which the program never asks).
void glPushMatrix()
{
    const bool projection = gl.matrixMode == GL_PROJECTION;
    std::size_t& top = projection ? gl.projectionTop : gl.modelviewTop;
    const std::size_t depth = projection ? kProjectionDepth : kModelviewDepth;
    if (top + 1 < depth) {
        Matrix& pushed = projection ? gl.projection[top + 1] : gl.modelview[top + 1];
        pushed = currentMatrix();
        ++top;
    }
}

void glPopMatrix()
{
    std::size_t& top = gl.matrixMode == GL_PROJECTION ? gl.projectionTop : gl.modelviewTop;
    if (top > 0) {
        --top;
        if (gl.matrixMode == GL_PROJECTION) {
            webgl.projectionSent = false;
        }
    }
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) { multiplyCurrent(rotation(angle, x, y, z)); }

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { multiplyCurrent(translation(x, y, z)); }

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) { gl.color = {red, green, blue, 1}; }

void glLightfv(GLenum light, GLenum pname, const GLfloat* params)
{
    if (light != GL_LIGHT0 || pname != GL_POSITION) {
        reportUnsupported("glLightfv", pname);
        return;
    }
    // The position goes into eye coordinates through the modelview matrix of the moment, and stays there.
    gl.lightPosition = transform(gl.modelview[gl.modelviewTop], {params[0], params[1], params[2], params[3]});
    webgl.lightingSent = false;
}

void glLightModelfv(GLenum pname, const GLfloat* params)
{
    if (pname != GL_LIGHT_MODEL_AMBIENT) {
        reportUnsupported("glLightModelfv", pname);
        return;
    }
    gl.lightModelAmbient = {params[0], params[1], params[2], params[3]};
    webgl.lightingSent = false;
}

// Only the front material is kept: back faces are culled, and with two-sided lighting off GL lights every face with
// the front material anyway.
void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params)
{
    if (face == GL_FRONT_AND_BACK && pname == GL_SPECULAR) {
        gl.materialSpecular = {params[0], params[1], params[2], params[3]};
    } else if (face == GL_FRONT_AND_BACK && pname == GL_SHININESS) {
        gl.materialShininess = params[0];
    } else {
        reportUnsupported("glMaterialfv", pname);
        return;
    }
    webgl.lightingSent = false;
}

void glColorMaterial(GLenum face, GLenum mode)
{
    if (face != GL_FRONT_AND_BACK || mode != GL_AMBIENT_AND_DIFFUSE) {
        reportUnsupported("glColorMaterial", mode);
    }
}

}  // extern "C"

void multiplyCurrentMatrix(const Matrix& m) { multiplyCurrent(m); }
