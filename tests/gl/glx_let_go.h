#pragma once

// The thread's current GLX context let go of for the life of this object, so that an EGL context can be current on
// the thread meanwhile, and made current again, on its drawable, at the end.
class GlxLetGo {
public:
    GlxLetGo();
    ~GlxLetGo();
    GlxLetGo(const GlxLetGo&) = delete;
    GlxLetGo& operator=(const GlxLetGo&) = delete;
    GlxLetGo(GlxLetGo&&) = delete;
    GlxLetGo& operator=(GlxLetGo&&) = delete;

private:
    // Xlib's and GLX's types, kept out of the header: their macros (None, Bool) break other headers.
    void* display_;
    unsigned long drawable_;
    void* context_;
};
