// Preloaded into the program by tests that count frames: every buffer swap, that is every frame shown, bumps a
// counter that is written as text to the file named by ORRERY_FRAME_COUNT_FILE, with the CLOCK_MONOTONIC time of
// the swap in nanoseconds.
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using SwapBuffers = void (*)(Display*, GLXDrawable);

long frames = 0;

int countFile()
{
    static const int fd = [] {
        const char* path = std::getenv("ORRERY_FRAME_COUNT_FILE");
        return path != nullptr ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
    }();
    return fd;
}

}  // namespace

extern "C" void glXSwapBuffers(Display* dpy, GLXDrawable drawable)
{
    static const auto real = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    real(dpy, drawable);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%ld %020lld\n", ++frames,
                                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    if (countFile() >= 0 && length > 0) {
        // The count only grows and the time has a fixed width, so each write covers the one before. A failed write
        // loses one count, which the test then sees.
        [[maybe_unused]] const ssize_t written = pwrite(countFile(), text, static_cast<std::size_t>(length), 0);
    }
}
