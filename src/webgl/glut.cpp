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

namespace {

// The display modes that the program does not ask for, but which a window's context follows all the same.
constexpr unsigned int kAlpha = 8;          // GLUT_ALPHA
constexpr unsigned int kStencil = 32;       // GLUT_STENCIL
constexpr unsigned int kMultisample = 128;  // GLUT_MULTISAMPLE

// The one window.
struct Window {
    unsigned int displayMode = GLUT_RGB;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    bool frameAsked = false;  // a redisplay has been asked for and not drawn yet
    long frameRequest = 0;    // the browser's number for the animation frame asked for
    void (*display)() = nullptr;
    void (*reshape)(int, int) = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
};
Window window;

constexpr char kCanvas[] = "#canvas";

// Starts listening to the window's events that html5.h does not offer, each of which calls one of this file's exported
// functions: a key pressed (its character's code, as GLUT's keyboard callback takes it), and the drawing buffer sized
// again. Gives the page its one way in, Module.pressKey(key), which presses a key by its name as a keyboard
// event names it ('d', 'Escape'), and tells it, by Module.onReady, that the program takes keys.
//
// A key's code: the character it types when that is one of the 256 of Latin-1 (ISO 8859-1), as an X server's
// keyboard gives the toolkit; Escape, Enter, Tab, Backspace and Delete as their control characters. A letter or digit
// key that types something else, because an input method has it ("Process", as a Korean one in Hangul mode gives)
// or the layout is another script's (ㅇ for the D key on a Korean one), types what it types on the US layout, Shift
// giving capitals: the desktop's keyboard does the same for the same physical keys. A key that types no character
// (an arrow, a function key, Shift) reaches no callback, as on the desktop; nor does a key pressed with Control, Alt
// or Meta (but not AltGr), which is the browser's. Tab still moves the focus through the page.
//
// The drawing buffer has exactly as many pixels as the canvas covers on the screen, as the browser reports them
// (its device-pixel-content-box) where it does; elsewhere (Safari) as it snaps the canvas's edges to the device's
// pixels, each edge's position rounded. A new size, or a new pixel ratio (the page zoomed, the window moved to
// another screen), changes the canvas's device pixels: where the browser does not report them, a media query on the
// ratio of the moment says when the ratio has changed.
//
// When a key ends the program, exit() unwinds through the key's listener by throwing, after the program has stopped
// listening; the listener lets that throw end there. That is why keys are heard here and not through html5.h: its
// key callbacks let the throw escape as an uncaught exception (in Emscripten 3.1.6 and 3.1.69 alike).
EM_JS(void, listenToWindow, (const char* selector), {
    var canvas = document.querySelector(UTF8ToString(selector));
    var named = {Escape : 27, Enter : 13, Tab : 9, Backspace : 8, Delete : 127};
    var state = {listening : true, sized : false, deviceBox : null, ratio : null};
    // The code of a key by its name; -1 for a name that is no character of Latin-1 nor a named key.
    function codeOfKey(key)
    {
        if (key in named) {
            return named[key];
        }
        var characters = Array.from(key);
        return characters.length == 1 && characters[0].codePointAt(0) <= 0xFF ? characters[0].codePointAt(0) : -1;
    }
    // What the US layout types with a letter or digit key, by the key's code ("KeyD", "Digit7"); -1 for another key.
    function usLayout(code, shift)
    {
        var last = code.charAt(code.length - 1);
        if (code.length == 4 && code.startsWith('Key') && last >= 'A' && last <= 'Z') {
            return (shift ? last : last.toLowerCase()).charCodeAt(0);
        }
        if (code.length == 6 && code.startsWith('Digit') && last >= '0' && last <= '9') {
            return (shift ? ")!@#$%^&*("[last] : last).charCodeAt(0);
        }
        return -1;
    }
    function keyCode(event)
    {
        if ((event.ctrlKey || event.altKey || event.metaKey) && !event.getModifierState('AltGraph')) {
            return -1;
        }
        var code = codeOfKey(event.key);
        return code >= 0 ? code : usLayout(event.code, event.shiftKey);
    }
    function deliver(code)
    {
        try {
            _keyPressed(code);
        } catch (thrown) {
            if (state.listening) {
                throw thrown;
            }
        }
    }
    function onKey(event)
    {
        var code = keyCode(event);
        if (code < 0) {
            return;
        }
        if (code != named.Tab) {
            event.preventDefault();
        }
        deliver(code);
    }
    function pressKey(key)
    {
        var code = codeOfKey(key);
        if (state.listening && code >= 0) {
            deliver(code);
        }
    }
    function onResize(entries)
    {
        var box = entries && entries[0].devicePixelContentBoxSize;
        if (box) {
            state.deviceBox = [ box[0].inlineSize, box[0].blockSize ];
        }
        var width = state.deviceBox ? state.deviceBox[0] : 0;
        var height = state.deviceBox ? state.deviceBox[1] : 0;
        if (!state.deviceBox) {
            var edges = canvas.getBoundingClientRect();
            width = Math.round(edges.right * devicePixelRatio) - Math.round(edges.left * devicePixelRatio);
            height = Math.round(edges.bottom * devicePixelRatio) - Math.round(edges.top * devicePixelRatio);
        }
        if (width > 0 && height > 0 && (width != canvas.width || height != canvas.height || !state.sized)) {
            canvas.width = width;
            canvas.height = height;
            state.sized = true;
            _canvasResized();
        }
    }
    function watchRatio()
    {
        state.ratio = matchMedia('(resolution: ' + devicePixelRatio + 'dppx)');
        state.ratio.addEventListener('change', onRatio);
    }
    function onRatio()
    {
        state.ratio.removeEventListener('change', onRatio);
        watchRatio();
        onResize(null);
    }
    var observer = new ResizeObserver(onResize);
    try {
        observer.observe(canvas, {box : 'device-pixel-content-box'});
    } catch (unsupported) {
        observer.observe(canvas);
        watchRatio();
    }
    addEventListener('keydown', onKey);
    Module['pressKey'] = pressKey;
    Module['glutStopListening'] = function()
    {
        state.listening = false;
        observer.disconnect();
        if (state.ratio) {
            state.ratio.removeEventListener('change', onRatio);
        }
        removeEventListener('keydown', onKey);
    };
    if (Module['onReady']) {
        Module['onReady']();
    }
});

EM_JS(void, stopListening, (), {
    if (Module['glutStopListening']) {
        Module['glutStopListening']();
    }
});

// Tells the page that its browser offers no WebGL, if the page wants to know.
EM_JS(void, reportNoWebGL, (), {
    if (Module['onWebGLUnavailable']) {
        Module['onWebGLUnavailable']();
    }
});

// A lost context (a phone reclaiming its GPU, a driver reset) comes back only to a page that cancelled the loss, which
// the callback's true does.
EM_BOOL contextWasLost(int /*eventType*/, const void* /*reserved*/, void* /*userData*/)
{
    contextLost();
    return EM_TRUE;
}

EM_BOOL contextWasRestored(int /*eventType*/, const void* /*reserved*/, void* /*userData*/)
{
    emscripten_webgl_make_context_current(window.context);
    contextReady();
    glutPostRedisplay();
    return EM_TRUE;
}

// Once the program has ended: no frame is drawn any more, and the events stop, so that nothing calls into it.
void endWindow()
{
    if (window.frameAsked) {
        emscripten_cancel_animation_frame(window.frameRequest);
        window.frameAsked = false;
    }
    stopListening();
}

// Tells the page that a frame has been drawn (Module.onFrame), which the browser shows once the callback returns.
EM_JS(void, tellFrameDrawn, (), {
    if (Module['onFrame']) {
        Module['onFrame']();
    }
});

void display()
{
    window.frameAsked = false;
    if (window.display != nullptr) {
        window.display();
        tellFrameDrawn();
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

void reportWebGLUnusable() { reportNoWebGL(); }

// Called by the listeners above.
extern "C" {

EMSCRIPTEN_KEEPALIVE void keyPressed(int code)
{
    if (window.keyboard != nullptr) {
        window.keyboard(static_cast<unsigned char>(code), 0, 0);
    }
}

// A new size clears the drawing buffer: the frame is drawn again at once, before the browser shows the page with
// the canvas at its new size, so that no empty or stretched picture is ever seen. The window's size is the drawing
// buffer's, which a browser may make smaller than the canvas asked for (past the largest it can draw).
EMSCRIPTEN_KEEPALIVE void canvasResized()
{
    int width = 0;
    int height = 0;
    emscripten_webgl_get_drawing_buffer_size(window.context, &width, &height);
    if (window.reshape != nullptr) {
        window.reshape(width, height);
    } else {
        glViewport(0, 0, width, height);
    }
    display();
}

void glutInit(int* /*argc*/, char** /*argv*/) { std::atexit(endWindow); }

void glutInitDisplayMode(unsigned int mode) { window.displayMode = mode; }

// The page lays the canvas out: its style keeps the window's shape and size, shrunk to the room the page leaves it.
void glutInitWindowSize(int /*width*/, int /*height*/) {}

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
    // The layer uses no extension: none is turned on.
    attributes.enableExtensionsByDefault = EM_FALSE;
    window.context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (window.context <= 0) {
        window.context = 0;
        reportNoWebGL();
        return 0;
    }
    emscripten_webgl_make_context_current(window.context);
    contextReady();
    return 1;
}

void glutDisplayFunc(void (*callback)()) { window.display = callback; }

void glutReshapeFunc(void (*callback)(int, int)) { window.reshape = callback; }

void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) { window.keyboard = callback; }

// The first frame follows the first sizing of the drawing buffer, which the browser reports once the canvas is laid
// out and before it is shown, as reshape then display follow a desktop window's first showing.
void glutMainLoop()
{
    if (window.context != 0) {
        emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, contextWasLost);
        emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, contextWasRestored);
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
    drawSphere(static_cast<float>(radius), slices, stacks);
}

}  // extern "C"
