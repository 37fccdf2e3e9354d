// Preloaded into the program under test: records in the memory it shares with the harness (activity.h) every key
// press the program reads, every frame it shows, and each time it goes back to waiting for events. The harness
// knows from these exactly when the program has drawn what a step asked for.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>

#include "activity.h"

namespace {

Activity* shared()
{
    static Activity* const activity = []() -> Activity* {
        const char* variable = std::getenv(kActivityFdVariable);
        if (variable == nullptr) {
            return nullptr;
        }
        const int fd = std::atoi(variable);
        struct stat shared {};
        if (fstat(fd, &shared) != 0 || shared.st_size < static_cast<off_t>(sizeof(Activity))) {
            return nullptr;
        }
        // The harness constructed the record in this memory before it started the program.
        void* memory = mmap(nullptr, sizeof(Activity), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        return memory == MAP_FAILED ? nullptr : static_cast<Activity*>(memory);
    }();
    return activity;
}

template <typename Function>
Function real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int XNextEvent(Display* display, XEvent* event)
{
    static const auto next = real<int (*)(Display*, XEvent*)>("XNextEvent");
    const int result = next(display, event);
    if (Activity* a = shared(); a != nullptr && event->type == KeyPress) {
        a->keysRead.fetch_add(1);
    }
    return result;
}

extern "C" void glXSwapBuffers(Display* dpy, GLXDrawable drawable)
{
    static const auto next = real<void (*)(Display*, GLXDrawable)>("glXSwapBuffers");
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    next(dpy, drawable);
    // Once the server has the picture, whatever the harness captures from now on is this frame or a later one.
    XSync(dpy, False);
    Activity* a = shared();
    if (a == nullptr) {
        return;
    }
    // The program swaps on its main thread alone, the one writer the record has.
    publishFrame(*a, {a->frames.load() + 1, a->keysRead.load(), viewport[2], viewport[3], monotonicNs()});
}

// The toolkit waits for the next event in select once it has read every event and drawn every frame asked for.
// The C library's names for the parameters are reserved ones. NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int select(int count, fd_set* read, fd_set* write, fd_set* error, timeval* timeout)
{
    static const auto next = real<int (*)(int, fd_set*, fd_set*, fd_set*, timeval*)>("select");
    if (Activity* a = shared(); a != nullptr && syscall(SYS_gettid) == getpid()) {
        a->lastWait.store(packWait(a->frames.load(), a->keysRead.load()));
    }
    return next(count, read, write, error, timeout);
}
