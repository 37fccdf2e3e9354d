// Preloaded into the program by the harness's own tests: every buffer swap takes ORRERY_SWAP_DELAY_MS longer, as on a
// slow machine, so that a picture taken before the frame a step asked for shows the state before the step.
#include <GL/glx.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern "C" void glXSwapBuffers(Display* dpy, GLXDrawable drawable)
{
    static const auto next = reinterpret_cast<void (*)(Display*, GLXDrawable)>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    static const int delayMs = [] {
        const char* text = std::getenv("ORRERY_SWAP_DELAY_MS");
        return text != nullptr ? std::atoi(text) : 0;
    }();
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    next(dpy, drawable);
}
