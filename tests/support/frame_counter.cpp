// Preloaded into the program by tests that count frames: every buffer swap, that is every frame shown, bumps a
// counter that is written as text to the file named by ORRERY_FRAME_COUNT_FILE.
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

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

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static const auto real = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    real(display, drawable);
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%ld\n", ++frames);
    if (countFile() >= 0 && length > 0) {
        // The count only grows, so each write covers the one before.
        (void)!pwrite(countFile(), text, static_cast<std::size_t>(length), 0);
    }
}
