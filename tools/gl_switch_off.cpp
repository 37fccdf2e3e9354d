// Preloaded into the program by the capture tool, for pictures of what a GL capability does: glEnable of each
// capability that ORRERY_GL_OFF lists (GL enum values, comma-separated) does nothing, so that it stays off as GL
// starts it. Never part of the shipped program.
#include <GL/gl.h>
#include <dlfcn.h>

#include <cstdlib>

namespace {

// Whether ORRERY_GL_OFF lists cap.
bool switchedOff(GLenum cap)
{
    const char* list = std::getenv("ORRERY_GL_OFF");
    while (list != nullptr && *list != '\0') {
        char* end = nullptr;
        const unsigned long value = std::strtoul(list, &end, 10);
        if (end == list) {
            return false;
        }
        if (value == cap) {
            return true;
        }
        list = *end == ',' ? end + 1 : end;
    }
    return false;
}

}  // namespace

extern "C" void glEnable(GLenum cap)
{
    static const auto next = reinterpret_cast<void (*)(GLenum)>(dlsym(RTLD_NEXT, "glEnable"));
    if (!switchedOff(cap)) {
        next(cap);
    }
}
