// Linked into every executable of the sanitized build: the sanitizers' settings, built in so that a test behaves
// the same whether a preset, a plain ctest or a person starts it. The sanitizers' runtime and the libraries look
// these up in the executable, so they stay visible however the executable's own code is built.

// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): an attribute, which no constant can carry
#define ORRERY_EXPORTED __attribute__((visibility("default")))

extern "C" {

// The frame counter is preloaded ahead of the sanitizer runtime, which must not take that for a broken link order.
ORRERY_EXPORTED const char* __asan_default_options()
{
    return "verify_asan_link_order=0:detect_leaks=1:detect_stack_use_after_return=1";
}

ORRERY_EXPORTED const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

ORRERY_EXPORTED const char* __lsan_default_options() { return "print_suppressions=0"; }

// Leaks that live inside libraries the program cannot free; none of the program's own code is suppressed.
ORRERY_EXPORTED const char* __lsan_default_suppressions()
{
    return
        // Mesa's DRI software rasteriser keeps its screen, context and buffers until the process ends.
        "leak:swrast_dri.so\n"
        // Mesa's GLX client keeps the display's GLX state, which nothing tears down before exit.
        "leak:libGLX_mesa.so\n"
        // freeglut keeps its window, display and structure lists; exit does not free them.
        "leak:libglut.so\n"
        // Xlib keeps the connection's buffers and extension records for the life of the process.
        "leak:libX11.so\n";
}

// Keeps every shared object loaded to the end of the process: the driver unloads itself at exit, and the leak
// report would then show its frames as "<unknown module>", which no suppression above can match.
ORRERY_EXPORTED int dlclose(void* /*handle*/) { return 0; }
}
