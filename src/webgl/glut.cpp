// The part of GLUT that the program uses, on a web page: the page's canvas (the element whose id is "canvas") is
// the window, a WebGL context on it the GL context, and the browser's events the toolkit's. Frames are drawn at the
// browser's animation frames, one for all the redisplays asked for since the last, and at once when the canvas is
// sized again; the browser shows each when the callback that drew it returns, which is the swap.

#include <GL/freeglut.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <cstdlib>

#include "context.h"
#include "sphere.h"

namespace {

// The display modes that the program does not ask for, but which a window's context follows all the same.
constexpr unsigned int kAlpha = 8;          // GLUT_ALPHA
constexpr unsigned int kStencil = 32;       // GLUT_STENCIL
constexpr unsigned int kMultisample = 128;  // GLUT_MULTISAMPLE

// The one window.
struct Window {
    unsigned int displayMode = GLUT_RGB;
    int requestedWidth = 300;   // CSS pixels, freeglut's default
    int requestedHeight = 300;  // CSS pixels
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    bool frameAsked = false;  // a redisplay has been asked for and not drawn yet
    long frameRequest = 0;    // the browser's number for the animation frame asked for
    void (*display)() = nullptr;
    void (*reshape)(int, int) = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
};
Window window;

constexpr char kCanvas[] = "#canvas";

// Starts listening to the window's events, each of which calls one of this file's exported functions: a key pressed
// (its character's code, as GLUT's keyboard callback takes it), the drawing buffer sized again, the context lost or
// restored.
//
// A key's code: the character it types when that is one of the 256 of Latin-1 (ISO 8859-1), as an X server's
// keyboard gives the toolkit; Escape, Enter, Tab, Backspace and Delete as their control characters. A key that types
// no such character (an arrow, a function key, Shift, a letter of another script) reaches no callback, as on the
// desktop; nor does a key pressed with Control, Alt or Meta (but not AltGr), which is the browser's. Tab still
// moves the focus through the page.
//
// The drawing buffer has as many pixels as the canvas covers on the screen: its size in CSS pixels times the
// device's pixel ratio, rounded to the nearest whole pixel.
//
// A lost context comes back only to a page that cancelled the loss. A new pixel ratio (the page zoomed, the window
// moved to another screen) changes the canvas's size in device pixels without changing it in CSS pixels: a media
// query on the ratio of the moment says when it has changed.
//
// When a key ends the program, exit() unwinds through the key's listener by throwing, after the program has stopped
// listening; the listener lets that throw end there.
EM_JS(void, listenToWindow, (const char* selector), {
    var canvas = document.querySelector(UTF8ToString(selector));
    var named = {Escape : 27, Enter : 13, Tab : 9, Backspace : 8, Delete : 127};
    var state = {listening : true, sized : false};
    function keyCode(event)
    {
        if ((event.ctrlKey || event.altKey || event.metaKey) && !event.getModifierState('AltGraph')) {
            return -1;
        }
        if (event.key in named) {
            return named[event.key];
        }
        var characters = Array.from(event.key);
        return characters.length == 1 && characters[0].codePointAt(0) <= 0xFF ? characters[0].codePointAt(0) : -1;
    }
    function onKey(event)
    {
        var code = keyCode(event);
        if (code < 0) {
            return;
        }
        if (event.key != 'Tab') {
            event.preventDefault();
        }
        try {
            _keyPressed(code);
        } catch (thrown) {
            if (state.listening) {
                throw thrown;
            }
        }
    }
    function onResize()
    {
        var box = canvas.getBoundingClientRect();
        var width = Math.round(box.width * devicePixelRatio);
        var height = Math.round(box.height * devicePixelRatio);
        if (width > 0 && height > 0 && (width != canvas.width || height != canvas.height || !state.sized)) {
            canvas.width = width;
            canvas.height = height;
            state.sized = true;
            _canvasResized(width, height);
        }
    }
    function onLost(event)
    {
        event.preventDefault();
        _contextWasLost();
    }
    function onRestored() { _contextWasRestored(); }
    function watchRatio()
    {
        state.ratio = matchMedia('(resolution: ' + devicePixelRatio + 'dppx)');
        state.ratio.addEventListener('change', onRatio);
    }
    function onRatio()
    {
        state.ratio.removeEventListener('change', onRatio);
        watchRatio();
        onResize();
    }
    var observer = new ResizeObserver(onResize);
    try {
        observer.observe(canvas, {box : 'device-pixel-content-box'});
    } catch (unsupported) {
        observer.observe(canvas);
    }
    watchRatio();
    addEventListener('keydown', onKey);
    canvas.addEventListener('webglcontextlost', onLost);
    canvas.addEventListener('webglcontextrestored', onRestored);
    Module['glutStopListening'] = function()
    {
        state.listening = false;
        observer.disconnect();
        state.ratio.removeEventListener('change', onRatio);
        removeEventListener('keydown', onKey);
        canvas.removeEventListener('webglcontextlost', onLost);
        canvas.removeEventListener('webglcontextrestored', onRestored);
    };
});

EM_JS(void, stopListening, (), {
    if (Module['glutStopListening']) {
        Module['glutStopListening']();
    }
});

// Sizes the canvas on the page, in CSS pixels.
EM_JS(void, sizeCanvas, (const char* selector, int width, int height), {
    const canvas = document.querySelector(UTF8ToString(selector));
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
});

// Places the canvas in the element that holds it, in CSS pixels from that element's top left corner.
EM_JS(void, placeCanvas, (const char* selector, int x, int y), {
    const canvas = document.querySelector(UTF8ToString(selector));
    canvas.style.left = x + 'px';
    canvas.style.top = y + 'px';
});

// Tells the page that its browser offers no WebGL, if the page wants to know.
EM_JS(void, reportNoWebGL, (), {
    if (Module['onWebGLUnavailable']) {
        Module['onWebGLUnavailable']();
    }
});

// Once the program has ended: no frame is drawn any more, and the events stop, so that nothing calls into it.
void endWindow()
{
    if (window.frameAsked) {
        emscripten_cancel_animation_frame(window.frameRequest);
        window.frameAsked = false;
    }
    stopListening();
}

void display()
{
    window.frameAsked = false;
    if (window.display != nullptr) {
        window.display();
    }
}

// The animation frame a redisplay asked for; nothing to do when the frame has been drawn meanwhile.
EM_BOOL drawAskedFrame(double /*time*/, void* /*userData*/)
{
    if (window.frameAsked) {
        display();
    }
    return EM_FALSE;
}

}  // namespace

// Called by the listeners above.
extern "C" {

EMSCRIPTEN_KEEPALIVE void keyPressed(int code)
{
    if (window.keyboard != nullptr) {
        window.keyboard(static_cast<unsigned char>(code), 0, 0);
    }
}

// A new size clears the drawing buffer: the frame is drawn again at once, before the browser shows the page with
// the canvas at its new size, so that no empty or stretched picture is ever seen.
EMSCRIPTEN_KEEPALIVE void canvasResized(int width, int height)
{
    if (window.reshape != nullptr) {
        window.reshape(width, height);
    } else {
        glViewport(0, 0, width, height);
    }
    display();
}

EMSCRIPTEN_KEEPALIVE void contextWasLost() { contextLost(); }

EMSCRIPTEN_KEEPALIVE void contextWasRestored()
{
    emscripten_webgl_make_context_current(window.context);
    contextReady();
    glutPostRedisplay();
}

void glutInit(int* /*argc*/, char** /*argv*/) { std::atexit(endWindow); }

void glutInitDisplayMode(unsigned int mode) { window.displayMode = mode; }

void glutInitWindowSize(int width, int height)
{
    window.requestedWidth = width;
    window.requestedHeight = height;
}

void glutInitWindowPosition(int /*x*/, int /*y*/) {}

// Without WebGL there is no window: the page is told, and the program goes on with nothing to draw into and no
// events, so that nothing is thrown and nothing ends.
int glutCreateWindow(const char* /*title*/)
{
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = static_cast<EM_BOOL>((window.displayMode & kAlpha) != 0);
    attributes.depth = static_cast<EM_BOOL>((window.displayMode & GLUT_DEPTH) != 0);
    attributes.stencil = static_cast<EM_BOOL>((window.displayMode & kStencil) != 0);
    attributes.antialias = static_cast<EM_BOOL>((window.displayMode & kMultisample) != 0);
    // A single-buffered window draws into what it shows, which the browser then keeps from frame to frame.
    attributes.preserveDrawingBuffer = static_cast<EM_BOOL>((window.displayMode & GLUT_DOUBLE) == 0);
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    window.context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (window.context <= 0) {
        window.context = 0;
        reportNoWebGL();
        return 0;
    }
    emscripten_webgl_make_context_current(window.context);
    contextReady();
    sizeCanvas(kCanvas, window.requestedWidth, window.requestedHeight);
    return 1;
}

void glutReshapeWindow(int width, int height)
{
    if (window.context != 0) {
        sizeCanvas(kCanvas, width, height);
    }
}

void glutPositionWindow(int x, int y)
{
    if (window.context != 0) {
        placeCanvas(kCanvas, x, y);
    }
}

void glutDisplayFunc(void (*callback)()) { window.display = callback; }

void glutReshapeFunc(void (*callback)(int, int)) { window.reshape = callback; }

void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) { window.keyboard = callback; }

// The first frame follows the first sizing of the drawing buffer, which the browser reports once the canvas is laid
// out and before it is shown, as reshape then display follow a desktop window's first showing.
void glutMainLoop()
{
    if (window.context != 0) {
        listenToWindow(kCanvas);
    }
    emscripten_unwind_to_js_event_loop();
}

void glutPostRedisplay()
{
    if (!window.frameAsked) {
        window.frameAsked = true;
        window.frameRequest = emscripten_request_animation_frame(drawAskedFrame, nullptr);
    }
}

void glutSwapBuffers() {}

void glutSolidSphere(double radius, GLint slices, GLint stacks)
{
    drawMesh(sphereMesh(slices, stacks), static_cast<float>(radius));
}

}  // extern "C"
