// A window manager for the capture tool's tests: it places every window it takes in so that it reaches past the
// right edge of the screen, where the X server will not capture it. It announces itself as window managers do, once
// it is ready, and runs until it is ended.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr int kOnScreen = 100;  // pixels of a window's width left on the screen

}  // namespace

int main()
{
    Display* x = XOpenDisplay(nullptr);
    if (x == nullptr) {
        return 1;
    }
    const Window root = DefaultRootWindow(x);
    XSelectInput(x, root, SubstructureRedirectMask);
    const Window check = XCreateSimpleWindow(x, root, 0, 0, 1, 1, 0, 0, 0);
    XChangeProperty(x, root, XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check), 1);
    XSync(x, False);
    const int left = DisplayWidth(x, DefaultScreen(x)) - kOnScreen;
    while (true) {
        XEvent event{};
        XNextEvent(x, &event);
        if (event.type == MapRequest) {
            XMoveWindow(x, event.xmaprequest.window, left, 0);
            XMapWindow(x, event.xmaprequest.window);
        } else if (event.type == ConfigureRequest) {
            const XConfigureRequestEvent& asked = event.xconfigurerequest;
            XWindowChanges changes{};
            changes.x = left;
            changes.y = 0;
            changes.width = asked.width;
            changes.height = asked.height;
            XConfigureWindow(x, asked.window, (asked.value_mask & (CWWidth | CWHeight)) | CWX | CWY, &changes);
        }
        XFlush(x);
    }
}
