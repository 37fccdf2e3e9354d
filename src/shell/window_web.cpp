// The window system of a web page: the browser, with the page's canvas as the window (src/webgl/glut.cpp). The
// page's style lays the canvas out, in the window's shape, in the room its controls leave it.
#include "shell/window_system.h"

#include <emscripten.h>

#include <cstring>

#include "scene/scene_view.h"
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

// Tells the page what the picture shows (Module.onScene), for the words it gives the picture.
EM_JS(void, tellPage, (int spinDeg, int orbitDeg, bool atStart, double cameraDistance, int side), {
    if (Module['onScene']) {
        Module['onScene']({
            firstPlanetSpinDeg : spinDeg,
            firstPlanetOrbitDeg : orbitDeg,
            atStart : atStart,
            cameraDistance : cameraDistance,
            camera : [ 'in front', 'inside', 'behind' ][side]
        });
    }
});

// Lets the page ask, as Module.describeScene(), what the picture shows now.
EM_JS(void, offerDescription, (), { Module['describeScene'] = _describeScene; });

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void describeScene()
{
    const SceneView view = viewOf(sceneState);
    tellPage(view.firstPlanetSpinDeg, view.firstPlanetOrbitDeg, view.atStart, static_cast<double>(view.cameraDistance),
             static_cast<int>(view.camera));
}

// There is no X server to lose.
void endAtOnceWhenServerLost() {}

void nameWindow()
{
    namePage(kWindowTitle, static_cast<int>(std::strlen(kWindowTitle)), "favicon.png");
    offerDescription();
}
