// Preloaded into the program by the test of a server lost during start-up: shuts down the X connection's socket
// just before the first context is made current, which is where a lost server once left the program hanging.
#include <GL/glx.h>
#include <dlfcn.h>
#include <sys/socket.h>

namespace {

bool cut = false;

void cutOnce(Display* display)
{
    if (!cut) {
        cut = true;
        shutdown(ConnectionNumber(display), SHUT_RDWR);
    }
}

template <typename Function>
Function real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" Bool glXMakeContextCurrent(Display* dpy, GLXDrawable draw, GLXDrawable read, GLXContext ctx)
{
    cutOnce(dpy);
    static const auto next = real<Bool (*)(Display*, GLXDrawable, GLXDrawable, GLXContext)>("glXMakeContextCurrent");
    return next(dpy, draw, read, ctx);
}

extern "C" Bool glXMakeCurrent(Display* dpy, GLXDrawable drawable, GLXContext ctx)
{
    cutOnce(dpy);
    static const auto next = real<Bool (*)(Display*, GLXDrawable, GLXContext)>("glXMakeCurrent");
    return next(dpy, drawable, ctx);
}
