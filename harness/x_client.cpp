#include "x_client.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollInterval = std::chrono::milliseconds(20);

bool hasInstance(Display* display, Window window, const char* instance)
{
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint) == 0) {
        return false;
    }
    const bool matches = hint.res_name != nullptr && std::strcmp(hint.res_name, instance) == 0;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return matches;
}

bool viewable(Display* display, Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// One 8-bit channel of a TrueColor pixel.
std::uint8_t channel(unsigned long pixel, unsigned long mask)
{
    return static_cast<std::uint8_t>((pixel & mask) >> __builtin_ctzl(mask));
}

bool samePixels(const Image& a, const Image& b)
{
    const PictureDifference difference = comparePictures(a, b);
    return difference.sameSize && difference.beyond == 0;
}

// Other clients' windows may go away while the tree is read; that is no error of the test's, so their BadWindow
// errors are dropped during the search, and every other error goes to the handler that stands outside it.
XErrorHandler errorHandlerOutsideSearch = nullptr;

int dropVanishedWindows(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow || errorHandlerOutsideSearch == nullptr) {
        return 0;
    }
    return errorHandlerOutsideSearch(display, error);
}

// The first viewable window below top, depth first, whose instance is instance; with no instance, the first
// viewable child of top.
Window findBelow(Display* display, Window top, const char* instance)
{
    std::vector<Window> pending;  // still to look at, the next at the back
    const auto pushChildren = [&](Window parent) {
        Window root = 0;
        Window up = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, parent, &root, &up, &children, &count) != 0) {
            for (unsigned int i = count; i > 0; --i) {
                pending.push_back(children[i - 1]);
            }
            XFree(children);
        }
    };
    pushChildren(top);
    while (!pending.empty()) {
        const Window window = pending.back();
        pending.pop_back();
        if ((instance == nullptr || hasInstance(display, window, instance)) && viewable(display, window)) {
            return window;
        }
        if (instance != nullptr) {
            // Under a window manager the window sits inside the manager's frame.
            pushChildren(window);
        }
    }
    return None;
}

}  // namespace

Display* openDisplay(const std::string& name) { return XOpenDisplay(name.c_str()); }

Window findWindow(Display* display, const char* instance, double timeoutSeconds)
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    do {
        XSync(display, False);
        errorHandlerOutsideSearch = XSetErrorHandler(dropVanishedWindows);
        const Window found = findBelow(display, DefaultRootWindow(display), instance);
        XSync(display, False);
        XSetErrorHandler(errorHandlerOutsideSearch);
        if (found != None) {
            return found;
        }
        std::this_thread::sleep_for(kPollInterval);
    } while (Clock::now() < deadline);
    return None;
}

Geometry geometryOf(Display* display, Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

Property propertyOf(Display* display, Window window, const char* name)
{
    Property result;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    constexpr long kMostItems = 1L << 20;  // 32-bit items: far more than any property of the program's
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, kMostItems, False, AnyPropertyType,
                           &type, &format, &count, &remaining, &data) == Success &&
        data != nullptr) {
        if (format == 8) {
            result.bytes.assign(reinterpret_cast<const char*>(data), count);
        } else if (format == 32) {
            // Xlib hands 32-bit items over as longs.
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            result.items.assign(items, items + count);
        }
        if (type != None) {
            char* typeName = XGetAtomName(display, type);
            result.type = typeName;
            XFree(typeName);
        }
        XFree(data);
    }
    return result;
}

std::string textPropertyOf(Display* display, Window window, Atom property)
{
    XTextProperty text{};
    if (XGetTextProperty(display, window, &text, property) == 0) {
        return {};
    }
    char** list = nullptr;
    int count = 0;
    std::string result;
    if (Xutf8TextPropertyToTextList(display, &text, &list, &count) == Success && count > 0) {
        result = list[0];
    }
    if (list != nullptr) {
        XFreeStringList(list);
    }
    XFree(text.value);
    return result;
}

long pressKey(Display* display, KeySym key, int times)
{
    const KeyCode code = XKeysymToKeycode(display, key);
    const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != key;
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    if (shifted) {
        XTestFakeKeyEvent(display, shift, True, CurrentTime);
    }
    for (int i = 0; i < times; ++i) {
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
    }
    if (shifted) {
        XTestFakeKeyEvent(display, shift, False, CurrentTime);
    }
    XSync(display, False);
    return times + (shifted ? 1 : 0);
}

long typeText(Display* display, const std::string& text)
{
    long presses = 0;
    for (const char c : text) {
        presses += pressKey(display, static_cast<KeySym>(static_cast<unsigned char>(c)));
    }
    return presses;
}

void focusWindow(Display* display, Window window)
{
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
}

void resizeWindow(Display* display, Window window, int width, int height)
{
    XResizeWindow(display, window, static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    XSync(display, False);
}

void sendDeleteWindow(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

Image capture(Display* display, Window window)
{
    const Geometry g = geometryOf(display, window);
    Image image;
    XImage* x = XGetImage(display, window, 0, 0, static_cast<unsigned int>(g.width),
                          static_cast<unsigned int>(g.height), AllPlanes, ZPixmap);
    if (x == nullptr) {
        return image;
    }
    image.width = g.width;
    image.height = g.height;
    image.rgb.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height) * 3);
    std::size_t i = 0;
    for (int y = 0; y < g.height; ++y) {
        for (int px = 0; px < g.width; ++px) {
            const unsigned long pixel = XGetPixel(x, px, y);
            image.rgb[i++] = channel(pixel, x->red_mask);
            image.rgb[i++] = channel(pixel, x->green_mask);
            image.rgb[i++] = channel(pixel, x->blue_mask);
        }
    }
    XDestroyImage(x);
    return image;
}

Image waitForPicture(Display* display, Window window, const Image& target, double timeoutSeconds)
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    Image image = capture(display, window);
    while (!samePixels(image, target) && Clock::now() < deadline) {
        std::this_thread::sleep_for(kPollInterval);
        image = capture(display, window);
    }
    return image;
}
