#include "renderer.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

std::string rendererOn(const std::string& display)
{
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) {
        return "";
    }
    std::string name;
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 16, None};
    XVisualInfo* visual = glXChooseVisual(x, DefaultScreen(x), attributes);
    GLXContext context = visual != nullptr ? glXCreateContext(x, visual, nullptr, True) : nullptr;
    if (context != nullptr) {
        XSetWindowAttributes set{};
        set.colormap = XCreateColormap(x, RootWindow(x, visual->screen), visual->visual, AllocNone);
        const Window window = XCreateWindow(x, RootWindow(x, visual->screen), 0, 0, 1, 1, 0, visual->depth, InputOutput,
                                            visual->visual, CWColormap, &set);
        if (glXMakeCurrent(x, window, context) == True) {
            const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
            name = text != nullptr ? text : "";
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
    return name;
}
