#include "shell/window_identity.h"

#if ORRERY_HAVE_X11

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <iconv.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Converts code page 949 text to UTF-8; false when the converter is missing or the text does not fit.
bool toUtf8(const char* cp949, char* out, std::size_t outSize)
{
    iconv_t converter = iconv_open("UTF-8", "CP949");
    // iconv_open's documented failure value. NOLINTNEXTLINE(performance-no-int-to-ptr)
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    char* in = const_cast<char*>(cp949);
    std::size_t inLeft = std::strlen(cp949);
    char* next = out;
    std::size_t outLeft = outSize - 1;
    const bool converted = iconv(converter, &in, &inLeft, &next, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    *next = '\0';
    return converted && inLeft == 0;
}

void setUtf8Property(Display* display, Window window, const char* name, const char* text)
{
    XChangeProperty(display, window, XInternAtom(display, name, False), XInternAtom(display, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
}

// Xlib's default handler says this and then calls exit. exit runs the toolkit's exit handler, which talks to GLX
// over the dead connection and, when the loss came in the middle of a GLX call, waits forever for the lock that
// call still holds. The program holds nothing that needs cleaning up, so it ends here without running exit handlers.
int endOnLostServer(Display* display)
{
    const int error = errno;
    // A server that went away leaves a broken pipe, or a socket with nothing left to read.
    bool closedByServer = error == EPIPE;
    int pending = 0;
    if (error == EAGAIN && ioctl(ConnectionNumber(display), FIONREAD, &pending) >= 0 && pending <= 0) {
        closedByServer = true;
    }
    if (closedByServer) {
        std::fprintf(stderr, "X connection to %s broken (explicit kill or server shutdown).\r\n",
                     DisplayString(display));
    } else {
        std::fprintf(stderr, "XIO:  fatal IO error %d (%s) on X server \"%s\"\r\n", error, std::strerror(error),
                     DisplayString(display));
        std::fprintf(stderr, "      after %lu requests (%lu known processed) with %d events remaining.\r\n",
                     NextRequest(display) - 1, LastKnownRequestProcessed(display), QLength(display));
    }
    _exit(1);
}

}  // namespace

void endAtOnceWhenServerLost() { XSetIOErrorHandler(endOnLostServer); }

void nameWindow(const char* titleCp949)
{
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == None) {
        return;
    }

    XClassHint classHint{const_cast<char*>(kWindowInstance), const_cast<char*>(kWindowClass)};
    XSetClassHint(display, window, &classHint);

    // The toolkit wrote the title as Latin-1, which turns these bytes into mojibake; say it again in UTF-8.
    char utf8[64];
    if (toUtf8(titleCp949, utf8, sizeof utf8)) {
        setUtf8Property(display, window, "_NET_WM_NAME", utf8);
        setUtf8Property(display, window, "_NET_WM_ICON_NAME", utf8);
        char* list[] = {utf8};
        XTextProperty text{};
        if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &text) >= Success) {
            XSetWMName(display, window, &text);
            XSetWMIconName(display, window, &text);
            XFree(text.value);
        }
    }
    XFlush(display);
}

#else

// Without X11 the toolkit's own title stands, and the toolkit's own handling of a lost window system.
void endAtOnceWhenServerLost() {}
void nameWindow(const char*) {}

#endif
