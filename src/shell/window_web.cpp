// The window system of a web page: the browser, with the page's canvas as the window (src/webgl/glut.cpp).
#include "shell/window_system.h"

#include <GL/freeglut.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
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
EM_JS(bool, pageFillsViewport, (), { return document.documentElement.classList.contains('fill'); });

// The room the page leaves the canvas beside or below its controls, in whole CSS pixels (rounded down, so that the
// canvas fits it).
EM_JS(int, roomWidth, (), { return Math.floor(document.getElementById('stage').getBoundingClientRect().width); });
EM_JS(int, roomHeight, (), { return Math.floor(document.getElementById('stage').getBoundingClientRect().height); });

// The canvas is the requested size, shrunk to the room the page leaves it where that is smaller, or the room's size
// when the page fills it, in CSS pixels; the window layer gives it a drawing buffer of the screen's pixels under it,
// and a new size reaches reshape as a desktop resize does.
EM_BOOL fitCanvas(int /*eventType*/, const EmscriptenUiEvent* /*event*/, void* /*userData*/)
{
    const bool fill = pageFillsViewport();
    const int width = fill ? roomWidth() : std::min(kWindowWidth, roomWidth());
    const int height = fill ? roomHeight() : std::min(kWindowHeight, roomHeight());
    double shownWidth = 0;
    double shownHeight = 0;
    emscripten_get_element_css_size("#canvas", &shownWidth, &shownHeight);
    if (width > 0 && height > 0 && (width != std::lround(shownWidth) || height != std::lround(shownHeight))) {
        glutReshapeWindow(width, height);
    }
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
