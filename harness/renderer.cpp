/*
 * Asks the OpenGL driver of an X display about itself. Such questions need a current context, so a
 * shared helper opens its own connection, builds a tiny window and context, runs the caller's
 * question, and takes everything down again before returning.
 */
#include "renderer.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace {

// Makes a GL context current on a window of the display, as a program would, and calls ask in it; false when no
// context can be made.
template <typename Ask>
bool askRenderer(const std::string& display, Ask ask)
{
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) {
        return false;
    }
    bool asked = false;
    // Asks for an RGBA visual with two buffers and at least 16 bits of depth; None ends the list.
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 16, None};
    XVisualInfo* visual = glXChooseVisual(x, DefaultScreen(x), attributes);
    GLXContext context = visual != nullptr ? glXCreateContext(x, visual, nullptr, True) : nullptr;
    if (context != nullptr) {
        XSetWindowAttributes set{};
        // A window whose visual differs from its parent's needs a colormap made for that visual,
        // or X refuses to create it.
        set.colormap = XCreateColormap(x, RootWindow(x, visual->screen), visual->visual, AllocNone);
        const Window window = XCreateWindow(x, RootWindow(x, visual->screen), 0, 0, 1, 1, 0, visual->depth, InputOutput,
                                            visual->visual, CWColormap, &set);
        if (glXMakeCurrent(x, window, context) == True) {
            ask();
            asked = true;
            // Lets go of the context first, as one that is still current is not destroyed until
            // released.
            glXMakeCurrent(x, None, nullptr);
        }
        glXDestroyContext(x, context);
        XDestroyWindow(x, window);
        XFreeColormap(x, set.colormap);
    }
    if (visual != nullptr) {
        XFree(visual);
    }
    XCloseDisplay(x);
    return asked;
}

}  // namespace

std::string rendererOn(const std::string& display)
{
    std::string name;
    askRenderer(display, [&name] {
        const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        // Copied while the context is current, since the text belongs to GL.
        name = text != nullptr ? text : "";
    });
    return name;
}

bool largestViewportOn(const std::string& display, int& width, int& height)
{
    GLint dims[2] = {};
    if (!askRenderer(display, [&dims] { glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims); })) {
        // On failure width and height keep the caller's values.
        return false;
    }
    width = dims[0];
    height = dims[1];
    return true;
}
