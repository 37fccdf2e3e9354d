// The window system of a web page: the browser, with the page's canvas as the window (src/webgl/glut.cpp). The
// page's style lays the canvas out, in the window's shape, in the room its controls leave it.
#include "shell/window_system.h"

#include <emscripten.h>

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

}  // namespace

// There is no X server to lose.
void endAtOnceWhenServerLost() {}

void nameWindow() { namePage(kWindowTitle, static_cast<int>(std::strlen(kWindowTitle)), "favicon.png"); }
