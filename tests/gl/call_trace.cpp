/*
 * Defines GL, GLU and GLUT functions under the libraries' own names, so that calls to them land
 * here first, leave a line in a shared trace and then go on to the real function. Most go through
 * forward, which records at depth zero and raises a depth counter while the library runs; calls
 * the library makes meanwhile are handed on without a line. A glDrawElements at such a depth is
 * kept as an inner draw instead, tied to the latest line. The lines, draws and recording flag are
 * shared by the whole process, so a test calls startTrace, makes its calls, then reads the results
 * through stopTrace and innerDraws.
 */
#include "call_trace.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>

#include "controls/keyboard.h"
#include "scene/frame.h"
#include "shell/reshape.h"

namespace {

// While this is false the calls still reach the real library; they just leave no line and no inner
// draw.
bool recording = false;
int insideLibrary = 0;  // depth of recorded calls under way; the library's own inner calls are not recorded
std::vector<std::string> lines;
std::vector<InnerDraw> draws;

// The library's own function behind the stand-in Stand, which has its type; looked up once.
template <auto Stand>
auto real(const char* name)
{
    // RTLD_NEXT looks past this executable, where a plain lookup of the name would find the
    // function defined here and call it without end. Each Stand is its own instantiation with its
    // own static, so name matters only on the first call.
    static const auto next = reinterpret_cast<decltype(Stand)>(dlsym(RTLD_NEXT, name));
    return next;
}

void record(const std::string& line)
{
    if (recording && insideLibrary == 0) {
        lines.push_back(line);
    }
}

// Records the call, then runs the real one with recording held off.
template <auto Stand, typename... Args>
void forward(const char* name, const std::string& line, Args... args)
{
    // Must come before the depth is raised, or record would drop the line. It also makes this call
    // the last line while the real one runs, which innerDraw relies on.
    record(line);
    // A counter, not a flag, because forwarded calls nest: a draw inside glutSolidSphere takes the
    // depth from 1 to 2 and back to 1, so the next draw still counts as the library's.
    ++insideLibrary;
    // The result is dropped, so functions that return a value call real themselves.
    real<Stand>(name)(args...);
    --insideLibrary;
}

// A callback's installation as the trace records it: the program's own callback by its name, or another, or none.
template <typename Callback>
std::string callbackLine(const char* function, Callback callback, Callback programs, const char* programsName)
{
    // Callbacks are compared by address, so a wrapper around the program's own function reads as
    // "other".
    const char* name = callback == programs ? programsName : callback == nullptr ? "null" : "other";
    return std::string(function) + "(" + name + ")";
}

// Writes two enums in decimal, then count values from v, which must hold at least that many. A
// light position gives "glLightfv(16384, 4611, 0, 1, 0, 1)".
std::string floats4(const char* name, GLenum a, GLenum b, const GLfloat* v, int count)
{
    std::string line = std::string(name) + "(" + std::to_string(a) + ", " + std::to_string(b);
    for (int i = 0; i < count; ++i) {
        char value[32];
        // %g keeps six significant digits, so 0.3f reads as 0.3 and not as its longer exact value.
        std::snprintf(value, sizeof value, ", %g", static_cast<double>(v[i]));
        line += value;
    }
    return line + ")";
}

// The draw of count indices that a library makes inside the call recorded last.
InnerDraw innerDraw(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    // With no line recorded, size() - 1 would wrap round to a huge index, so 0 is used.
    InnerDraw draw{lines.empty() ? 0 : lines.size() - 1, mode, count, 0, 0};
    // Only 16-bit indices in readable memory are examined; other draws keep their count, with
    // vertices and triangles left at 0.
    if (type != GL_UNSIGNED_SHORT || indices == nullptr) {
        return draw;
    }
    const auto* index = static_cast<const GLushort*>(indices);
    for (GLsizei i = 0; i < count; ++i) {
        draw.vertices = std::max(draw.vertices, index[i] + 1);
        // Tells whether index i completes a triangle: in a strip each one from the third on does,
        // in separate triangles i = 2, 5, 8 and so on. Other modes count none. It also keeps i - 1
        // and i - 2 within the array below.
        const bool triangle = mode == GL_TRIANGLE_STRIP ? i >= 2 : mode == GL_TRIANGLES && i % 3 == 2;
        // Repeated points make triangles without area, which are skipped. The strip 0, 1, 2, 2, 3,
        // 4 counts 2: (0, 1, 2) and (2, 3, 4), but neither (1, 2, 2) nor (2, 2, 3).
        if (triangle && index[i] != index[i - 1] && index[i] != index[i - 2] && index[i - 1] != index[i - 2]) {
            ++draw.triangles;
        }
    }
    return draw;
}

}  // namespace

void startTrace()
{
    lines.clear();
    // Cleared together with lines, because each draw holds an index into them.
    draws.clear();
    recording = true;
}

std::vector<std::string> stopTrace()
{
    recording = false;
    // Returns a copy; lines and draws both stay until the next startTrace, so innerDraws can still
    // be asked afterwards.
    return lines;
}

std::vector<InnerDraw> innerDraws() { return draws; }

std::string tracedLine(const char* name, std::initializer_list<double> args)
{
    std::string line = std::string(name) + "(";
    bool first = true;
    for (const double a : args) {
        char value[32];
        // The separator goes before every argument but the first, so a call without arguments ends
        // up as "glFlush()". Values pass as double, and six digits show enums such as 16640 in
        // full.
        std::snprintf(value, sizeof value, "%s%g", first ? "" : ", ", a);
        line += value;
        first = false;
    }
    return line + ")";
}

// The calls, each recorded and handed on: those the program makes, and those it must never make (matrix loads,
// scaling, other colour and state calls, flushes, error queries, the other callbacks), so that the trace shows one
// if it is made.
void glMatrixMode(GLenum m) { forward<glMatrixMode>("glMatrixMode", traced("glMatrixMode", double(m)), m); }
void glLoadIdentity() { forward<glLoadIdentity>("glLoadIdentity", traced("glLoadIdentity")); }
void glPushMatrix() { forward<glPushMatrix>("glPushMatrix", traced("glPushMatrix")); }
void glPopMatrix() { forward<glPopMatrix>("glPopMatrix", traced("glPopMatrix")); }
// The matrix entries are left out, so two loads of different matrices give the same line.
void glLoadMatrixf(const GLfloat* m) { forward<glLoadMatrixf>("glLoadMatrixf", "glLoadMatrixf", m); }
void glMultMatrixf(const GLfloat* m) { forward<glMultMatrixf>("glMultMatrixf", "glMultMatrixf", m); }
void glRotatef(GLfloat a, GLfloat x, GLfloat y, GLfloat z)
{
    forward<glRotatef>("glRotatef", traced("glRotatef", a, x, y, z), a, x, y, z);
}
void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    forward<glTranslatef>("glTranslatef", traced("glTranslatef", x, y, z), x, y, z);
}
void glScalef(GLfloat x, GLfloat y, GLfloat z) { forward<glScalef>("glScalef", traced("glScalef", x, y, z), x, y, z); }
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h)
{
    forward<glViewport>("glViewport", traced("glViewport", double(x), double(y), double(w), double(h)), x, y, w, h);
}
void glClear(GLbitfield mask) { forward<glClear>("glClear", traced("glClear", double(mask)), mask); }
void glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    forward<glClearColor>("glClearColor", traced("glClearColor", r, g, b, a), r, g, b, a);
}
void glColor3f(GLfloat r, GLfloat g, GLfloat b)
{
    forward<glColor3f>("glColor3f", traced("glColor3f", r, g, b), r, g, b);
}
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    forward<glColor4f>("glColor4f", traced("glColor4f", r, g, b, a), r, g, b, a);
}
void glEnable(GLenum cap) { forward<glEnable>("glEnable", traced("glEnable", double(cap)), cap); }
void glDisable(GLenum cap) { forward<glDisable>("glDisable", traced("glDisable", double(cap)), cap); }
void glShadeModel(GLenum m) { forward<glShadeModel>("glShadeModel", traced("glShadeModel", double(m)), m); }
void glFrontFace(GLenum m) { forward<glFrontFace>("glFrontFace", traced("glFrontFace", double(m)), m); }
void glCullFace(GLenum m) { forward<glCullFace>("glCullFace", traced("glCullFace", double(m)), m); }
void glDepthFunc(GLenum f) { forward<glDepthFunc>("glDepthFunc", traced("glDepthFunc", double(f)), f); }
void glPolygonMode(GLenum face, GLenum mode)
{
    forward<glPolygonMode>("glPolygonMode", traced("glPolygonMode", double(face), double(mode)), face, mode);
}
void glPointSize(GLfloat s) { forward<glPointSize>("glPointSize", traced("glPointSize", s), s); }
void glLineWidth(GLfloat w) { forward<glLineWidth>("glLineWidth", traced("glLineWidth", w), w); }
void glLightfv(GLenum light, GLenum name, const GLfloat* v)
{
    forward<glLightfv>("glLightfv", floats4("glLightfv", light, name, v, 4), light, name, v);
}
void glLightModelfv(GLenum name, const GLfloat* v)
{
    std::string line = floats4("glLightModelfv", name, 0, v, 4);
    // floats4 writes two enums but this call has one, so the 0 passed as the second is cut out
    // again. The first ", 0," is that filler even when the first value is 0 too; replacing three
    // characters keeps the comma after it: "(2899, 0, 0.3, ..." becomes "(2899, 0.3, ...".
    line.replace(line.find(", 0,"), 3, "");
    forward<glLightModelfv>("glLightModelfv", line, name, v);
}
void glMaterialfv(GLenum face, GLenum name, const GLfloat* v)
{
    // Shininess is a single float, so reading four would run past the caller's value; the other
    // parameters are read as four.
    forward<glMaterialfv>("glMaterialfv", floats4("glMaterialfv", face, name, v, name == GL_SHININESS ? 1 : 4), face,
                          name, v);
}
void glColorMaterial(GLenum face, GLenum mode)
{
    forward<glColorMaterial>("glColorMaterial", traced("glColorMaterial", double(face), double(mode)), face, mode);
}
// Recorded as a line when the program draws, and as an inner draw when a library does.
void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    // Tested outside forward, so a depth above zero means another call is under way. record then
    // drops the line at that same depth, and a draw lands in one list, not both.
    if (recording && insideLibrary > 0) {
        draws.push_back(innerDraw(mode, count, type, indices));
    }
    // The indices pointer is not in the line, since an address may differ from run to run.
    forward<glDrawElements>("glDrawElements", traced("glDrawElements", double(mode), double(count), double(type)), mode,
                            count, type, indices);
}
void glFlush() { forward<glFlush>("glFlush", traced("glFlush")); }
void glFinish() { forward<glFinish>("glFinish", traced("glFinish")); }
GLenum glGetError()
{
    // Recorded by hand because the caller needs the result.
    record(traced("glGetError"));
    return real<glGetError>("glGetError")();
}
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    forward<gluPerspective>("gluPerspective", traced("gluPerspective", fovy, aspect, zNear, zFar), fovy, aspect, zNear,
                            zFar);
}
void gluLookAt(GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy, GLdouble cz, GLdouble ux, GLdouble uy,
               GLdouble uz)
{
    forward<gluLookAt>("gluLookAt", traced("gluLookAt", ex, ey, ez, cx, cy, cz, ux, uy, uz), ex, ey, ez, cx, cy, cz, ux,
                       uy, uz);
}
void glutSolidSphere(double radius, GLint slices, GLint stacks)
{
    forward<glutSolidSphere>("glutSolidSphere", traced("glutSolidSphere", radius, double(slices), double(stacks)),
                             radius, slices, stacks);
}
void glutSwapBuffers() { forward<glutSwapBuffers>("glutSwapBuffers", traced("glutSwapBuffers")); }

// Start-up: the window and the callbacks.
void glutInitDisplayMode(unsigned int mode)
{
    forward<glutInitDisplayMode>("glutInitDisplayMode", traced("glutInitDisplayMode", double(mode)), mode);
}
void glutInitWindowSize(int w, int h)
{
    forward<glutInitWindowSize>("glutInitWindowSize", traced("glutInitWindowSize", double(w), double(h)), w, h);
}
void glutInitWindowPosition(int x, int y)
{
    forward<glutInitWindowPosition>("glutInitWindowPosition", traced("glutInitWindowPosition", double(x), double(y)), x,
                                    y);
}
int glutCreateWindow(const char* title)
{
    std::string line = "glutCreateWindow(";
    // The title is written as two hex digits a byte, so the line stays plain ASCII whatever the
    // encoding: "Sun" becomes 53756E. Reading the bytes as unsigned keeps those above 7F from
    // being sign-extended to more than two digits. The title must not be null.
    for (const auto* c = reinterpret_cast<const unsigned char*>(title); *c != 0; ++c) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", *c);
        line += hex;
    }
    record(line + ")");
    // Does what forward does, but keeps the window number to return it.
    ++insideLibrary;
    const int window = real<glutCreateWindow>("glutCreateWindow")(title);
    --insideLibrary;
    return window;
}
void glutDisplayFunc(void (*callback)())
{
    forward<glutDisplayFunc>("glutDisplayFunc", callbackLine("glutDisplayFunc", callback, &display, "display"),
                             callback);
}
void glutReshapeFunc(void (*callback)(int, int))
{
    forward<glutReshapeFunc>("glutReshapeFunc", callbackLine("glutReshapeFunc", callback, &reshape, "reshape"),
                             callback);
}
void glutKeyboardFunc(void (*callback)(unsigned char, int, int))
{
    forward<glutKeyboardFunc>("glutKeyboardFunc", callbackLine("glutKeyboardFunc", callback, &keyboard, "keyboard"),
                              callback);
}
// Here and in the three functions below only the name is recorded, so installing a callback and
// removing it with null read the same.
void glutIdleFunc(void (*callback)()) { forward<glutIdleFunc>("glutIdleFunc", "glutIdleFunc", callback); }
void glutSpecialFunc(void (*callback)(int, int, int))
{
    forward<glutSpecialFunc>("glutSpecialFunc", "glutSpecialFunc", callback);
}
void glutMouseFunc(void (*callback)(int, int, int, int))
{
    forward<glutMouseFunc>("glutMouseFunc", "glutMouseFunc", callback);
}
void glutTimerFunc(unsigned int time, void (*callback)(int), int value)
{
    forward<glutTimerFunc>("glutTimerFunc", "glutTimerFunc", time, callback, value);
}
