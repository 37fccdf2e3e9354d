// The window system of Linux and the BSDs: X11.
#include "shell/window_system.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <iconv.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "shell/window.h"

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

// The window's icon at 16, 32, 48, 64 and 128 pixels, in _NET_WM_ICON's layout; Xlib takes 32-bit items as longs.
constexpr unsigned long kIcon[] = {
#include "shell/window_icon_pixels.inc"
};

bool isTopLevel(Display* display, Window window)
{
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
        return false;
    }
    if (children != nullptr) {
        XFree(children);
    }
    return parent == root;
}

// The class by which desktops tie the window to its launcher, the title in the forms they read, and the icon.
void giveIdentity(Display* display, Window window)
{
    XClassHint classHint{const_cast<char*>(kWindowInstance), const_cast<char*>(kWindowClass)};
    XSetClassHint(display, window, &classHint);

    // The toolkit wrote the title as Latin-1, which turns these bytes into mojibake; say it again in UTF-8.
    char utf8[64];
    if (toUtf8(kWindowTitle, utf8, sizeof utf8)) {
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
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kIcon), static_cast<int>(std::size(kIcon)));
}

// Xlib's own XMapWindow, which this file's stands in front of; looked up once. Without it (an Xlib linked in
// statically, say) no window could be shown, so the program says so and ends.
int mapWindow(Display* display, Window window)
{
    using MapWindow = int (*)(Display*, Window);
    static const auto next = reinterpret_cast<MapWindow>(dlsym(RTLD_NEXT, "XMapWindow"));
    if (next == nullptr) {
        std::fprintf(stderr, "orrery: cannot find Xlib's XMapWindow to show the window: %s\n", dlerror());
        _exit(1);
    }
    return next(display, window);
}

}  // namespace

void endAtOnceWhenServerLost() { XSetIOErrorHandler(endOnLostServer); }

void nameWindow() {}

// The toolkit creates and maps its window inside glutCreateWindow, and the window takes its identity here, on its way
// to the map. A window manager reads WM_CLASS only while the window is withdrawn, that is before the map; the title
// and the icon given here too spare the first frame a Latin-1 title and a generic icon. The executable exports this
// function (with default visibility, whatever the build's default), so the toolkit's own call to Xlib's comes here
// first.
extern "C" __attribute__((visibility("default"))) int XMapWindow(Display* display, Window window)
{
    static bool named = false;
    if (!named && isTopLevel(display, window)) {
        named = true;
        giveIdentity(display, window);
    }
    return mapWindow(display, window);
}
