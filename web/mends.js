// Mends to Emscripten 3.1.6's GLUT and legacy GL emulation, each named for what it does, so that the program's own
// fixed-function calls draw the desktop's picture. The build checks Emscripten's version: these are made for 3.1.6.

var OrreryMends = {
  // How colour material is set: off, or which material colours the current colour stands for.
  $orreryColorMaterial: {enabled: false, mode: 0x1602 /* GL_AMBIENT_AND_DIFFUSE */},

  // The emulation's own glDrawElements, kept to be called by the mended one below.
  $emulatedDrawElements: LibraryManager.library.glDrawElements,

  // The emulation drops glEnable(GL_COLOR_MATERIAL) as an unknown capability: track it here, outside the emulation's
  // own wrappers (they are installed at start-up, just before these).
  $trackColorMaterial__deps: ['$orreryColorMaterial', '$GLEmulation'],
  $trackColorMaterial__postset: 'trackColorMaterial();',
  $trackColorMaterial: function() {
    function wrap(original, enabled) {
      return function(cap) {
        if (cap == 0x0B57 /* GL_COLOR_MATERIAL */) {
          if (orreryColorMaterial.enabled != enabled) {
            orreryColorMaterial.enabled = enabled;
            // Colour material is part of the shaders the emulation makes, not of its key for them: start afresh.
            GLImmediate.rendererCache = GLImmediate.MapTreeLib.create();
            GLImmediate.currentRenderer = null;
          }
          return;
        }
        original(cap);
      };
    }
    _glEnable = wrap(_glEnable, true);
    _glDisable = wrap(_glDisable, false);
  },

  glColorMaterial__deps: ['$orreryColorMaterial', '$GLEmulation'],
  glColorMaterial__sig: 'vii',
  glColorMaterial: function(face, mode) {
    if (orreryColorMaterial.mode != mode) {
      orreryColorMaterial.mode = mode;
      GLImmediate.rendererCache = GLImmediate.MapTreeLib.create();
      GLImmediate.currentRenderer = null;
    }
  },

  // The emulation's lighting shader takes every light as a direction and never lets the current colour stand for a
  // material colour. Its vertex shaders are rewritten as they are made: a positional light shines from its place
  // towards each vertex, and under colour material the vertex colour stands for the chosen material colours.
  $mendLightingShader__deps: ['$orreryColorMaterial', '$GLEmulation'],
  $mendLightingShader__postset: 'mendLightingShader();',
  $mendLightingShader: function() {
    function mended(source) {
      source = source.replace(/normalize\((u_lightPosition\d+)\)\.xyz/g, 'normalize($1.xyz - ecPosition.xyz * $1.w)');
      if (orreryColorMaterial.enabled) {
        var mode = orreryColorMaterial.mode;
        if (mode == 0x1602 /* GL_AMBIENT_AND_DIFFUSE */ || mode == 0x1200 /* GL_AMBIENT */) {
          source = source.replace(/u_materialAmbient\.xyz/g, 'a_color.xyz');
        }
        if (mode == 0x1602 || mode == 0x1201 /* GL_DIFFUSE */) {
          source = source.replace(/u_materialDiffuse\.(xyz|w)/g, 'a_color.$1');
        }
      }
      return source;
    }
    var createRenderer = GLImmediate.createRenderer;
    GLImmediate.createRenderer = function(renderer) {
      var shaderSource = GLctx.shaderSource;
      GLctx.shaderSource = function(shader, source) { shaderSource.call(GLctx, shader, mended(source)); };
      try {
        return createRenderer.call(GLImmediate, renderer);
      } finally {
        delete GLctx.shaderSource;
      }
    };
  },

  // From client-side arrays the emulation copies as many vertices as the call has indices, and only when the arrays
  // changed (it points the arrays at its copy): a sphere's later strips then read vertices never copied. Every call
  // copies the vertices its indices reach, from the program's own arrays.
  glDrawElements__deps: ['$emulatedDrawElements', '$GLEmulation'],
  glDrawElements__sig: 'viiii',
  glDrawElements: function(mode, count, type, indices, start, end) {
    if (GLctx.currentElementArrayBufferBinding || !GLImmediate.totalEnabledClientAttributes || end) {
      emulatedDrawElements(mode, count, type, indices, start, end);
      return;
    }
    var last = 0;
    for (var i = 0; i < count; i++) {
      last = Math.max(last, HEAPU16[(indices >> 1) + i]);
    }
    var arrays = GLImmediate.clientAttributes;
    var pointers = arrays.map(function(array) { return array && array.pointer; });
    var prepare = GLImmediate.prepareClientAttributes;
    GLImmediate.prepareClientAttributes = function(vertices, beginEnd) {
      GLImmediate.modifiedClientAttributes = true;
      prepare.call(GLImmediate, last + 1, beginEnd);
    };
    try {
      emulatedDrawElements(mode, count, type, indices, 0, last);
    } finally {
      GLImmediate.prepareClientAttributes = prepare;
      arrays.forEach(function(array, i) { if (array) array.pointer = pointers[i]; });
    }
  },

  // GLUT's main loop runs on the browser's events once main has returned, and nothing held the runtime alive for it:
  // with the runtime ending at exit, the first frame ended the program. The main loop holds it until the program
  // exits.
  $toolkitMainLoop: LibraryManager.library.glutMainLoop,
  glutMainLoop__deps: ['$toolkitMainLoop', '$GLUT', 'glutReshapeWindow', 'glutPostRedisplay', '$runtimeKeepalivePush'],
  glutMainLoop: function() {
    runtimeKeepalivePush();
    toolkitMainLoop();
  },

  // exit() from the key callback throws ExitStatus to unwind the program's stack; GLUT calls the callback straight
  // from the browser's event, so nothing caught it, and the main loop's hold kept the runtime going. A key runs as a
  // user callback; an exit from it lets go of that hold, and the runtime ends (GLUT's listeners go, and the page
  // hears of it through Module.onExit).
  $runKey__deps: ['$callUserCallback', '$runtimeKeepalivePop'],
  $runKey: function(press) {
    callUserCallback(function() {
      try {
        press();
      } catch (e) {
        if (!(e instanceof ExitStatus)) {
          throw e;
        }
        runtimeKeepalivePop();
      }
    });
  },

  $catchExitFromKeys__deps: ['$GLUT', '$runKey'],
  $catchExitFromKeys__postset: 'catchExitFromKeys();',
  $catchExitFromKeys: function() {
    var onKeydown = GLUT.onKeydown;
    GLUT.onKeydown = function(event) {
      runKey(function() { onKeydown(event); });
    };
  },

  // GLUT takes Tab from the browser (it cancels every character key's default): the key still reaches the program,
  // which redraws as for any character key, and Tab moves the focus through the page's controls as on any page.
  $leaveTabToBrowser__deps: ['$GLUT'],
  $leaveTabToBrowser__postset: 'leaveTabToBrowser();',
  $leaveTabToBrowser: function() {
    var onKeydown = GLUT.onKeydown;
    GLUT.onKeydown = function(event) {
      if (event['keyCode'] == 9 /* Tab */) {
        event = {keyCode: 9, shiftKey: event.shiftKey, ctrlKey: event.ctrlKey, altKey: event.altKey,
                 metaKey: event.metaKey, preventDefault: function() {}};
      }
      onKeydown(event);
    };
  },

  // GLUT cancels every touch on the canvas, and the browser reports each one it cannot cancel (the end of a swipe) as
  // an error in the console: those are passed on uncancelled.
  $cancelOnlyCancelableTouches__deps: ['$GLUT'],
  $cancelOnlyCancelableTouches__postset: 'cancelOnlyCancelableTouches();',
  $cancelOnlyCancelableTouches: function() {
    var touchHandler = GLUT.touchHandler;
    GLUT.touchHandler = function(event) {
      touchHandler(event.cancelable ? event : {type: event.type, target: event.target,
                                               changedTouches: event.changedTouches, preventDefault: function() {}});
    };
  },

  // The page's controls press the program's keys: Module.pressKey(code) hands the key code to the program's key
  // callback as GLUT does for a key from the keyboard.
  $pressKeyFromPage__deps: ['$GLUT', '$Browser', '$runKey'],
  $pressKeyFromPage__postset: 'pressKeyFromPage();',
  $pressKeyFromPage: function() {
    Module['pressKey'] = function(code) {
      if (GLUT.keyboardFunc) {
        runKey(function() {
          {{{ makeDynCall('viii', 'GLUT.keyboardFunc') }}}(code, Browser.mouseX, Browser.mouseY);
        });
      }
    };
  },

  // Pulls the mends in whatever the program calls.
  glutInit__deps: ['$Browser', '$GLUT', '$trackColorMaterial', '$mendLightingShader', '$catchExitFromKeys',
                  '$leaveTabToBrowser', '$cancelOnlyCancelableTouches', '$pressKeyFromPage'],
  glutInit: LibraryManager.library.glutInit,
};

mergeInto(LibraryManager.library, OrreryMends);
