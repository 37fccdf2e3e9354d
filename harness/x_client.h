#pragma once

#include <string>
#include <vector>

#include "pixels.h"
#include "x_types.h"

// A test's own connection to the X server, for finding, watching and typing into the program's window.

// Where a window stands on the screen and how large it is, in pixels.
struct Geometry {
    int x, y, width, height;
};

// Opens a connection; nullptr when the server cannot be reached.
Display* openDisplay(const std::string& name);

// Waits up to timeoutSeconds for a viewable top-level window whose WM_CLASS instance is instance (any window, when
// instance is nullptr); kNoWindow if none comes.
Window findWindow(Display* display, const char* instance, double timeoutSeconds);

// The window's place relative to the root window, and its size.
Geometry geometryOf(Display* display, Window window);

// A property as it stands: the name of its type, and its bytes (for a UTF8_STRING, its UTF-8 text) or its 32-bit
// items (for a CARDINAL, its numbers), by its format.
struct Property {
    std::string type;
    std::string bytes;
    std::vector<unsigned long> items;
};
Property propertyOf(Display* display, Window window, const char* name);

// A text property such as WM_NAME, decoded to UTF-8 whatever its encoding.
std::string textPropertyOf(Display* display, Window window, Atom property);

// Types a key times times through the XTest extension, pressing Shift for keysyms that need it; returns how many
// key presses that sent, Shift's included. A keysym the server has no key for is given a spare keycode first, for
// the rest of the server's life. Throws std::runtime_error, having sent nothing, when there is no keycode left.
long pressKey(Display* display, KeySym key, int times = 1);

// Types each character of the UTF-8 text, by its keysym (Return for a newline); returns how many key presses that
// sent. Throws std::runtime_error, having sent nothing, when the text is not UTF-8 or has a control character no key
// types, and as pressKey does.
long typeText(Display* display, const std::string& text);

// Gives the window the keyboard, as a click on it would.
void focusWindow(Display* display, Window window);

// Asks the server to resize the window, as a user dragging its border would, and waits until it has.
void resizeWindow(Display* display, Window window, int width, int height);

// Asks the window to close, as a window manager's close button does: a WM_DELETE_WINDOW message.
void sendDeleteWindow(Display* display, Window window);

// What the window shows now; an empty image when the server refuses to read it (a window not wholly on the screen,
// or not viewable) or its pixels are not colours (a visual with a colour map).
Image capture(Display* display, Window window);

// For a program whose frames cannot be counted (one under Wine): waits up to timeoutSeconds until the window shows
// exactly target, and returns the last picture seen.
Image waitForPicture(Display* display, Window window, const Image& target, double timeoutSeconds);
