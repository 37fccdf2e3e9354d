// The window system of a web page: the browser, with the page's canvas as the window (src/webgl/glut.cpp).
#include "shell/window_system.h"

#include <GL/freeglut.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>

#include "shell/window.h"

namespace {

// The title from its code page 949 bytes (a browser's EUC-KR decoder reads code page 949), and the favicon beside
// the page.
EM_JS(void, namePage, (const char* cp949, int length, const char* icon), {
    document.title = new TextDecoder('euc-kr').decode(HEAPU8.slice(cp949, cp949 + length));
    let link = document.querySelector('link[rel~="icon"]');
    if (!link) {
        link = document.head.appendChild(document.createElement('link'));
        link.rel = 'icon';
    }
    link.href = UTF8ToString(icon);
});

// Whether the page's control asks the canvas to fill the room the page leaves it.
EM_JS(bool, pageFillsRoom, (), { return document.documentElement.classList.contains('fill'); });

// Tells the page whether filling the room would change the canvas, so that it offers to only then.
EM_JS(void, offerToFill, (bool changes), { document.documentElement.classList.toggle('can-fill', changes); });

// The room the page leaves the canvas beside or below its controls, in whole CSS pixels (rounded down, so that the
// canvas fits it).
EM_JS(int, roomWidth, (), { return Math.floor(document.getElementById('stage').getBoundingClientRect().width); });
EM_JS(int, roomHeight, (), { return Math.floor(document.getElementById('stage').getBoundingClientRect().height); });

// The canvas keeps the window's shape: the requested size, or that shrunk to the room, whichever is smaller; when
// the page fills the room, the room's size. It stands in the middle of the room, on whole CSS pixels. The window
// layer gives it a drawing buffer of the screen's pixels under it, and a new size reaches reshape as a desktop
// resize does.
EM_BOOL fitCanvas(int /*eventType*/, const EmscriptenUiEvent* /*event*/, void* /*userData*/)
{
    const int roomX = roomWidth();
    const int roomY = roomHeight();
    if (roomX <= 0 || roomY <= 0) {
        return EM_FALSE;
    }
    // Whichever side meets the room's edge first sets the scale; the other follows it, rounded down.
    int width = std::min(kWindowWidth, roomX);
    int height = width * kWindowHeight / kWindowWidth;
    if (height > roomY) {
        height = std::min(kWindowHeight, roomY);
        width = height * kWindowWidth / kWindowHeight;
    }
    offerToFill(width != roomX || height != roomY);
    if (pageFillsRoom()) {
        width = roomX;
        height = roomY;
    }
    glutReshapeWindow(width, height);
    glutPositionWindow((roomX - width) / 2, (roomY - height) / 2);
    return EM_FALSE;
}

}  // namespace

// There is no X server to lose.
void endAtOnceWhenServerLost() {}

void nameWindow() { namePage(kWindowTitle, static_cast<int>(std::strlen(kWindowTitle)), "favicon.png"); }

void keepWindowInRoom()
{
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, fitCanvas);
    fitCanvas(EMSCRIPTEN_EVENT_RESIZE, nullptr, nullptr);
}
