// The page around the program: its words, its controls, and what it says when there is no picture. The program
// itself (index.js, which holds its WebAssembly) draws into the canvas and hears the keyboard; the controls reach it
// through its one entry point, Module.pressKey.
'use strict';

// index.js finds the program's settings, and tells the page what befalls the program, through this one global;
// everything else of the page's stays in the block below, clear of index.js's own names.
var Module;

{
  // The page's words, in English and in Korean; a browser that prefers Korean to English gets Korean. The key letters
  // are the keys, in either.
  const kWords = {
    en: {
      keys: 'The program\'s keys', spin: 'Spin', spinBack: 'Spin back', orbit: 'Orbit', orbitBack: 'Orbit back',
      away: 'Away', toward: 'Toward', quit: 'Quit', fill: 'Fill the window', keep: 'Keep 1000 × 700',
      legendSpin: 'turn every body about its own axis, forwards / backwards',
      legendOrbit: 'move every planet and moon along its orbit, forwards / backwards',
      legendAwayKeys: 'a or A', legendAway: 'move the camera away from the sun',
      legendTowardKeys: 'w or W', legendToward: 'move the camera toward the sun',
      legendQuit: 'quit',
      noWebGL: 'The orrery draws its picture with WebGL, which this browser does not offer or has turned off. ' +
               'A browser with WebGL on shows it.',
      notLoaded: 'The orrery could not start: its program, index.js, did not load. Every file of the page must be ' +
                 'in one folder.',
      notRun: 'The orrery could not start: this browser would not run its program.',
      endedByKey: 'The orrery has ended: you pressed Escape.',
      endedByControl: 'The orrery has ended: you pressed Quit.',
      again: 'Start it again',
    },
    ko: {
      keys: '프로그램의 키', spin: '자전', spinBack: '거꾸로 자전', orbit: '공전', orbitBack: '거꾸로 공전',
      away: '멀리', toward: '가까이', quit: '끝내기', fill: '창 채우기', keep: '1000 × 700 유지',
      legendSpin: '모든 천체를 제 축으로 돌립니다, 앞으로 / 뒤로',
      legendOrbit: '모든 행성과 위성을 궤도를 따라 움직입니다, 앞으로 / 뒤로',
      legendAwayKeys: 'a 또는 A', legendAway: '카메라를 태양에서 멀어지게 합니다',
      legendTowardKeys: 'w 또는 W', legendToward: '카메라를 태양 쪽으로 다가가게 합니다',
      legendQuit: '끝냅니다',
      noWebGL: '이 태양계는 WebGL로 그림을 그리는데, 이 브라우저는 WebGL을 제공하지 않거나 꺼 두었습니다. ' +
               'WebGL이 켜진 브라우저에서 보입니다.',
      notLoaded: '태양계를 시작하지 못했습니다: 프로그램 파일 index.js를 불러오지 못했습니다. 페이지의 모든 파일이 ' +
                 '한 폴더에 있어야 합니다.',
      notRun: '태양계를 시작하지 못했습니다: 이 브라우저가 프로그램을 실행하지 않았습니다.',
      endedByKey: '태양계가 끝났습니다: Escape 키를 눌렀습니다.',
      endedByControl: '태양계가 끝났습니다: 끝내기를 눌렀습니다.',
      again: '다시 시작',
    },
  };
  const kLanguage = (navigator.languages ?? [navigator.language]).map((tag) => tag.slice(0, 2).toLowerCase())
    .find((language) => language in kWords) ?? 'en';
  const words = kWords[kLanguage];
  const page = document.documentElement;

  // The program, as the page hands it to index.js: the canvas it draws into and what it tells the page.
  let endedBy = 'key';  // how the program's end came: by the key, or by the Quit control
  Module = {
    canvas: document.getElementById('canvas'),
    // The program has its window and takes keys: the controls come alive.
    onReady() {
      for (const button of document.querySelectorAll('#panel button')) {
        button.disabled = false;
      }
    },
    // The program cannot open its window here: it says why, and the controls stay off.
    onWebGLUnavailable() { page.classList.add('no-webgl'); },
    // The program could not start: its WebAssembly would not compile or run.
    onAbort() { fail(words.notRun); },
    // The program has ended: the picture's place says so and how, and offers to start it again.
    onExit() {
      release();
      document.getElementById('ended-words').textContent =
        endedBy === 'control' ? words.endedByControl : words.endedByKey;
      page.classList.add('ended');
      document.getElementById('again').focus();
    },
  };

  // Says in the picture's place why there is no picture; the controls stay off.
  function fail(text) {
    document.getElementById('failed-words').textContent = text;
    page.classList.add('failed');
    for (const button of document.querySelectorAll('#panel button')) {
      button.disabled = true;
    }
  }

  // A script of the page's that did not load (index.js missing from the folder) reports no error of its own. A
  // program that could not start ends by throwing its reason once it has told the page, which has said it already.
  window.addEventListener('error', (event) => {
    if (event.target instanceof HTMLScriptElement) {
      fail(words.notLoaded);
    } else if (page.classList.contains('failed')) {
      event.preventDefault();
    }
  }, true);
  window.addEventListener('unhandledrejection', (event) => {
    if (page.classList.contains('failed')) {
      event.preventDefault();
    }
  });

  // The controls press the program's keys. Holding one repeats it as a held key repeats on a desktop: the first repeat
  // after half a second, then thirty a second (common desktop defaults), until released or left.
  const kRepeatDelay = 500;           // ms
  const kRepeatInterval = 1000 / 30;  // ms
  let held = null;  // {button, timer} while a control is held

  function press(button) {
    const key = button.dataset.key;
    if (key === 'Escape') {
      endedBy = 'control';
    }
    Module.pressKey?.(key);
  }

  function release() {
    if (held) {
      clearTimeout(held.timer);
      clearInterval(held.timer);
      held.button.classList.remove('held');
      held = null;
    }
  }

  function hold(button) {
    release();
    const repeat = {button, timer: 0};
    held = repeat;
    repeat.timer = setTimeout(() => {
      repeat.timer = setInterval(() => press(button), kRepeatInterval);
    }, kRepeatDelay);
    button.classList.add('held');
    press(button);
  }

  // The page's words, and its controls at work. This script stands after the elements it finds.
  page.lang = kLanguage;
  for (const element of document.querySelectorAll('[data-words]')) {
    element.textContent = words[element.dataset.words];
  }
  const keys = document.getElementById('keys');
  keys.setAttribute('aria-label', words.keys);

  keys.addEventListener('pointerdown', (event) => {
    const button = event.target.closest('button[data-key]');
    if (button && !button.disabled && event.button === 0) {
      // A touch stays captured by the element it began on, which may be the control's label or key letter; let it
      // go, so that leaving the control ends the hold wherever on it the touch began.
      if (event.target.hasPointerCapture(event.pointerId)) {
        event.target.releasePointerCapture(event.pointerId);
      }
      hold(button);
    }
  });
  for (const button of keys.querySelectorAll('button[data-key]')) {
    for (const type of ['pointerup', 'pointercancel', 'pointerleave']) {
      button.addEventListener(type, release);
    }
    // A press from assistive technology arrives as a click of its own; a pointer's or a key's was handled already.
    button.addEventListener('click', (event) => {
      if (event.detail === 0) {
        press(button);
      }
    });
  }
  window.addEventListener('pointerup', release);
  window.addEventListener('blur', release);
  document.addEventListener('visibilitychange', release);

  const panel = document.getElementById('panel');
  // A pointer on a control leaves the focus where it was, so that the keys keep going to the program.
  panel.addEventListener('mousedown', (event) => event.preventDefault());
  panel.addEventListener('contextmenu', (event) => event.preventDefault());
  Module.canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  // On a focused control, Enter and Space are the control's: each presses its key, held keys repeating as the
  // keyboard repeats, and goes no further, so that the program, which hears the keys at the window, does not hear
  // them. Any other key goes on to the program.
  for (const type of ['keydown', 'keyup']) {
    panel.addEventListener(type, (event) => {
      const button = event.target.closest('button');
      if (button && (event.key === 'Enter' || event.key === ' ')) {
        event.stopPropagation();
        if (button.dataset.key) {
          event.preventDefault();
          if (type === 'keydown') {
            press(button);
          }
        }
      }
    });
  }

  // Filling the window is offered only where it would change the canvas: where the canvas, keeping the window's
  // shape, leaves some of the room the page gives it. While the canvas fills the room, the control stays, to undo it.
  const fillControl = document.getElementById('fill');
  const stage = document.getElementById('stage');
  const offerToFill = () => {
    if (!page.classList.contains('fill')) {
      const room = stage.getBoundingClientRect();
      const canvas = Module.canvas.getBoundingClientRect();
      page.classList.toggle('can-fill', canvas.width > 0 && (canvas.width !== Math.floor(room.width) ||
                                                             canvas.height !== Math.floor(room.height)));
    }
  };
  new ResizeObserver(offerToFill).observe(stage);
  new ResizeObserver(offerToFill).observe(Module.canvas);
  fillControl.addEventListener('click', () => {
    const fill = page.classList.toggle('fill');
    fillControl.setAttribute('aria-pressed', String(fill));
    fillControl.textContent = fill ? words.keep : words.fill;
    fillControl.blur();
  });
  document.getElementById('again').addEventListener('click', () => location.reload());
}
