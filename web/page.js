// The page around the program: its words, its controls, and what it says of the picture, or when there is none. The
// program itself (index.js, which holds its WebAssembly) draws into the canvas and hears the keyboard; the controls
// reach it through its one entry point, Module.pressKey, and it tells the page what the picture shows after each
// frame.
'use strict';

// index.js finds the program's settings, and tells the page what befalls the program, through this one global;
// everything else of the page's stays in the block below, clear of index.js's own names.
var Module;

{
  // The page's words, in English and in Korean; a browser that prefers Korean to English gets Korean. The key letters
  // are the keys, in either.
  const kWords = {
    en: {
      heading: '태양계: a miniature solar system', picture: '태양계, a miniature solar system',
      keys: 'The program\'s keys', spin: 'Spin', spinBack: 'Spin back', orbit: 'Orbit', orbitBack: 'Orbit back',
      away: 'Away', toward: 'Toward', quit: 'Quit', fill: 'Fill the window',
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
      atStart: 'Every body is where it began.',
      moved: (spin, orbit) => `The bodies have turned and moved since the start: the first planet by ${spin}° ` +
                              `about its own axis and ${orbit}° along its orbit.`,
      camera: (distance, side) => `The camera is ${distance} from the sun's centre, ` +
                                  {'in front': 'in front of it.', 'inside': 'inside it.', 'behind': 'behind it.'}[side],
    },
    ko: {
      heading: '태양계: 작은 태양계 모형', picture: '태양계, 작은 태양계 모형',
      keys: '태양계를 움직이는 키', spin: '자전', spinBack: '거꾸로 자전', orbit: '공전', orbitBack: '거꾸로 공전',
      away: '멀리', toward: '가까이', quit: '끝내기', fill: '창 채우기',
      legendSpin: '모든 천체를 제자리에서 돌립니다 (앞으로 / 뒤로)',
      legendOrbit: '모든 행성과 위성을 궤도를 따라 움직입니다 (앞으로 / 뒤로)',
      legendAwayKeys: 'a 또는 A', legendAway: '카메라를 태양에서 멀리 옮깁니다',
      legendTowardKeys: 'w 또는 W', legendToward: '카메라를 태양 쪽으로 옮깁니다',
      legendQuit: '프로그램을 마칩니다',
      noWebGL: '이 태양계는 WebGL로 그림을 그립니다. 이 브라우저는 WebGL을 지원하지 않거나 꺼 두었습니다. ' +
               'WebGL이 켜진 브라우저에서 열어 주세요.',
      notLoaded: '태양계를 시작하지 못했습니다: 프로그램 파일 index.js를 불러오지 못했습니다. 페이지의 파일은 모두 ' +
                 '한 폴더에 있어야 합니다.',
      notRun: '태양계를 시작하지 못했습니다: 이 브라우저가 프로그램을 실행하지 않습니다.',
      endedByKey: '프로그램을 마쳤습니다: Escape 키를 눌렀습니다.',
      endedByControl: '프로그램을 마쳤습니다: 끝내기 단추를 눌렀습니다.',
      again: '다시 시작',
      atStart: '모든 천체가 처음 자리에 있습니다.',
      moved: (spin, orbit) => `천체들이 처음 자리에서 돌고 움직였습니다: 첫째 행성은 제자리에서 ${spin}°, ` +
                              `궤도를 따라 ${orbit}° 움직였습니다.`,
      camera: (distance, side) => `카메라는 태양 중심에서 ${distance}만큼 떨어진 곳, 태양 ` +
                                  {'in front': '앞에', 'inside': '안에', 'behind': '뒤에'}[side] + ' 있습니다.',
    },
  };
  const kLanguage = (navigator.languages ?? [navigator.language]).map((tag) => tag.slice(0, 2).toLowerCase())
    .find((language) => language in kWords) ?? 'en';
  const words = kWords[kLanguage];
  const page = document.documentElement;
  const canvas = document.getElementById('canvas');

  // What a screen reader hears: the words of a change of the picture once the keys have stopped, so that a held key
  // is one announcement and not thirty a second; at once, the end, and why there is no picture.
  const kQuietBeforeSaying = 1000;  // ms after the last frame that changed the words
  const said = document.getElementById('said');
  const pictureWords = document.getElementById('picture-words');
  let lastSaid = '';
  let saying = 0;  // the timer of an announcement to come
  function say(text) {
    clearTimeout(saying);
    said.textContent = text;
  }
  function describe(view) {
    if (view.atStart) {
      return `${words.atStart} ${words.camera(view.cameraDistance.toFixed(2), view.camera)}`;
    }
    return `${words.moved(view.firstPlanetSpinDeg, view.firstPlanetOrbitDeg)} ` +
           words.camera(view.cameraDistance.toFixed(2), view.camera);
  }

  // The program, as the page hands it to index.js: the canvas it draws into and what it tells the page.
  let endedBy = 'key';  // how the program's end came: by the key, or by the Quit control
  Module = {
    canvas,
    // The program has its window and takes keys: the controls come alive.
    onReady() {
      for (const button of document.querySelectorAll('#panel button')) {
        button.disabled = false;
      }
    },
    // A frame has been drawn: the page asks what it shows.
    onFrame() { Module.describeScene(); },
    // What the picture shows now: its words change at once; they are said once the keys stop.
    onScene(view) {
      const text = describe(view);
      if (text === pictureWords.textContent) {
        return;
      }
      pictureWords.textContent = text;
      if (!lastSaid) {
        lastSaid = text;  // the first picture's words are the picture's own, heard with it
        return;
      }
      clearTimeout(saying);
      saying = setTimeout(() => {
        if (text !== lastSaid) {
          lastSaid = text;
          say(text);
        }
      }, kQuietBeforeSaying);
    },
    // The program cannot open its window here: it says why, and the controls stay off.
    onWebGLUnavailable() {
      page.classList.add('no-webgl');
      document.getElementById('alarm').textContent = words.noWebGL;
    },
    // The program could not start: its WebAssembly would not compile or run.
    onAbort() { fail(words.notRun); },
    // The program has ended: the picture's place says so and how, and offers to start it again.
    onExit() {
      release();
      const ended = endedBy === 'control' ? words.endedByControl : words.endedByKey;
      document.getElementById('ended-words').textContent = ended;
      say(ended);
      page.classList.add('ended');
      document.getElementById('again').focus();
    },
  };

  // Says in the picture's place why there is no picture; the controls stay off.
  function fail(text) {
    document.getElementById('failed-words').textContent = text;
    document.getElementById('alarm').textContent = text;
    page.classList.add('failed');
    for (const button of document.querySelectorAll('#panel button')) {
      button.disabled = true;
    }
  }

  // A program that could not start ends by throwing its reason once it has told the page, which has said it already.
  window.addEventListener('error', (event) => {
    if (page.classList.contains('failed')) {
      event.preventDefault();
    }
  });
  window.addEventListener('unhandledrejection', (event) => {
    if (page.classList.contains('failed')) {
      event.preventDefault();
    }
  });

  // The controls press the program's keys. Holding one repeats it as a held key repeats on a desktop: the first
  // repeat after half a second, then thirty a second (common desktop defaults), until released or left.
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
  canvas.setAttribute('aria-label', words.picture);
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
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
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
  // It is a toggle: its words stay, and whether it is on is its pressed state.
  const fillControl = document.getElementById('fill');
  const stage = document.getElementById('stage');
  const offerToFill = () => {
    if (!page.classList.contains('fill')) {
      const room = stage.getBoundingClientRect();
      const box = canvas.getBoundingClientRect();
      page.classList.toggle('can-fill', box.width > 0 && (box.width !== Math.floor(room.width) ||
                                                          box.height !== Math.floor(room.height)));
    }
  };
  new ResizeObserver(offerToFill).observe(stage);
  new ResizeObserver(offerToFill).observe(canvas);
  fillControl.addEventListener('click', () => {
    fillControl.setAttribute('aria-pressed', String(page.classList.toggle('fill')));
  });
  document.getElementById('again').addEventListener('click', () => location.reload());

  // The program, where this browser runs WebAssembly: index.js, with its WebAssembly inside. A program that did not
  // load (index.js missing from the folder) says nothing of its own.
  if (typeof WebAssembly === 'object') {
    const program = document.createElement('script');
    program.src = 'index.js';
    program.addEventListener('error', () => fail(words.notLoaded));
    document.body.append(program);
  } else {
    fail(words.notRun);
  }
}
