/*
 * Colours points by running the shaders off screen: runShaders opens a SurfacelessGles, attaches a
 * one-pixel texture to a framebuffer, links the program, then uploads, draws and reads back once
 * per point. Every GL call here needs that context current, so the object is made first and lives
 * until runShaders returns. Failures travel as text, an empty string meaning none so far.
 */
#include "shader_points.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

// Mesa's EGL display of no window system, with an OpenGL ES 2 context on it made current, and let go of at the end.
class SurfacelessGles {
public:
    SurfacelessGles()
    {
        const auto platformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (platformDisplay == nullptr) {
            failure_ = "EGL has no eglGetPlatformDisplayEXT";
            return;
        }
        display_ = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY || eglInitialize(display_, nullptr, nullptr) != EGL_TRUE) {
            failure_ = "EGL has no surfaceless display (Mesa's EGL_MESA_platform_surfaceless)";
            // Reset so that the destructor leaves alone a display that never initialised.
            display_ = EGL_NO_DISPLAY;
            return;
        }
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        // No config is needed, since no EGL surface is ever drawn to; the framebuffer object takes
        // the drawing. If only making the context current fails, context_ stays set and the
        // destructor still destroys it.
        context_ = eglCreateContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (context_ == EGL_NO_CONTEXT ||
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) != EGL_TRUE) {
            failure_ = "EGL would not make an OpenGL ES 2 context current without a surface (EGL error " +
                       std::to_string(eglGetError()) + ")";
        }
    }

    ~SurfacelessGles()
    {
        if (display_ != EGL_NO_DISPLAY) {
            // Released first, because EGL puts off destroying a context while it is current on a
            // thread.
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (context_ != EGL_NO_CONTEXT) {
                eglDestroyContext(display_, context_);
            }
            eglTerminate(display_);
        }
    }

    SurfacelessGles(const SurfacelessGles&) = delete;
    SurfacelessGles& operator=(const SurfacelessGles&) = delete;
    SurfacelessGles(SurfacelessGles&&) = delete;
    SurfacelessGles& operator=(SurfacelessGles&&) = delete;

    const std::string& failure() const { return failure_; }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    std::string failure_;
};

// A shader's or the program's info log.
std::string infoLog(GLuint object, bool program)
{
    // Zero-filled, so the text ends properly even if GL writes nothing; a longer log is cut to
    // 4095 characters.
    std::vector<char> log(4096, '\0');
    program ? glGetProgramInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data())
            : glGetShaderInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

GLuint compile(GLenum type, const char* source, std::string& failure)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    // Only the first failure is kept. The shader is returned even so, and link goes on with it,
    // but the link error that follows does not replace the compile message.
    if (compiled != GL_TRUE && failure.empty()) {
        failure = "a shader would not compile: " + infoLog(shader, false);
    }
    return shader;
}

// The program, as the web layer makes it: its attribute in the same place.
GLuint link(std::string& failure)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kVertexShader, failure));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragmentShader, failure));
    // Takes effect only at the next link, so it must come before glLinkProgram; runShaders sets
    // attribute 0 by number.
    glBindAttribLocation(program, 0, kPointAttribute);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE && failure.empty()) {
        failure = "the shaders would not link: " + infoLog(program, true);
    }
    return program;
}

// The overloads let one generic lambda in runShaders pick the right GL call from each member's
// type.
void upload(GLint location, float value) { glUniform1f(location, value); }
void upload(GLint location, bool value) { glUniform1i(location, value ? 1 : 0); }
void upload(GLint location, const Vec4& value) { glUniform4fv(location, 1, value.data()); }
void upload(GLint location, const Matrix3& m) { glUniformMatrix3fv(location, 1, GL_FALSE, m.data()); }
void upload(GLint location, const Matrix& m) { glUniformMatrix4fv(location, 1, GL_FALSE, m.data()); }

}  // namespace

ShaderColors runShaders(const std::vector<ShaderPoint>& points)
{
    ShaderColors result;
    // Destroyed on every return below, taking the texture, framebuffer and program with it.
    const SurfacelessGles gles;
    if (!gles.failure().empty()) {
        result.failure = gles.failure();
        result.unavailable = true;
        return result;
    }
    // One pixel of 8-bit RGBA, as a page's canvas holds it.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        result.failure = "OpenGL ES would not draw into a one-pixel RGBA texture";
        return result;
    }
    // The middle of the view, 0 in normalised coordinates, lands at (0 + 1) / 2 * 1 = 0.5, the
    // centre of the only pixel.
    glViewport(0, 0, 1, 1);
    const GLuint program = link(result.failure);
    if (!result.failure.empty()) {
        return result;
    }
    glUseProgram(program);
    // Filled in forEachUniform's order, which the upload below walks again with its own index. A
    // uniform the linker dropped gets -1, which glUniform calls ignore.
    std::vector<GLint> locations;
    forEachUniform(
        [&](const char* name, auto /*member*/) { locations.push_back(glGetUniformLocation(program, name)); });
    for (const ShaderPoint& point : points) {
        std::size_t at = 0;
        forEachUniform([&](const char* /*name*/, auto member) { upload(locations[at++], point.inputs.*member); });
        // No vertex array is enabled for attribute 0, so the draw takes this constant value for
        // its single vertex.
        glVertexAttrib3f(0, point.unitPoint[0], point.unitPoint[1], point.unitPoint[2]);
        // Without the clear, a point that drew nothing would read back the previous point's
        // colour; with it, it reads 0, 0, 0, 0.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // The shader writes no gl_PointSize, which OpenGL ES leaves undefined for points; llvmpipe draws them one
        // pixel across, which is all the one-pixel framebuffer needs.
        glDrawArrays(GL_POINTS, 0, 1);
        std::array<unsigned char, 4> pixel{};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        result.colors.push_back({pixel[0], pixel[1], pixel[2], pixel[3]});
    }
    // GL holds an error until it is asked for, so one check after the loop also covers the setup;
    // the colours already read stay in the result.
    if (glGetError() != GL_NO_ERROR) {
        result.failure = "OpenGL ES recorded an error while drawing the points";
    }
    return result;
}
