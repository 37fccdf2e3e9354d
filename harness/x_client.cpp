#include "x_client.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>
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

// One channel of a TrueColor pixel, by its mask (which must not be empty), scaled to 8 bits.
std::uint8_t channel(unsigned long pixel, unsigned long mask)
{
    const int shift = __builtin_ctzl(mask);
    const unsigned long full = mask >> shift;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / full);
}

bool samePixels(const Image& a, const Image& b)
{
    const PictureDifference difference = comparePictures(a, b);
    return difference.sameSize && difference.beyond == 0;
}

// The handler that stands outside a call which expects errors of its own: every other error goes to it.
XErrorHandler outerErrorHandler = nullptr;

int passOn(Display* display, XErrorEvent* error)
{
    return outerErrorHandler != nullptr ? outerErrorHandler(display, error) : 0;
}

// Other clients' windows may go away while the tree is read; that is no error of the test's, so their BadWindow
// errors are dropped during the search.
int dropVanishedWindows(Display* display, XErrorEvent* error)
{
    return error->error_code == BadWindow ? 0 : passOn(display, error);
}

// A capture the server refuses (of a window not wholly on the screen, or not viewable) is an empty image, not an
// error that would end the process.
int dropRefusedCapture(Display* display, XErrorEvent* error)
{
    return error->request_code == X_GetImage ? 0 : passOn(display, error);
}

// The keysym that types c: Latin-1's printable characters are their own keysyms, the rest of Unicode's are
// 0x1000000 above their code points, and the control characters a keyboard has keys for are those keys.
KeySym keysymFor(char32_t c)
{
    switch (c) {
    case U'\n':
    case U'\r': return XK_Return;
    case U'\t': return XK_Tab;
    case U'\b': return XK_BackSpace;
    case U'\x1B': return XK_Escape;
    case U'\x7F': return XK_Delete;
    default: break;
    }
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) {
        return c;
    }
    if (c < 0x100) {
        throw std::runtime_error("no key types the control character " + std::to_string(c));
    }
    return 0x1000000 + c;
}

// The character that starts at byte i of UTF-8 text, with i moved past it; throws std::runtime_error where the text
// is not UTF-8 there.
char32_t nextCharacter(const std::string& text, std::size_t& i)
{
    const std::string notUtf8 = "not UTF-8 at byte " + std::to_string(i) + " of the text to type";
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80             ? 1
                       : (lead & 0xE0) == 0xC0 ? 2
                       : (lead & 0xF0) == 0xE0 ? 3
                       : (lead & 0xF8) == 0xF0 ? 4
                                               : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
        throw std::runtime_error(notUtf8);
    }
    char32_t c = length == 1 ? lead : lead & (0x7FU >> length);
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) {
            throw std::runtime_error(notUtf8);
        }
        c = c << 6 | (next & 0x3FU);
    }
    // The shortest form only, and no surrogates nor code points beyond Unicode's.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        throw std::runtime_error(notUtf8);
    }
    i += static_cast<std::size_t>(length);
    return c;
}

// The key that types key, and whether Shift must be held for it.
struct Stroke {
    KeyCode code = 0;
    bool shifted = false;
};

// Gives key to a keycode that has no keysym yet, at both levels, and returns that keycode; 0 when every keycode has
// keysyms. The mapping stays for the server's life: the program may read the key press after any later change.
KeyCode giveSpareKeycode(Display* display, KeySym key)
{
    int low = 0;
    int high = 0;
    XDisplayKeycodes(display, &low, &high);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(low), high - low + 1, &perCode);
    if (map == nullptr) {
        return 0;
    }
    int spare = 0;
    for (int code = high; code >= low && spare == 0; --code) {
        const KeySym* syms = map + static_cast<std::ptrdiff_t>(code - low) * perCode;
        if (std::all_of(syms, syms + perCode, [](KeySym sym) { return sym == NoSymbol; })) {
            spare = code;
        }
    }
    XFree(map);
    if (spare == 0) {
        return 0;
    }
    KeySym both[] = {key, key};
    XChangeKeyboardMapping(display, spare, 2, both, 1);
    XSync(display, False);
    // Xlib keeps a copy of the mapping, which it brings up to date when told of the change.
    XMappingEvent changed{};
    changed.type = MappingNotify;
    changed.display = display;
    changed.request = MappingKeyboard;
    changed.first_keycode = spare;
    changed.count = 1;
    XRefreshKeyboardMapping(&changed);
    return static_cast<KeyCode>(spare);
}

// The key for key on the server's keyboard, at its first or second level; a spare keycode given key where there is
// none. Throws std::runtime_error when no keycode is left to give it.
Stroke strokeFor(Display* display, KeySym key)
{
    if (key == NoSymbol) {
        throw std::runtime_error("no key types NoSymbol");
    }
    const KeyCode code = XKeysymToKeycode(display, key);
    if (code != 0 && XkbKeycodeToKeysym(display, code, 0, 0) == key) {
        return {code, false};
    }
    if (code != 0 && XkbKeycodeToKeysym(display, code, 0, 1) == key) {
        return {code, true};
    }
    const KeyCode spare = giveSpareKeycode(display, key);
    if (spare == 0) {
        const char* name = XKeysymToString(key);
        throw std::runtime_error("the X server has no key for " +
                                 std::string(name != nullptr ? name : std::to_string(key)) +
                                 ", and no keycode left to give it");
    }
    return {spare, false};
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

// Sends the stroke times times, with Shift (whose key is shift) held around them when it needs it; the key presses
// that sent.
long send(Display* display, const Stroke& stroke, KeyCode shift, int times)
{
    if (stroke.shifted) {
        XTestFakeKeyEvent(display, shift, True, CurrentTime);
    }
    for (int i = 0; i < times; ++i) {
        XTestFakeKeyEvent(display, stroke.code, True, CurrentTime);
        XTestFakeKeyEvent(display, stroke.code, False, CurrentTime);
    }
    if (stroke.shifted) {
        XTestFakeKeyEvent(display, shift, False, CurrentTime);
    }
    return times + (stroke.shifted ? 1 : 0);
}

}  // namespace

Display* openDisplay(const std::string& name) { return XOpenDisplay(name.c_str()); }

Window findWindow(Display* display, const char* instance, double timeoutSeconds)
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    do {
        XSync(display, False);
        outerErrorHandler = XSetErrorHandler(dropVanishedWindows);
        const Window found = findBelow(display, DefaultRootWindow(display), instance);
        XSync(display, False);
        XSetErrorHandler(outerErrorHandler);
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
    const Stroke stroke = strokeFor(display, key);
    const KeyCode shift = stroke.shifted ? strokeFor(display, XK_Shift_L).code : 0;
    const long presses = send(display, stroke, shift, times);
    XSync(display, False);
    return presses;
}

long typeText(Display* display, const std::string& text)
{
    // Every key is found before the first is sent, so that text which cannot be typed sends nothing.
    std::vector<Stroke> strokes;
    for (std::size_t i = 0; i < text.size();) {
        strokes.push_back(strokeFor(display, keysymFor(nextCharacter(text, i))));
    }
    const KeyCode shift = strokeFor(display, XK_Shift_L).code;
    long presses = 0;
    for (const Stroke& stroke : strokes) {
        presses += send(display, stroke, shift, 1);
    }
    XSync(display, False);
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
    if (g.width <= 0 || g.height <= 0) {
        return image;
    }
    XSync(display, False);
    outerErrorHandler = XSetErrorHandler(dropRefusedCapture);
    XImage* x = XGetImage(display, window, 0, 0, static_cast<unsigned int>(g.width),
                          static_cast<unsigned int>(g.height), AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(outerErrorHandler);
    if (x == nullptr) {
        return image;
    }
    if (x->red_mask == 0 || x->green_mask == 0 || x->blue_mask == 0) {
        // A visual whose pixels are colour-map indices, not colours.
        XDestroyImage(x);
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
