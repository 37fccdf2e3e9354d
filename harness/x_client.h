#pragma once

// Xlib's None and Bool macros clash with GoogleTest's names: a test includes GoogleTest before this.
#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "pixels.h"

// A test's own connection to the X server, for finding, watching and typing into the program's window.

// Where a window stands on the screen and how large it is, in pixels.
struct Geometry {
    int x, y, width, height;
};

// Opens a connection; nullptr when the server cannot be reached.
Display* openDisplay(const std::string& name);

// Waits up to timeoutSeconds for a viewable top-level window whose WM_CLASS instance is instance (any window, when
// instance is nullptr); None if none comes.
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

// Types a key through the XTest extension, pressing Shift for keysyms that need it.
void pressKey(Display* display, KeySym key, int times = 1);

// Types each character of text.
void typeText(Display* display, const std::string& text);

// Asks the server to resize the window, as a user dragging its border would, and waits until it has.
void resizeWindow(Display* display, Window window, int width, int height);

// Asks the window to close, as a window manager's close button does: a WM_DELETE_WINDOW message.
void sendDeleteWindow(Display* display, Window window);

// What the window shows now.
Image capture(Display* display, Window window);

// Waits until the window shows a steady picture with something lit, and returns it; empty when none comes.
Image waitForSteadyPicture(Display* display, Window window, double timeoutSeconds);

// Waits until the window shows a picture other than before; returns the last picture seen.
Image waitForChange(Display* display, Window window, const Image& before, double timeoutSeconds);

// Waits until the window shows exactly target; returns the last picture seen.
Image waitForPicture(Display* display, Window window, const Image& target, double timeoutSeconds);
