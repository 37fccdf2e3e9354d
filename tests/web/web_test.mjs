// The page in a real browser, driven with real key events:
//   node web_test.mjs BROWSER GROUP PAGE_DIR PICTURES_DIR DIFFS_DIR
// GROUP is `pictures` (every stored state, within the tolerance for another renderer, at one and two pixels a CSS
// pixel), `page` (the title and icon, which keys draw a frame, the canvas's size and its pixels at every pixel ratio,
// a Korean keyboard's keys, a panel that grows, a lost context, a program that does not start, Escape), `controls`
// (the page's controls by touch, mouse and keys), `no-webgl` (the page in a browser without WebGL), `layout-en` and
// `layout-ko` (its layout, words and end on phones, a tablet and a desktop, in each language), `access-en` and
// `access-ko` (what axe-core and a screen reader find, the toggle and the focus, forced colours, its security policy)
// or `disk` (every stored state with the page opened from disk). Prints one line per case; ends with status 1 when
// any case failed. Two more groups are no tests: `screenshot` and `phone-screenshot` write the page after y:15 w:8
// in a desktop's window or a phone's to DIFFS_DIR (a file name).
import {cpSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {Browsers, browserLimits, kTestRequestHeader, OrreryPage, serveFolder} from './browser.mjs';
import {compareWithStored, kOtherRenderer, readPng, storedStates} from './pictures.mjs';
import {readTolerance} from './states.mjs';

const [browserName, group, pageDir, picturesDir, diffsDir] = process.argv.slice(2);
const kWidth = 1000;  // CSS pixels, the size the program asks for
const kHeight = 700;
// The desktop's pictures at the sizes a canvas covers at pixel ratios that are not whole, made by scripts/pictures as
// NAME-WIDTHxHEIGHT.png: the stored state NAME in a window of that size.
const webPicturesDir = fileURLToPath(new URL('pictures', import.meta.url));
// How far the page's picture at R pixels a CSS pixel may stray from the desktop's at that size: as another renderer's
// may at one pixel a CSS pixel, with R times the pixels beyond the levels, for every outline is R times as long.
const scaledTolerance = (ratio) => ({...kOtherRenderer, budget: Math.ceil(kOtherRenderer.budget * ratio)});
// A desktop browser's window with room for the canvas at that size and the page's controls below it (CSS pixels).
const kDesktop = [1280, 900];
// What this browser's driver cannot do, for the cases that need it: each such case is skipped, and says why.
const kLimits = browserLimits(browserName);

class Failure extends Error {}
// A case that cannot be run in this browser, and why.
class Skip extends Error {}

function check(condition, message) {
    if (!condition) {
        throw new Failure(message);
    }
}

// The stored picture of a state, and how far the browser's may stray from it, for the screen the picture was drawn
// for: the desktop's window as the page shows it at one pixel a CSS pixel, or, at two pixels a CSS pixel, the
// desktop's window at twice the size, whose spheres have outlines twice as long (2x/, with a tolerance of its own). A
// picture drawn at another size than the screen's pixels fails its comparison on its size.
function storedPicture(state, seen) {
    if (seen.ratio === 2) {
        return {expected: readPng(`${picturesDir}/2x/${state}.png`), tolerance: readTolerance(`${picturesDir}/2x/tolerance.txt`),
                at: ' at 2 pixels a CSS pixel'};
    }
    check(seen.ratio === 1, `no picture is stored for ${seen.ratio} pixels a CSS pixel`);
    return {expected: readPng(`${picturesDir}/${state}.png`), tolerance: kOtherRenderer, at: ''};
}

// Every stored state, replayed on a page at one pixel a CSS pixel and at two, or at the ratios given.
async function pictures(browsers, url, ratios = [1, 2]) {
    const failures = [];
    for (const ratio of ratios) {
        for (const state of storedStates(picturesDir)) {
            const at = ratio === 1 ? '' : ` at ${ratio} pixels a CSS pixel`;
            let page = null;
            try {
                page = await OrreryPage.open(await browsers.at(ratio), url, ...kDesktop);
                await page.replay(state.steps);
                const seen = await page.picture();
                const {expected, tolerance} = storedPicture(state.name, seen);
                const result = compareWithStored(seen, expected, tolerance,
                                                 `${diffsDir}/${browserName}-${state.name}${ratio === 1 ? '' : '-2x'}`);
                console.log(`${result.ok ? 'ok  ' : 'FAIL'} ${state.name}${at}: ${result.message}`);
                if (!result.ok) {
                    failures.push(`${state.name}${at}`);
                }
            } catch (error) {
                // A frame that never came fails the state as a wrong picture does.
                console.log(`FAIL ${state.name}${at}: ${error.message.split('\n')[0]}`);
                failures.push(`${state.name}${at}`);
            } finally {
                await page?.page.close();
            }
        }
    }
    return failures;
}

// The canvas's size in a room, in whole CSS pixels, unless it fills the room: the window's shape, 1000 : 700, at
// that size or shrunk until one side meets the room's, the other rounded down.
function fitted(room) {
    const width = Math.min(kWidth, room.width);
    const height = Math.floor(width * kHeight / kWidth);
    return height <= room.height ? [width, height]
                                 : [Math.floor(Math.min(kHeight, room.height) * kWidth / kHeight),
                                    Math.min(kHeight, room.height)];
}

// Checks that the canvas takes the room the page leaves it, up to 1000 × 700 unless it fills the room, without
// scrolling the page, and that its drawing buffer, the frame drawn after `after` frames and GL's viewport in it have
// exactly as many pixels as the canvas covers on the screen: the device pixels the browser measures under it (its
// device-pixel-content-box), and where given, the `expected` figures. Returns that frame, the last the page drew
// once it had drawn one after `after`.
async function checkCanvasSize(page, after, fill, where, expected) {
    const room = await page.room();
    const [width, height] = fill ? [room.width, room.height] : fitted(room);
    check(fill ? width > kWidth && height > kHeight : width <= kWidth && height <= kHeight,
          `${where} the page leaves the canvas ${room.width}x${room.height}`);
    const covered = await page.deviceBox();
    if (expected) {
        check(covered.join('x') === expected.join('x'),
              `${where} the canvas covers ${covered.join('x')} device pixels, expected ${expected.join('x')}`);
    }
    const frame = (await page.framesUntilIdle(after)).at(-1);
    const shown = await page.page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const box = canvas.getBoundingClientRect();
        const gl = canvas.getContext('webgl');
        return {width: box.width, height: box.height, buffer: [canvas.width, canvas.height],
                drawn: [gl.drawingBufferWidth, gl.drawingBufferHeight], viewport: [...gl.getParameter(gl.VIEWPORT)],
                scrolls: document.scrollingElement.scrollHeight > window.innerHeight ||
                         document.scrollingElement.scrollWidth > window.innerWidth};
    });
    check(shown.width === width && shown.height === height && !shown.scrolls,
          `${where} the canvas shows ${shown.width}x${shown.height}${shown.scrolls ? ' and scrolls' : ''}, ` +
          `expected ${width}x${height}`);
    check(shown.buffer.join('x') === covered.join('x') && shown.drawn.join('x') === covered.join('x'),
          `${where} the canvas has a ${shown.buffer.join('x')} buffer (drawn ${shown.drawn.join('x')}) where it ` +
          `covers ${covered.join('x')} device pixels`);
    check(shown.viewport.join(' ') === `0 0 ${covered.join(' ')}`,
          `${where} GL's viewport is ${shown.viewport.join(' ')} in a ${covered.join('x')} buffer`);
    check(frame.width === covered[0] && frame.height === covered[1],
          `${where} the frame was drawn at ${frame.width}x${frame.height}`);
    return frame;
}

// The cases of the page group, each on a fresh page.
const kPageCases = {
    async 'the title and the favicon'(page) {
        check(await page.page.title() === '태양계', `the title is "${await page.page.title()}", expected "태양계"`);
        const icon = await page.page.evaluate(() => document.querySelector('link[rel~="icon"]')?.href ?? '');
        // The test's own fetch, which is no download of the page's: the page itself may fetch nothing under its
        // policy.
        const response = await fetch(icon, {headers: {[kTestRequestHeader]: 'favicon'}});
        const served = {ok: response.ok, type: response.headers.get('content-type'),
                        size: (await response.arrayBuffer()).byteLength};
        check(served.ok && served.type === 'image/png' && served.size > 0, `the favicon ${icon} is not served as a PNG`);
    },

    async 'the page turns on no WebGL extension: it uses none'(page) {
        const asked = await page.page.evaluate(() => window.orreryProbe.extensions);
        check(asked.length === 0, `the page asked for the extensions ${asked.join(', ')}`);
    },

    async 'shaders the browser will not make are said once, with its log, and the page says it needs WebGL'(page,
                                                                                                            browsers) {
        // A browser whose WebGL links no program: its log says why.
        const refuseToLink = () => {
            WebGLRenderingContext.prototype.getProgramParameter = function () { return false; };
            WebGLRenderingContext.prototype.getProgramInfoLog = function () { return 'no program links here'; };
        };
        const refused = await OrreryPage.open(await browsers.at(1), page.page.url(), ...kDesktop,
                                              {pixels: false, firstFrame: false, before: refuseToLink});
        try {
            await refused.waitForState('no-webgl');
            await refused.press('d');
            await refused.press('x');
            const errors = refused.console.filter((line) => line.startsWith('error'));
            check(errors.length === 1 && /would not link: no program links here/.test(errors[0]),
                  `the console has: ${errors.join(' | ')}`);
        } finally {
            await refused.page.close();
        }
    },

    async 'arrow and function keys draw no frame, another character key draws one'(page) {
        const before = (await page.frames()).length;
        for (const key of ['ArrowLeft', 'ArrowUp', 'F2', 'F3']) {
            await page.press(key);
        }
        await page.press('x');
        const keys = await page.keysDelivered();
        const frame = await page.waitForFrame(keys, before);
        const frames = (await page.frames()).slice(before);
        check(frame.index === before && frames.every((f) => f.keys === keys),
              `after four arrow and function keys and one x, the frames ran with ${JSON.stringify(frames.map((f) => f.keys))}` +
              ` key events, expected one frame with ${keys}`);
    },

    async 'the canvas shrinks to the room a smaller viewport leaves it, never past 1000 × 700 unless asked'(page) {
        for (const [viewWidth, viewHeight, fill] of [[800, 500, false], [1500, 1000, false], [1500, 1000, true],
                                                     [...kDesktop, false]]) {
            const after = (await page.frames()).length;
            await page.fill(fill);
            await page.page.setViewport({...page.page.viewport(), width: viewWidth, height: viewHeight});
            await checkCanvasSize(page, after, fill, `in a ${viewWidth}x${viewHeight} viewport${fill ? ' (fill)' : ''}`);
        }
    },

    async 'the canvas is drawn at exactly the screen\'s pixels under it, whatever their size'(page, browsers) {
        // Each on a screen of that many pixels a CSS pixel, in a viewport of that size (CSS pixels), filling it or not;
        // with, where the canvas stands at a fraction of a device pixel, the device pixels it covers there and the
        // desktop's picture at that size. Firefox measures in sixtieths of a CSS pixel, and makes a device pixel a
        // whole number of them: at 2.625 its ratio is 60/23.
        const at2625 = {chromium: [2625, 1837], firefox: [2609, 1826], webkit: null}[browserName];
        for (const [ratio, view, fill, covers] of [[2, kDesktop, false], [3, kDesktop, false], [2, kDesktop, true],
                                                   [1.5, [393, 851], false, [590, 412]],
                                                   [2.625, [1100, 850], false, at2625]]) {
            const where = `at ${ratio} pixels a CSS pixel in a ${view.join('x')} viewport${fill ? ' (fill)' : ''}`;
            if (kLimits.ratio(ratio)) {
                console.log(`skip   ${where}: ${kLimits.ratio(ratio)}`);
                continue;
            }
            const scaled = await OrreryPage.open(await browsers.at(ratio), page.page.url(), ...view);
            try {
                const after = (await scaled.frames()).length;
                await scaled.fill(fill);
                await checkCanvasSize(scaled, fill ? after : 0, fill, where, covers);
                if (covers) {
                    const picture = `rest-${covers.join('x')}`;
                    const result = compareWithStored(await scaled.picture(), readPng(`${webPicturesDir}/${picture}.png`),
                                                     scaledTolerance(ratio), `${diffsDir}/${browserName}-${picture}`);
                    check(result.ok, `${where}: not the picture of ${picture}: ${result.message}`);
                }
            } finally {
                await scaled.page.close();
            }
        }
    },

    async 'a panel that grows without a resize leaves the canvas whole, beside it, drawn again'(page) {
        // The controls' panel made taller as a longer translation or a larger text makes it, while the window keeps
        // its size: an element added to it, then its text twice as large.
        for (const [what, grow] of [['an element added to the panel', () => {
                                        const added = document.createElement('p');
                                        added.textContent = 'A longer line of words, as another language may need.';
                                        added.style.height = '120px';
                                        document.getElementById('panel').append(added);
                                    }],
                                    ['the panel\'s text twice as large', () => {
                                        document.getElementById('panel').style.fontSize = '30px';
                                    }]]) {
            const after = (await page.frames()).length;
            const before = await page.page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().height);
            await page.page.evaluate(grow);
            await checkCanvasSize(page, after, false, `with ${what}:`);
            // The canvas is where the user sees it: at every point of a 9 × 9 grid over it, nothing else is on top.
            const seen = await page.page.evaluate(() => {
                const canvas = document.getElementById('canvas');
                const stage = document.getElementById('stage').getBoundingClientRect();
                const box = canvas.getBoundingClientRect();
                const hidden = [];
                for (let i = 0; i < 9; ++i) {
                    for (let j = 0; j < 9; ++j) {
                        const [x, y] = [box.left + (i + 0.5) * box.width / 9, box.top + (j + 0.5) * box.height / 9];
                        const found = document.elementFromPoint(x, y);
                        if (found !== canvas) {
                            hidden.push(`(${x.toFixed(0)}, ${y.toFixed(0)}) under ${found?.localName ?? 'nothing'}`);
                        }
                    }
                }
                return {hidden, height: box.height,
                        inside: box.top >= stage.top && box.bottom <= stage.bottom && box.left >= stage.left &&
                                box.right <= stage.right};
            });
            check(seen.height < before, `with ${what}: the canvas stayed ${seen.height} high`);
            check(seen.inside && seen.hidden.length === 0,
                  `with ${what}: ${seen.hidden.length} of 81 points of the canvas are hidden: ${seen.hidden.join(', ')}`);
        }
    },

    async 'a lost context comes back with the state kept, and the next key draws its state'(page, browsers) {
        const lit = await OrreryPage.open(await browsers.at(1), page.page.url(), ...kDesktop);
        try {
            await lit.press('y');
            await lit.waitForFrame(await lit.keysDelivered());
            // The context lost (as a phone reclaiming its GPU loses it), a key pressed meanwhile, then given back.
            await lit.page.evaluate(() => new Promise((resolve) => {
                const canvas = document.getElementById('canvas');
                window.orreryLoser = canvas.getContext('webgl').getExtension('WEBGL_lose_context');
                canvas.addEventListener('webglcontextlost', () => resolve(), {once: true});
                window.orreryLoser.loseContext();
            }));
            await lit.press('Y');
            const before = (await lit.frames()).length;
            await lit.page.evaluate(() => window.orreryLoser.restoreContext());
            const restored = await lit.waitForFrame(0, before);
            checkPicture(await lit.picture(), 'rest', 'restored');
            await lit.press('d');
            await lit.waitForFrame(await lit.keysDelivered(), restored.index + 1);
            checkPicture(await lit.picture(), 'spin-forward', 'after-restore');
            const troubles = await lit.troubles();
            check(troubles.length === 0, `the page reported: ${troubles.join(' | ')}`);
        } finally {
            await lit.page.close();
        }
    },

    async 'a letter key under an input method or another script\'s layout draws what the US layout\'s would'(
        page, browsers) {
        if (browserName !== 'chromium') {
            // WebDriver's key actions name a key by the character it types, and the browser then makes up its code.
            throw new Skip('only the DevTools protocol sends a key with a code and a key of its own choosing');
        }
        // The events a Korean keyboard's D and Y keys give: in Hangul mode its input method says "Process" (key code
        // 229); the Korean layout alone types the key's jamo.
        const kEvents = [
            ['Hangul mode\'s D', {key: 'Process', code: 'KeyD', windowsVirtualKeyCode: 229}, 'spin-forward'],
            ['the layout\'s ㅇ on D', {key: 'ㅇ', code: 'KeyD', text: 'ㅇ', windowsVirtualKeyCode: 68}, 'spin-forward'],
            ['Hangul mode\'s Shift+Y', {key: 'Process', code: 'KeyY', windowsVirtualKeyCode: 229, modifiers: 8},
             'orbit-back'],
            ['the layout\'s Shift+ㅛ on Y', {key: 'ㅛ', code: 'KeyY', text: 'ㅛ', windowsVirtualKeyCode: 89, modifiers: 8},
             'orbit-back'],
        ];
        for (const [what, event, state] of kEvents) {
            const korean = await OrreryPage.open(await browsers.at(1), page.page.url(), ...kDesktop);
            try {
                const session = await korean.page.createCDPSession();
                const seen = await exactlyOneFrame(korean, what, async () => {
                    await session.send('Input.dispatchKeyEvent', {type: event.text ? 'keyDown' : 'rawKeyDown', ...event});
                    await session.send('Input.dispatchKeyEvent', {type: 'keyUp', ...event, text: undefined});
                });
                checkPicture(seen, state, `korean-${event.code}-${event.key}`);
            } finally {
                await korean.page.close();
            }
        }
    },

    async 'a program that does not load or will not run: the picture\'s place says so, the controls are off'(page,
                                                                                                      browsers) {
        // The page's folder with its program missing, served as the page is; and the page in a browser that runs no
        // WebAssembly (as Safari in Lockdown Mode, or a browser with its JavaScript compiler turned off).
        const folder = mkdtempSync(join(tmpdir(), 'orrery-page-'));
        cpSync(pageDir, folder, {recursive: true});
        rmSync(`${folder}/index.js`);
        const server = await serveFolder(folder);
        const noWasm = new Browsers(browserName, {wasm: false});
        try {
            for (const [what, browser, url, says] of [
                ['with index.js missing', () => browsers.at(1), server.url, /did not load/],
                ['in a browser without WebAssembly', () => noWasm.at(1), page.page.url(), /would not run/]]) {
                if (what.endsWith('WebAssembly') && kLimits.wasm) {
                    console.log(`skip   ${what}: ${kLimits.wasm}`);
                    continue;
                }
                const broken = await OrreryPage.open(await browser(), url, ...kDesktop, {pixels: false, firstFrame: false});
                try {
                    await broken.waitForState('failed');
                    const seen = await broken.page.evaluate(() => ({
                        text: document.getElementById('failed').innerText,
                        canvas: document.getElementById('canvas').getClientRects().length > 0,
                        enabled: [...document.querySelectorAll('#panel button')].filter((b) => !b.disabled)
                            .map((b) => b.dataset.key ?? b.id)}));
                    check(says.test(seen.text), `${what} the page says "${seen.text}"`);
                    check(!seen.canvas, `${what} the empty canvas is still shown`);
                    check(seen.enabled.length === 0, `${what} controls that can do nothing are on: ${seen.enabled}`);
                    // The browser's own line on the file it did not find is no fault of the page's.
                    const troubles = (await broken.troubles())
                        .filter((line) => !/Failed to load resource|index\.js failed to load/.test(line));
                    check(troubles.length === 0, `${what} the page reported: ${troubles.join(' | ')}`);
                } finally {
                    await broken.page.close();
                }
            }
        } finally {
            await noWasm.close();
            await server.close();
            rmSync(folder, {recursive: true, force: true});
        }
    },

    async 'Escape ends the program and the page says how to start it again'(page) {
        await page.press('Escape');
        await page.waitForState('ended');
        const text = await page.page.evaluate(() => document.getElementById('ended').innerText);
        check(/ended/.test(text) && /start it again/i.test(text), `the page says "${text}"`);
        const troubles = await page.troubles();
        check(troubles.length === 0, `the page reported: ${troubles.join(' | ')}`);
    },

    async 'each file of the page is downloaded once a load, and once again when it is started again'(page) {
        await page.press('Escape');
        await page.waitForState('ended');
        await Promise.all([page.page.waitForNavigation({timeout: 30000}), page.page.click('#again')]);
        await page.waitForFrame(0);
        const loads = page.downloads();
        const listed = (load) => Object.entries(load).map(([file, count]) => `${file} ${count}`).join(', ');
        for (const [i, load] of loads.entries()) {
            console.log(`     load ${i + 1}: ${listed(load)}`);
        }
        check(loads.length === 2, `the page was loaded ${loads.length} times, expected twice`);
        for (const [i, load] of loads.entries()) {
            check(Object.values(load).every((count) => count === 1), `load ${i + 1} downloaded ${listed(load)}`);
        }
    },
};

async function pageCases(browsers, url) {
    const failures = [];
    for (const [name, body] of Object.entries(kPageCases)) {
        const page = await OrreryPage.open(await browsers.at(1), url, ...kDesktop, {pixels: false});
        try {
            await body(page, browsers);
            const troubles = await page.troubles();
            check(troubles.length === 0, `the page reported: ${troubles.join(' | ')}`);
            console.log(`ok   ${name}`);
        } catch (error) {
            if (error instanceof Skip) {
                console.log(`skip ${name}: ${error.message}`);
                continue;
            }
            // A frame that never came fails the case as a wrong one does.
            console.log(`FAIL ${name}: ${error.message.split('\n')[0]}`);
            failures.push(name);
        } finally {
            await page.page.close();
        }
    }
    return failures;
}

// The viewports the controls are tried at: CSS pixels, with the device pixel ratio and touch of the device.
const kPhoneUpright = [390, 844, {ratio: 3, device: {hasTouch: true, isMobile: true}}];
const kPhoneSideways = [844, 390, {ratio: 3, device: {hasTouch: true, isMobile: true}}];
// A tablet held sideways, with room for the canvas at 1000 × 700, so that its pictures are the stored ones.
const kTablet = [1366, 1024, {ratio: 2, device: {hasTouch: true, isMobile: true}}];
const kRepeatDelayAtLeast = 400;  // ms before the first repeat: the page waits 500
const kRepeatsAfterRelease = 10;  // repeat intervals (1/30 s) watched for a repeat after a release

// The middle of an element, in CSS pixels of the viewport.
async function middleOf(page, selector) {
    const box = await (await page.page.$(selector)).boundingBox();
    return {x: box.x + box.width / 2, y: box.y + box.height / 2};
}
// A control found as a user finds it, by the key it shows, whatever key it sends.
const control = (key) => `::-p-xpath(//*[@id="keys"]/button[kbd="${key === 'Escape' ? 'Esc' : key}"])`;

// Taps with one finger through the DevTools protocol's touch input (Input.dispatchTouchEvent).
async function tap(page, point) {
    await page.page.touchscreen.touchStart(point.x, point.y);
    await page.page.touchscreen.touchEnd();
}

// The points of a control where a user's finger or pointer may land, in CSS pixels of the viewport: its middle, its
// label, its key letter, and just inside each of its edges. Each names the element found there, so that a failure
// says what was pressed.
async function pointsOf(page, key) {
    return page.page.evaluate((selector) => {
        const button = document.evaluate(selector, document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null)
            .singleNodeValue;
        const middle = (box) => ({x: box.left + box.width / 2, y: box.top + box.height / 2});
        const box = button.getBoundingClientRect();
        // The label: the words of the control, however the page marks them up.
        const label = document.createRange();
        label.selectNodeContents(button.querySelector('[data-words]') ??
                                 [...button.childNodes].find((node) => node.nodeType === Node.TEXT_NODE &&
                                                                       node.textContent.trim()));
        const kInside = 3;  // CSS pixels in from an edge
        const points = {
            middle: middle(box),
            label: middle(label.getBoundingClientRect()),
            'key letter': middle(button.querySelector('kbd').getBoundingClientRect()),
            'left edge': {x: box.left + kInside, y: box.top + box.height / 2},
            'right edge': {x: box.right - kInside, y: box.top + box.height / 2},
            'top edge': {x: box.left + box.width / 2, y: box.top + kInside},
            'bottom edge': {x: box.left + box.width / 2, y: box.bottom - kInside},
        };
        return Object.entries(points).map(([name, point]) => {
            const found = document.elementFromPoint(point.x, point.y);
            if (!button.contains(found)) {
                throw new Error(`the ${name} of the ${selector} control, (${point.x}, ${point.y}), is not on it`);
            }
            return {name: `${name} (${found.localName})`, ...point};
        });
    }, control(key).replace(/^::-p-xpath\((.*)\)$/, '$1'));
}

// The ways a control is pressed, at a point of it: a finger, a mouse button.
const kPressers = {
    touch: async (page, point) => tap(page, point),
    mouse: async (page, point) => page.page.mouse.click(point.x, point.y),
};

// Runs `act`, which must draw exactly one frame: once a frame has ended with no other asked for, the frames since
// must be that one. Then presses x (which only redraws) and waits for its frame, so that anything the act set going
// later shows as a frame too, and returns the picture of x's frame, which shows the state the act left.
async function exactlyOneFrame(page, what, act) {
    const before = (await page.frames()).length;
    await act();
    const drawn = await page.framesUntilIdle(before);
    await page.press('x');
    const keys = await page.keysDelivered();
    await page.waitForFrame(keys, before);
    const frames = (await page.frames()).slice(before);
    check(drawn.length === 1 && frames.length === 2 && frames[0].keys < keys,
          `${what} drew ${drawn.length} frames before the page had none asked for, and with one x after it ` +
          `${frames.length}, with ${JSON.stringify(frames.map((f) => f.keys))} key events (x made it ${keys}); ` +
          `expected one frame for each`);
    return page.picture();
}

// Runs `act`, which must draw no frame, then presses x: the frames since must be x's one.
async function noFrame(page, what, act) {
    const before = (await page.frames()).length;
    await act();
    await page.press('x');
    const keys = await page.keysDelivered();
    await page.waitForFrame(keys, before);
    const frames = (await page.frames()).slice(before);
    check(frames.length === 1, `${what} and one x drew ${frames.length} frames, expected x's one`);
}

function checkPicture(seen, state, label) {
    const {expected, tolerance, at} = storedPicture(state, seen);
    const result = compareWithStored(seen, expected, tolerance, `${diffsDir}/${browserName}-${label}`);
    check(result.ok, `${label}: not the picture of ${state}${at}: ${result.message}`);
}

// Holds a control down at a point of it with `down` until it has repeated three times, then lets go with `up`, and
// sees the repeats stop: x pressed again and again until the page's clock is well past the repeat interval after
// the release shows the same picture each time.
async function holdAndLetGo(page, key, point, down, up) {
    const before = (await page.frames()).length;
    await down(point);
    await page.waitForFrame(0, before + 3);
    const held = (await page.frames()).slice(before);
    check(held[1].ms - held[0].ms >= kRepeatDelayAtLeast,
          `holding ${key} at its ${point.name}, the first repeat came ${(held[1].ms - held[0].ms).toFixed(0)} ms after the press, ` +
          `expected the delay of a held key (at least ${kRepeatDelayAtLeast} ms)`);
    await up();
    const released = await page.page.evaluate(() => performance.now());
    let first = null;
    let last = null;
    do {
        await page.press('x');
        const frame = await page.waitForFrame(await page.keysDelivered(), before);
        last = {frame, picture: await page.picture()};
        first ??= last;
    } while (last.frame.ms < released + kRepeatsAfterRelease * 1000 / 30);
    check(first.picture.rgb.equals(last.picture.rgb),
          `after ${key} was let go or left at its ${point.name}, the picture changed between frame ${first.frame.index} and frame ` +
          `${last.frame.index} (${(last.frame.ms - released).toFixed(0)} ms after the release): it kept repeating`);
}

// The boxes of the room the page leaves the canvas, of the canvas and of every control shown, in CSS pixels; whether
// the page scrolls; how many lines each control's label takes; whether the page offers to fill the window.
async function measureLayout(page) {
    const covered = await page.deviceBox();
    const layout = await page.page.evaluate(() => {
        const box = (element) => {
            const {left, top, right, bottom, width, height} = element.getBoundingClientRect();
            return {left, top, right, bottom, width, height};
        };
        const canvas = document.getElementById('canvas');
        const shown = (element) => element.getClientRects().length > 0;
        const fill = document.getElementById('fill');
        return {
            view: {width: innerWidth, height: innerHeight, scale: visualViewport.scale, ratio: devicePixelRatio},
            scroll: {width: Math.max(document.documentElement.scrollWidth, document.body.scrollWidth),
                     height: Math.max(document.documentElement.scrollHeight, document.body.scrollHeight),
                     x: scrollX, y: scrollY},
            stage: box(document.getElementById('stage')),
            canvas: {...box(canvas), buffer: [canvas.width, canvas.height]},
            fillOffered: getComputedStyle(fill).visibility === 'visible',
            controls: [...document.querySelectorAll('#panel button, #legend')].filter(shown)
                .filter((element) => getComputedStyle(element).visibility === 'visible')
                .map((element) => ({name: element.dataset.key ?? element.id, ...box(element),
                                    lines: (element.querySelector('[data-words]') ?? element).getClientRects().length})),
        };
    });
    return {...layout, canvas: {...layout.canvas, covered}};
}

// The figures of the page's layout: the canvas keeps the program's window shape, 1000 : 700, at that size or shrunk
// until one side meets the room the page leaves it; it sits in the room's middle on whole CSS pixels, with a drawing
// buffer of the screen's pixels under it; the controls lie inside the viewport, beside the canvas, at least 44 × 44,
// each label on one line; the page scrolls nowhere and is not zoomed; filling the window is offered where it would
// change the canvas. `expected`, where given, is the canvas's size in CSS pixels.
function checkLayout(layout, where, expected) {
    const {view, scroll, stage, canvas} = layout;
    const inside = (b) => b.left >= 0 && b.top >= 0 && b.right <= view.width && b.bottom <= view.height;
    const apart = (a, b) => a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
    const whole = (...values) => values.every(Number.isInteger);
    const room = {width: Math.floor(stage.width), height: Math.floor(stage.height)};
    check(scroll.width <= view.width && scroll.height <= view.height && scroll.x === 0 && scroll.y === 0,
          `${where}: the page scrolls (${scroll.width}x${scroll.height} in a ${view.width}x${view.height} viewport)`);
    check(view.scale === 1, `${where}: the page is zoomed ${view.scale} times`);
    check(whole(canvas.left, canvas.top, canvas.width, canvas.height),
          `${where}: the canvas is at (${canvas.left}, ${canvas.top}), ${canvas.width}x${canvas.height}: not on whole ` +
          'CSS pixels');
    check(Math.abs(canvas.width * kHeight - canvas.height * kWidth) < kWidth && canvas.width <= kWidth &&
          canvas.height <= kHeight && (canvas.width === kWidth || canvas.width === room.width ||
                                       canvas.height === room.height),
          `${where}: the canvas is ${canvas.width}x${canvas.height} in a ${room.width}x${room.height} room: not the ` +
          `window's shape at its size or shrunk to the room`);
    if (expected) {
        check(canvas.width === expected[0] && canvas.height === expected[1],
              `${where}: the canvas is ${canvas.width}x${canvas.height}, expected ${expected.join('x')}`);
    }
    check(Math.abs(canvas.left - stage.left - (room.width - canvas.width) / 2) <= 0.5 &&
          Math.abs(canvas.top - stage.top - (room.height - canvas.height) / 2) <= 0.5,
          `${where}: the canvas is not in the middle of its room`);
    check(canvas.buffer.join('x') === canvas.covered.join('x'),
          `${where}: the canvas has a ${canvas.buffer.join('x')} buffer at ${view.ratio} pixels a CSS pixel, where it ` +
          `covers ${canvas.covered.join('x')}`);
    check(layout.fillOffered === (canvas.width !== room.width || canvas.height !== room.height),
          `${where}: filling the window is ${layout.fillOffered ? '' : 'not '}offered with the canvas ` +
          `${canvas.width}x${canvas.height} in a ${room.width}x${room.height} room`);
    const names = layout.controls.map((c) => c.name);
    for (const key of ['d', 'D', 'y', 'Y', 'a', 'w', 'Escape']) {
        check(names.includes(key), `${where}: no control for ${key} is shown`);
    }
    for (const c of layout.controls) {
        check(inside(c), `${where}: ${c.name} is not inside the viewport`);
        check(apart(c, canvas), `${where}: ${c.name} lies over the canvas`);
        check(c.name === 'legend' || (c.width >= 44 && c.height >= 44),
              `${where}: ${c.name} is ${c.width}x${c.height}, less than 44 × 44`);
        check(c.name === 'legend' || c.lines === 1, `${where}: the label of ${c.name} takes ${c.lines} lines`);
    }
}

const layoutLine = (layout) => `canvas ${layout.canvas.width}x${layout.canvas.height} at ` +
    `(${layout.canvas.left}, ${layout.canvas.top}) with a ${layout.canvas.buffer.join('x')} buffer` +
    `${layout.fillOffered ? ', fill offered' : ''}; controls ` +
    layout.controls.map((c) => `${c.name} ${Math.round(c.width)}x${Math.round(c.height)}` +
                               `@${Math.round(c.left)},${Math.round(c.top)}`).join(' ');

// Presses each stepping control once from rest, on a fresh page each, and compares with the stored state; each at
// another of its points.
async function pressEachOnce(browsers, url, how, viewport) {
    const cases = [['d', 'spin-forward'], ['D', 'spin-back'], ['y', 'orbit-forward'], ['Y', 'orbit-back']];
    for (const [i, [key, state]] of cases.entries()) {
        await withPage(browsers, url, viewport, async (page) => {
            const points = await pointsOf(page, key);
            const point = points[(i + (how === 'mouse' ? cases.length : 0)) % points.length];
            const seen = await exactlyOneFrame(page, `a ${how} press of ${key} at its ${point.name}`,
                                               () => kPressers[how](page, point));
            checkPicture(seen, state, `${how}-${key}`);
        });
    }
}

// Holds the control of `key` at each of its points in turn, by touch or by mouse, and lets go of it by lifting the
// finger or the button, or by sliding off it onto the canvas, as `leave` says for each point.
async function holdAtEveryPoint(page, how, key, leave) {
    const away = await middleOf(page, '#canvas');
    const pointer = how === 'touch' ? {
        down: (p) => page.page.touchscreen.touchStart(p.x, p.y),
        up: () => page.page.touchscreen.touchEnd(),
        slide: () => page.page.touchscreen.touchMove(away.x, away.y),
    } : {
        down: async (p) => { await page.page.mouse.move(p.x, p.y); await page.page.mouse.down(); },
        up: () => page.page.mouse.up(),
        slide: () => page.page.mouse.move(away.x, away.y),
    };
    for (const [i, point] of (await pointsOf(page, key)).entries()) {
        const sliding = leave(i);
        await holdAndLetGo(page, key, {...point, name: `${point.name}, ${sliding ? 'left' : 'let go'}`}, pointer.down,
                           sliding ? pointer.slide : pointer.up);
        if (sliding) {
            await pointer.up();
        }
    }
}

// The cases of the controls group by mouse and keys, in every browser: each opens its own pages.
const kControlCases = {
    async 'a click on a control draws the state its key does, in one frame'(browsers, url) {
        await pressEachOnce(browsers, url, 'mouse', kDesktop);
    },

    async 'holding the mouse button anywhere on a control repeats it after a delay; letting go or leaving stops it'(
        browsers, url) {
        await withPage(browsers, url, kDesktop, (page) => holdAtEveryPoint(page, 'mouse', 'Y', (i) => i % 2 === 1));
    },

    async 'Tab reaches the controls, Enter and Space press them once, other keys reach the program'(browsers, url) {
        await withPage(browsers, url, kDesktop, async (page) => {
            await page.press('Tab');
            await page.waitForFrame(await page.keysDelivered());
            const focused = () => page.page.evaluate(() => document.activeElement?.dataset?.key ?? null);
            check(await focused() === 'd', `after one Tab the focus is on ${await focused()}, expected the d control`);
            checkPicture(await exactlyOneFrame(page, 'Enter on the d control', () => page.press('Enter')),
                         'spin-forward', 'enter-d');
            // Tab is a key of the program's too, whose frame comes before Space's is counted.
            await page.press('Tab');
            await page.waitForFrame(await page.keysDelivered());
            check(await focused() === 'D', `after two Tabs the focus is on ${await focused()}, expected D`);
            checkPicture(await exactlyOneFrame(page, 'Space on the D control', () => page.page.keyboard.press(' ')),
                         'rest', 'space-D');
            // A key the control does not take goes to the program: y steps it with the focus on the control.
            checkPicture(await exactlyOneFrame(page, 'y with the focus on the D control', () => page.press('y')),
                         'orbit-forward', 'y-on-control');
        });
    },

};

// The cases by touch, through the DevTools protocol's touch input: Chromium's only.
const kTouchCases = {
    async 'a tap on a control draws the state its key does, in one frame'(browsers, url) {
        await pressEachOnce(browsers, url, 'touch', kTablet);
        // a and w have no state of their own stored: the taps of a stored state that needs them.
        await withPage(browsers, url, kTablet, async (page) => {
            const mixed = storedStates(picturesDir).find((state) => state.name === 'mixed');
            const keys = mixed.steps.flatMap(({key, count}) => Array(count).fill(key));
            // Each tap at the next point of its control.
            const at = async (key, i) => {
                const points = await pointsOf(page, key);
                return points[i % points.length];
            };
            for (const [i, key] of keys.slice(0, -1).entries()) {
                const before = (await page.frames()).length;
                await kPressers.touch(page, await at(key, i));
                await page.waitForFrame(0, before);
            }
            const last = await at(keys.at(-1), keys.length - 1);
            checkPicture(await exactlyOneFrame(page, `the last tap, of ${keys.at(-1)} at its ${last.name}`,
                                               () => kPressers.touch(page, last)),
                         'mixed', 'touch-mixed');
        });
    },

    async 'a tap outside the controls draws no frame'(browsers, url) {
        await withPage(browsers, url, kPhoneUpright, async (page) => {
            const panel = await (await page.page.$('#panel')).boundingBox();
            for (const [what, point] of [['a tap on the canvas', await middleOf(page, '#canvas')],
                                         ['a tap beside the controls', {x: panel.x + 2, y: panel.y + 2}]]) {
                await noFrame(page, what, () => tap(page, point));
            }
        });
    },

    async 'holding a control by touch anywhere on it repeats it after a delay; letting go or leaving stops it'(
        browsers, url) {
        await withPage(browsers, url, kPhoneUpright, async (page) => {
            await holdAtEveryPoint(page, 'touch', 'd', () => false);
            await holdAtEveryPoint(page, 'touch', 'y', () => true);
        });
    },

    async 'a turn reshapes; a double tap or a swipe on the picture or the controls neither zooms nor scrolls'(browsers,
                                                                                                           url) {
        // (Headless, the browser zooms for no pinch at all, so that zooming is checked by what the page lets touches
        // do: see the layout group.)
        await withPage(browsers, url, kPhoneUpright, async (page) => {
            const after = (await page.frames()).length;
            await page.page.setViewport({...page.page.viewport(), width: kPhoneSideways[0], height: kPhoneSideways[1]});
            await page.waitForFrame(0, after, {wide: true});
            checkLayout(await measureLayout(page), 'turned sideways');
            for (const [what, point] of [['the canvas', await middleOf(page, '#canvas')],
                                         ['a control', await middleOf(page, control('y'))]]) {
                await tap(page, point);
                await tap(page, point);
                const touch = page.page.touchscreen;
                await touch.touchStart(point.x, point.y);
                await touch.touchMove(point.x - 100, point.y - 150);
                await touch.touchEnd();
                checkLayout(await measureLayout(page), `after a double tap and a swipe on ${what}`);
            }
        });
    },

    async 'Quit ends the program; the controls say so and start it again'(browsers, url) {
        await withPage(browsers, url, kPhoneUpright, async (page) => {
            await kPressers.touch(page, (await pointsOf(page, 'Escape'))[2]);
            await page.waitForState('ended');
            const text = await page.page.evaluate(() => document.getElementById('ended').innerText);
            check(/ended/.test(text) && /start it again/i.test(text), `the controls say "${text}"`);
            await tap(page, await middleOf(page, '#again'));
            await page.page.waitForNavigation({timeout: 30000});
            await page.waitForFrame(0);
        });
    },
};

// Runs body(page) on a fresh page of the program at the viewport [width, height, options], and closes it; what the
// page reported that was no ordinary log line fails the case.
async function withPage(browsers, url, [width, height, options = {}], body) {
    const page = await OrreryPage.open(await browsers.at(options.ratio), url, width, height, options);
    try {
        await body(page);
        const troubles = await page.troubles();
        check(troubles.length === 0, `the page reported: ${troubles.join(' | ')}`);
    } finally {
        await page.page.close();
    }
}

async function controlCases(browsers, url) {
    const failures = [];
    if (kLimits.touch) {
        for (const name of Object.keys(kTouchCases)) {
            console.log(`skip ${name}: ${kLimits.touch}`);
        }
    }
    const cases = {...(kLimits.touch ? {} : kTouchCases), ...kControlCases};
    for (const [name, body] of Object.entries(cases)) {
        const started = performance.now();
        try {
            await body(browsers, url);
            console.log(`ok   ${name} (${((performance.now() - started) / 1000).toFixed(1)} s)`);
        } catch (error) {
            // A frame that never came fails the case as a wrong one does.
            console.log(`FAIL ${name}: ${error.message.split('\n')[0]}`);
            failures.push(name);
        }
    }
    return failures;
}

// The page after y:15 w:8, in a desktop's window or on a phone held upright (at one pixel per CSS pixel, to keep the
// file small).
async function screenshot(browsers, url, [width, height, options = {}] = kDesktop) {
    const page = await OrreryPage.open(await browsers.at(options.ratio), url, width, height, {...options, pixels: false});
    await page.replay([{key: 'y', count: 15}, {key: 'w', count: 8}]);
    await page.page.screenshot({path: diffsDir});
    console.log(`wrote ${diffsDir}`);
    return [];
}

const phoneScreenshot = (browsers, url) => screenshot(
    browsers, url, [kPhoneUpright[0], kPhoneUpright[1], {...kPhoneUpright[2], ratio: 1}]);

// The words the page shows in each language, written here: a few labels, and what it says when the program ends by
// the key or by the control. The key letters are the keys in either.
const kWords = {
    en: {lang: 'en', labels: {d: 'Spin', Y: 'Orbit back', Escape: 'Quit'}, fill: 'Fill the window', again: 'Start it again',
         endedByKey: /^The orrery has ended: you pressed Escape\.$/, endedByControl: /^The orrery has ended: you pressed Quit\.$/},
    ko: {lang: 'ko', labels: {d: '자전', Y: '거꾸로 공전', Escape: '끝내기'}, fill: '창 채우기', again: '다시 시작',
         endedByKey: /^프로그램을 마쳤습니다: Escape 키를 눌렀습니다\.$/,
         endedByControl: /^프로그램을 마쳤습니다: 끝내기 단추를 눌렀습니다\.$/},
};

// The viewports of the layout group, in every browser: CSS pixels and the device's pixels per CSS pixel, with, where
// the issue gives it, the canvas's size there.
const kLayouts = [
    ['phone upright', 390, 844, 3, [390, 273]],
    ['phone sideways', 844, 390, 3],
    ['tablet', 1366, 1024, 2],
    ['desktop', 1280, 900, 1, [1000, 700]],
];

// The page as its visitors find it, in the browser's language (`layout-en` or `layout-ko`): its layout at each
// viewport, its words, the end, zooming, and a quiet console.
async function layoutCases(browsers, url, language) {
    const words = kWords[language];
    const cases = {
        async 'the canvas keeps the window\'s shape on whole pixels, with the controls beside it, at every viewport'() {
            for (const [where, width, height, ratio, expected] of kLayouts) {
                await withPage(browsers, url, [width, height, {ratio}], async (page) => {
                    const layout = await measureLayout(page);
                    console.log(`     ${where} ${width}x${height} at ${ratio}: ${layoutLine(layout)}`);
                    checkLayout(layout, where, expected);
                    await page.fill(true);
                    const [covered, high] = await page.deviceBox();
                    await page.waitForFrame(0, 0, {width: covered, height: high});
                    const filled = await measureLayout(page);
                    check(filled.canvas.width === Math.floor(filled.stage.width) &&
                          filled.canvas.height === Math.floor(filled.stage.height),
                          `${where}: filling the window leaves the canvas ${filled.canvas.width}x${filled.canvas.height} ` +
                          `in a ${filled.stage.width}x${filled.stage.height} room`);
                });
            }
            // A room of the window's shape: filling it would change nothing, and is not offered.
            await withPage(browsers, url, [...kDesktop], async (page) => {
                await page.giveRoom(700, 490);
                await page.waitForFrame(0, 0, {width: 700, height: 490});
                const layout = await measureLayout(page);
                console.log(`     a 700x490 room: ${layoutLine(layout)}`);
                checkLayout(layout, 'a room of the window\'s shape', [700, 490]);
            });
        },

        async 'the page speaks the browser\'s language; the title and the key letters stay'() {
            await withPage(browsers, url, [...kDesktop], async (page) => {
                const seen = await page.page.evaluate(() => ({
                    lang: document.documentElement.lang, title: document.title,
                    labels: Object.fromEntries([...document.querySelectorAll('#keys button')].map(
                        (b) => [b.dataset.key, b.querySelector('[data-words]').textContent])),
                    letters: [...document.querySelectorAll('#keys kbd')].map((k) => k.textContent),
                    fill: document.getElementById('fill').textContent,
                    text: document.body.innerText}));
                check(seen.lang === words.lang, `the page's lang is "${seen.lang}", expected "${words.lang}"`);
                check(seen.title === '태양계', `the title is "${seen.title}"`);
                for (const [key, label] of Object.entries(words.labels)) {
                    check(seen.labels[key] === label, `the ${key} control says "${seen.labels[key]}", expected "${label}"`);
                }
                check(seen.fill === words.fill, `the fill control says "${seen.fill}", expected "${words.fill}"`);
                check(seen.letters.join(' ') === 'd D y Y a w Esc', `the key letters are ${seen.letters.join(' ')}`);
                // The name 태양계 stands in either language.
                const hangul = /[\uac00-\ud7a3]/.test(seen.text.replaceAll('태양계', ''));
                check(hangul === (language === 'ko'), `the page's text ${hangul ? 'has' : 'has no'} Korean in it`);
            });
        },

        async 'after Escape or Quit the picture\'s place says how the program ended, and Start it again has the focus'() {
            for (const [how, end] of [['key', (page) => page.press('Escape')],
                                      ['control', async (page) => {
                                          const point = (await pointsOf(page, 'Escape'))[0];
                                          await page.page.mouse.click(point.x, point.y);
                                      }]]) {
                await withPage(browsers, url, [390, 844, {ratio: 3}], async (page) => {
                    await end(page);
                    await page.waitForState('ended');
                    const seen = await page.page.evaluate(() => {
                        const box = (e) => e.getBoundingClientRect().toJSON();
                        return {text: document.getElementById('ended-words').innerText,
                                again: document.getElementById('again').innerText,
                                focus: document.activeElement?.id, stage: box(document.getElementById('stage')),
                                words: box(document.getElementById('ended-words'))};
                    });
                    const pattern = how === 'key' ? words.endedByKey : words.endedByControl;
                    check(pattern.test(seen.text), `after the ${how} the page says "${seen.text}"`);
                    check(seen.again === words.again, `the page offers "${seen.again}"`);
                    check(seen.focus === 'again', `the focus is on ${seen.focus}, not on ${words.again}`);
                    const within = seen.words.top >= seen.stage.top && seen.words.bottom <= seen.stage.bottom &&
                                   seen.words.left >= seen.stage.left && seen.words.right <= seen.stage.right;
                    check(within, `the words stand at ${JSON.stringify(seen.words)}, outside the picture's place ` +
                                  JSON.stringify(seen.stage));
                });
            }
        },

        async 'the page may be zoomed, but not by a touch on the picture or the controls'() {
            await withPage(browsers, url, [...kDesktop], async (page) => {
                const seen = await page.page.evaluate(() => ({
                    viewport: document.querySelector('meta[name=viewport]')?.content ?? '',
                    touch: Object.fromEntries(['html', 'body', '#stage', '#canvas', '#panel', '#keys button'].map(
                        (selector) => [selector, getComputedStyle(document.querySelector(selector)).touchAction]))}));
                check(!/user-scalable\s*=\s*(no|0)|maximum-scale/.test(seen.viewport),
                      `the viewport forbids zooming: ${seen.viewport}`);
                for (const [selector, action] of Object.entries(seen.touch)) {
                    const theirs = ['#canvas', '#panel', '#keys button'].includes(selector);
                    check(theirs ? action === 'none' : action === 'auto',
                          `${selector} takes touches as "${action}", expected ${theirs ? 'none' : 'auto'}`);
                }
            });
        },

        async 'the console stays quiet while the page loads and draws'() {
            await withPage(browsers, url, [...kDesktop], async (page) => {
                for (const key of ['d', 'y', 'a', 'w', 'x']) {
                    await page.press(key);
                }
                await page.waitForFrame(await page.keysDelivered());
                await page.page.setViewport({...page.page.viewport(), width: 900, height: 700});
                await page.framesUntilIdle((await page.frames()).length - 1);
                const noisy = page.console.filter((line) => !/^(log|info|debug):/.test(line));
                check(noisy.length === 0, `the console has: ${noisy.join(' | ')}`);
            });
        },
    };
    return runCases(cases);
}

// In a browser without WebGL: the page says that it needs WebGL, its controls are off, and nothing is thrown nor
// says that the program ended, whatever is pressed.
async function noWebGL(browsers, url) {
    const page = await OrreryPage.open(await browsers.at(1), url, ...kDesktop, {pixels: false, firstFrame: false});
    try {
        await page.waitForState('no-webgl');
        await page.press('d');
        await page.press('Escape');
        const seen = await page.page.evaluate(() => {
            const shown = (element) => element.getClientRects().length > 0;
            return {text: document.getElementById('no-webgl').innerText, shown: shown(document.getElementById('no-webgl')),
                    alarm: document.querySelector('[role=alert]')?.textContent ?? null,
                    canvas: shown(document.getElementById('canvas')),
                    enabled: [...document.querySelectorAll('#panel button')].filter((b) => shown(b) && !b.disabled)
                        .map((b) => b.dataset.key ?? b.id),
                    ended: document.documentElement.classList.contains('ended')};
        });
        check(seen.shown, `the page's notice that it needs WebGL is not shown: "${seen.text}"`);
        check(/WebGL/.test(seen.text) && /does not offer|turned (it )?off/.test(seen.text),
              `the page does not say that it needs WebGL: "${seen.text}"`);
        const words = (text) => text?.replace(/\s+/g, ' ').trim();
        check(words(seen.alarm) === words(seen.text), `the page's alert says "${seen.alarm}", not its notice`);
        check(!seen.canvas, 'the empty canvas is still shown');
        check(seen.enabled.length === 0, `controls that can do nothing are on: ${seen.enabled.join(', ')}`);
        check(!seen.ended, 'the page says that the program ended');
        const frames = await page.frames();
        check(frames.length === 0, `${frames.length} frames were drawn`);
        const troubles = await page.troubles();
        check(troubles.length === 0, `the page reported: ${troubles.join(' | ')}`);
        console.log(`ok   without WebGL the page says: ${seen.text.replace(/\s+/g, ' ')}`);
        return [];
    } catch (error) {
        console.log(`FAIL without WebGL: ${error.message.split('\n')[0]}`);
        return ['without WebGL'];
    } finally {
        await page.page.close();
    }
}

// The picture's words after a few presses, in each language, written here: how far the first planet has turned and
// moved, or that every body is where it began, and where the camera is (the sun's radius is 0.4).
const kPictureWords = [
    [[], 'Every body is where it began. The camera is 5.00 from the sun\'s centre, in front of it.',
     '모든 천체가 처음 자리에 있습니다. 카메라는 태양 중심에서 5.00만큼 떨어진 곳, 태양 앞에 있습니다.'],
    [[['d', 3]], 'The bodies have turned and moved since the start: the first planet by 12° about its own axis and 0° ' +
     'along its orbit. The camera is 5.00 from the sun\'s centre, in front of it.',
     '천체들이 처음 자리에서 돌고 움직였습니다: 첫째 행성은 제자리에서 12°, 궤도를 따라 0° 움직였습니다. 카메라는 태양 ' +
     '중심에서 5.00만큼 떨어진 곳, 태양 앞에 있습니다.'],
    [[['y', 2], ['D', 1], ['a', 2]], 'The bodies have turned and moved since the start: the first planet by -4° about ' +
     'its own axis and 8° along its orbit. The camera is 5.10 from the sun\'s centre, in front of it.',
     '천체들이 처음 자리에서 돌고 움직였습니다: 첫째 행성은 제자리에서 -4°, 궤도를 따라 8° 움직였습니다. 카메라는 태양 ' +
     '중심에서 5.10만큼 떨어진 곳, 태양 앞에 있습니다.'],
    [[['d', 1], ['y', 1], ['D', 1], ['Y', 1]], 'Every body is where it began. The camera is 5.00 from the sun\'s ' +
     'centre, in front of it.',
     '모든 천체가 처음 자리에 있습니다. 카메라는 태양 중심에서 5.00만큼 떨어진 곳, 태양 앞에 있습니다.'],
    [[['w', 95]], 'Every body is where it began. The camera is 0.25 from the sun\'s centre, inside it.',
     '모든 천체가 처음 자리에 있습니다. 카메라는 태양 중심에서 0.25만큼 떨어진 곳, 태양 안에 있습니다.'],
    [[['w', 110]], 'Every body is where it began. The camera is 0.50 from the sun\'s centre, behind it.',
     '모든 천체가 처음 자리에 있습니다. 카메라는 태양 중심에서 0.50만큼 떨어진 곳, 태양 뒤에 있습니다.'],
];
const kPictureName = {en: '태양계, a miniature solar system', ko: '태양계, 작은 태양계 모형'};

// The accessible name and description of the canvas, as a screen reader finds them: its role, its label, and the
// words of the element its aria-describedby names.
function pictureSeen(page) {
    return page.page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const described = document.getElementById(canvas.getAttribute('aria-describedby') ?? '');
        return {role: canvas.getAttribute('role'), name: canvas.getAttribute('aria-label'),
                words: described?.textContent ?? null};
    });
}

// Starts recording what the page's live regions say: each change of their words, with the region's politeness.
function listenToLiveRegions(page) {
    return page.page.evaluate(() => {
        window.orreryHeard = [];
        for (const region of document.querySelectorAll('[role=status], [role=alert], [aria-live]')) {
            new MutationObserver(() => {
                if (region.textContent) {
                    window.orreryHeard.push({role: region.getAttribute('role'), text: region.textContent});
                    window.orreryHeardWaiter?.();
                }
            }).observe(region, {childList: true, characterData: true, subtree: true});
        }
    });
}

// Waits until the live regions have said something since listening began, and returns everything they said.
function heard(page) {
    return page.page.evaluate(() => new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('the live regions said nothing in 30 s')), 30000);
        window.orreryHeardWaiter = () => window.orreryHeard.length > 0 && (clearTimeout(timer), resolve(window.orreryHeard));
        window.orreryHeardWaiter();
    }));
}

// The page for those who do not see it, or not as others do, in the browser's language (`access-en`, `access-ko`):
// the picture's name and words, what is said as it changes, the toggle, the focus, forced colours.
async function accessCases(browsers, url, language) {
    const cases = {
        async 'axe-core finds nothing wrong: on load, after keys, filling the window, after the end, without WebGL'() {
            const found = [];
            const checkWithAxe = async (page, state) => {
                const violations = await page.axe();
                console.log(`     ${state}: ${violations.length} violations` +
                            violations.map((v) => ` | ${v.rule} (${v.impact}) at ${v.elements.join(', ')}`).join(''));
                found.push(...violations.map((v) => `${state}: ${v.rule} at ${v.elements.join(', ')}`));
            };
            await withPage(browsers, url, kDesktop, async (page) => {
                await checkWithAxe(page, 'on load');
                await page.replay([{key: 'd', count: 2}, {key: 'y', count: 3}, {key: 'w', count: 4}]);
                await checkWithAxe(page, 'after keys');
                await page.fill(true);
                await checkWithAxe(page, 'filling the window');
                await page.press('Escape');
                await page.waitForState('ended');
                await checkWithAxe(page, 'after the end');
            });
            const noWebGL = new Browsers(browserName, {webgl: false, language: kLanguages[`access-${language}`] ??
                                                                               'en-US'});
            try {
                const page = await OrreryPage.open(await noWebGL.at(1), url, ...kDesktop,
                                                   {pixels: false, firstFrame: false});
                try {
                    await page.waitForState('no-webgl');
                    await checkWithAxe(page, 'without WebGL');
                } finally {
                    await page.page.close();
                }
            } finally {
                await noWebGL.close();
            }
            check(found.length === 0, `axe-core found ${found.join('; ')}`);
        },

        async 'the picture has a name and words for what it shows, after every key'() {
            for (const [steps, ...inWords] of kPictureWords) {
                await withPage(browsers, url, kDesktop, async (page) => {
                    await page.replay(steps.map(([key, count]) => ({key, count})));
                    const seen = await pictureSeen(page);
                    const expected = inWords[language === 'en' ? 0 : 1];
                    const after = steps.map(([key, count]) => `${key}:${count}`).join(' ') || 'nothing';
                    check(seen.role === 'img' && seen.name === kPictureName[language],
                          `the picture is a ${seen.role} named "${seen.name}"`);
                    check(seen.words === expected, `after ${after} the picture's words are "${seen.words}", ` +
                                                   `expected "${expected}"`);
                });
            }
        },

        async 'a held key is said once, when it stops; the end is said'() {
            await withPage(browsers, url, kDesktop, async (page) => {
                await listenToLiveRegions(page);
                const point = await middleOf(page, control('y'));
                const before = (await page.frames()).length;
                await page.page.mouse.move(point.x, point.y);
                await page.page.mouse.down();
                await page.waitForFrame(0, before + 10);
                await page.page.mouse.up();
                const said = await heard(page);
                const {words} = await pictureSeen(page);
                check(said.length === 1 && said[0].role === 'status' && said[0].text === words,
                      `holding y for ${(await page.frames()).length - before} frames was said as ` +
                      `${JSON.stringify(said)}, expected once, politely: "${words}"`);
                await page.page.evaluate(() => { window.orreryHeard = []; });
                await page.press('Escape');
                const end = await heard(page);
                check(end.length === 1 && kWords[language].endedByKey.test(end[0].text),
                      `the end was said as ${JSON.stringify(end)}`);
            });
        },

        async 'the fill toggle keeps its name, says whether it is on, and keeps the focus'() {
            await withPage(browsers, url, kDesktop, async (page) => {
                const fill = () => page.page.evaluate(() => {
                    const control = document.getElementById('fill');
                    return {name: control.textContent.trim(), pressed: control.getAttribute('aria-pressed'),
                            focus: document.activeElement?.id ?? null,
                            filled: document.documentElement.classList.contains('fill')};
                });
                // Tab to it: past the seven key controls.
                for (let i = 0; i < 8; ++i) {
                    await page.page.keyboard.press('Tab');
                }
                for (const [key, pressed] of [['Space', 'true'], ['Enter', 'false'], ['Space', 'true']]) {
                    await page.page.keyboard.press(key === 'Space' ? ' ' : key);
                    const seen = await fill();
                    check(seen.name === kWords[language].fill && seen.pressed === pressed && seen.filled === (pressed === 'true'),
                          `after ${key} the toggle is "${seen.name}", pressed ${seen.pressed}, the canvas ` +
                          `${seen.filled ? '' : 'not '}filling the window`);
                    check(seen.focus === 'fill', `after ${key} on the toggle the focus is on ${seen.focus}`);
                }
                // A click leaves the focus where it was.
                const point = await middleOf(page, '#fill');
                await page.page.mouse.click(point.x, point.y);
                const clicked = await fill();
                check(clicked.pressed === 'false' && clicked.focus === 'fill',
                      `after a click the toggle is pressed ${clicked.pressed}, the focus on ${clicked.focus}`);
            });
        },

        async 'a control pressed by key or pointer leaves the focus where it was'() {
            await withPage(browsers, url, kDesktop, async (page) => {
                const focused = () => page.page.evaluate(() => document.activeElement?.dataset.key ??
                                                               document.activeElement?.localName);
                await page.page.keyboard.press('Tab');
                for (const key of ['Enter', 'Space']) {
                    await page.page.keyboard.press(key === 'Space' ? ' ' : key);
                    check(await focused() === 'd', `after ${key} on the d control the focus is on ${await focused()}`);
                }
                for (const key of ['Y', 'w']) {
                    const point = await middleOf(page, control(key));
                    await page.page.mouse.click(point.x, point.y);
                    check(await focused() === 'd', `after a click on ${key} the focus is on ${await focused()}`);
                }
            });
        },

        async 'the page runs under a policy of its own files only, and nothing breaks it'() {
            await withPage(browsers, url, kDesktop, async (page) => {
                const policy = await page.page.evaluate(() => document.querySelector(
                    'meta[http-equiv="Content-Security-Policy"]')?.content ?? '');
                const directives = Object.fromEntries(policy.split(';').map((d) => d.trim().split(/\s+/))
                    .filter((words) => words[0]).map(([name, ...sources]) => [name, sources.join(' ')]));
                for (const [name, sources] of Object.entries({'default-src': "'none'",
                                                              'script-src': "'self' 'wasm-unsafe-eval'",
                                                              'style-src': "'self'", 'img-src': "'self'",
                                                              'connect-src': 'data:'})) {
                    check(directives[name] === sources,
                          `the page's policy has ${name} ${directives[name] ?? 'not at all'}, expected ${sources}`);
                }
                // Every inline script, style and handler is refused, and none of the page's own: the probe hears
                // each refusal, which fails the case.
                await page.press('d');
                await page.fill(true);
                await page.press('Escape');
                await page.waitForState('ended');
            });
        },

        async 'in forced colours the controls, their states and the focus stay visible and distinct'() {
            // Firefox forces its own colours on a page as Windows' high contrast does, when told to by a setting;
            // Chromium forces them only on Windows, and here through the DevTools protocol's media emulation.
            if (browserName === 'webkit') {
                throw new Skip('WebKitGTK forces no colours, and its driver emulates no media');
            }
            const forced = browserName === 'firefox' ? new Browsers(browserName, {forcedColors: true}) : browsers;
            try {
                await withPage(forced, url, kDesktop, async (page) => {
                    await forcedColorsCase(page);
                });
            } finally {
                if (forced !== browsers) {
                    await forced.close();
                }
            }
        },
    };
    return runCases(cases);
}

// The page's controls in forced colours: their words, a held control, the focus and the pressed toggle each stand
// out from what is around them.
async function forcedColorsCase(page) {
    if (browserName === 'chromium') {
        const session = await page.page.createCDPSession();
        await session.send('Emulation.setEmulatedMedia', {features: [{name: 'forced-colors', value: 'active'}]});
    }
    check(await page.page.evaluate(() => matchMedia('(forced-colors: active)').matches),
          'the page is not in forced colours');
    const look = (selector) => page.page.evaluate((selector) => {
        const style = getComputedStyle(document.querySelector(selector));
        return {color: style.color, background: style.backgroundColor,
                outline: style.outlineStyle === 'none' ? null : `${style.outlineWidth} ${style.outlineColor}`};
    }, selector);
    const idle = await look('#keys button');
    check(idle.color !== idle.background, `a control's words are ${idle.color} on ${idle.background}`);
    // Held: the pointer down on it.
    const point = await middleOf(page, '#keys button');
    await page.page.mouse.move(point.x, point.y);
    await page.page.mouse.down();
    const held = await look('#keys button');
    await page.page.mouse.up();
    check(held.background !== idle.background && held.color !== held.background,
          `a held control is ${held.color} on ${held.background}, an idle one ${idle.color} on ${idle.background}`);
    await page.page.keyboard.press('Tab');
    const focused = await look(':focus');
    check(focused.outline !== null && !focused.outline.startsWith('0px') && !focused.outline.endsWith(focused.background),
          `a focused control's outline is ${focused.outline} on ${focused.background}`);
    await page.fill(true);
    const pressed = await look('#fill');
    await page.fill(false);
    const unpressed = await look('#fill');
    check(pressed.background !== unpressed.background,
          `the pressed toggle is ${pressed.color} on ${pressed.background}, as the unpressed one`);
}

// Runs each case of a table of cases, each a function of no arguments, and prints a line for each: it passed, it
// failed and why, or it cannot be run in this browser; returns the names of those that failed.
async function runCases(cases) {
    const failures = [];
    for (const [name, body] of Object.entries(cases)) {
        try {
            await body();
            console.log(`ok   ${name}`);
        } catch (error) {
            if (error instanceof Skip) {
                console.log(`skip ${name}: ${error.message}`);
            } else {
                console.log(`FAIL ${name}: ${error.message.split('\n')[0]}`);
                failures.push(name);
            }
        }
    }
    return failures;
}

// The page opened from disk, as a visitor opens the unpacked zip's index.html with a double click: every stored state.
const fromDisk = (browsers) => pictures(browsers, pathToFileURL(`${pageDir}/index.html`).href, [1]);

const kGroups = {pictures, page: pageCases, controls: controlCases, 'no-webgl': noWebGL, disk: fromDisk,
                 'layout-en': (browsers, url) => layoutCases(browsers, url, 'en'),
                 'layout-ko': (browsers, url) => layoutCases(browsers, url, 'ko'),
                 'access-en': (browsers, url) => accessCases(browsers, url, 'en'),
                 'access-ko': (browsers, url) => accessCases(browsers, url, 'ko'), screenshot,
                 'phone-screenshot': phoneScreenshot};
// The language each group's browser prefers.
const kLanguages = {'layout-ko': 'ko', 'access-ko': 'ko'};

async function main() {
    if (!kGroups[group]) {
        throw new Error(`no group named ${group}; known: ${Object.keys(kGroups).join(', ')}`);
    }
    readFileSync(`${pageDir}/index.html`);
    const server = await serveFolder(pageDir);
    try {
        const browsers = new Browsers(browserName, {webgl: group !== 'no-webgl',
                                                    language: kLanguages[group] ?? 'en-US'});
        try {
            const failures = await kGroups[group](browsers, server.url);
            if (failures.length > 0) {
                console.log(`${browserName}: ${failures.length} failed: ${failures.join(', ')}`);
                process.exitCode = 1;
            }
        } finally {
            await browsers.close();
        }
    } finally {
        await server.close();
    }
}

main().catch((error) => {
    console.error(`${browserName} ${group}: ${error.stack ?? error.message ?? error}`);
    process.exitCode = 1;
});
