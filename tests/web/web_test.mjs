// The page in a real browser, driven with real key events:
//   node web_test.mjs BROWSER GROUP PAGE_DIR PICTURES_DIR DIFFS_DIR
// GROUP is `pictures` (every stored state, within the tolerance for another renderer) or `page` (the title and icon,
// which keys draw a frame, the canvas's size and reshape, Escape). Prints one line per case; ends with status 1 when
// any case failed. Two more groups are no tests: `screenshot` writes the page after y:15 w:8 to DIFFS_DIR (a file
// name), and `bench` prints the time from loading the page to its first frame and the browser's CPU per key press.
import {readFileSync, readdirSync} from 'node:fs';

import {OrreryPage, serveFolder, withBrowser} from './browser.mjs';
import {compareWithStored, kOtherRenderer, readPng, storedStates} from './pictures.mjs';

const [browserName, group, pageDir, picturesDir, diffsDir] = process.argv.slice(2);
const kWidth = 1000;  // CSS pixels, the size the program asks for
const kHeight = 700;

class Failure extends Error {}

function check(condition, message) {
    if (!condition) {
        throw new Failure(message);
    }
}

async function pictures(browser, url) {
    const failures = [];
    for (const state of storedStates(picturesDir)) {
        const page = await OrreryPage.open(browser, url, kWidth, kHeight);
        try {
            await page.replay(state.steps);
            const result = compareWithStored(await page.picture(), readPng(`${picturesDir}/${state.name}.png`),
                                             kOtherRenderer, `${diffsDir}/${browserName}-${state.name}`);
            console.log(`${result.ok ? 'ok  ' : 'FAIL'} ${state.name}: ${result.message}`);
            if (!result.ok) {
                failures.push(state.name);
            }
        } finally {
            await page.page.close();
        }
    }
    return failures;
}

// The cases of the page group, each on a fresh page.
const kPageCases = {
    async 'the title and the favicon'(page) {
        check(await page.page.title() === '태양계', `the title is "${await page.page.title()}", expected "태양계"`);
        const icon = await page.page.evaluate(() => document.querySelector('link[rel~="icon"]')?.href ?? '');
        const served = await page.page.evaluate(async (href) => {
            const response = await fetch(href);
            return {ok: response.ok, type: response.headers.get('content-type'), size: (await response.arrayBuffer()).byteLength};
        }, icon);
        check(served.ok && served.type === 'image/png' && served.size > 0, `the favicon ${icon} is not served as a PNG`);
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

    async 'the canvas shrinks to a smaller viewport and never grows past 1000 × 700 unless asked'(page) {
        for (const [viewWidth, viewHeight, fill, width, height] of [[800, 500, false, 800, 500],
                                                                     [1300, 900, false, 1000, 700],
                                                                     [1300, 900, true, 1300, 900],
                                                                     [1000, 700, false, 1000, 700]]) {
            const after = (await page.frames()).length;
            await page.fill(fill);
            await page.page.setViewport({width: viewWidth, height: viewHeight});
            const frame = await page.waitForFrame(0, after, `(f) => f.width === ${width} && f.height === ${height}`);
            const shown = await page.page.evaluate(() => {
                const canvas = document.getElementById('canvas');
                const box = canvas.getBoundingClientRect();
                return {width: box.width, height: box.height, buffer: [canvas.width, canvas.height],
                        scrolls: document.scrollingElement.scrollHeight > window.innerHeight ||
                                 document.scrollingElement.scrollWidth > window.innerWidth};
            });
            check(shown.width === width && shown.height === height && shown.buffer[0] === width &&
                  shown.buffer[1] === height && !shown.scrolls,
                  `in a ${viewWidth}x${viewHeight} viewport${fill ? ' (fill)' : ''} the canvas shows ${shown.width}x` +
                  `${shown.height} with a ${shown.buffer.join('x')} buffer${shown.scrolls ? ' and scrolls' : ''}, ` +
                  `expected ${width}x${height}`);
            check(frame.width === width && frame.height === height, 'the frame was drawn at another size');
        }
    },

    async 'Escape ends the program and the page says how to start it again'(page) {
        await page.press('Escape');
        await page.page.waitForFunction(() => document.documentElement.classList.contains('ended'), {timeout: 30000});
        const text = await page.page.evaluate(() => document.getElementById('ended').innerText);
        check(/ended/.test(text) && /start it again/.test(text), `the page says "${text}"`);
        const troubles = await page.troubles();
        check(troubles.length === 0, `the page reported: ${troubles.join(' | ')}`);
    },
};

async function pageCases(browser, url) {
    const failures = [];
    for (const [name, body] of Object.entries(kPageCases)) {
        const page = await OrreryPage.open(browser, url, kWidth, kHeight, {pixels: false});
        try {
            await body(page);
            const troubles = await page.troubles();
            check(troubles.length === 0, `the page reported: ${troubles.join(' | ')}`);
            console.log(`ok   ${name}`);
        } catch (error) {
            if (!(error instanceof Failure)) {
                throw error;
            }
            console.log(`FAIL ${name}: ${error.message}`);
            failures.push(name);
        } finally {
            await page.page.close();
        }
    }
    return failures;
}

async function screenshot(browser, url) {
    const page = await OrreryPage.open(browser, url, kWidth, kHeight, {pixels: false});
    await page.replay([{key: 'y', count: 15}, {key: 'w', count: 8}]);
    await page.page.screenshot({path: diffsDir});
    console.log(`wrote ${diffsDir}`);
    return [];
}

// CPU time (s) of a process and all its descendants, from /proc.
function treeCpuSeconds(root) {
    const parents = new Map();
    const cpu = new Map();
    for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
        try {
            const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
            parents.set(Number(pid), Number(fields[1]));
            cpu.set(Number(pid), Number(fields[11]) + Number(fields[12]));
        } catch {
            // The process has ended meanwhile.
        }
    }
    let ticks = 0;
    for (const [pid, used] of cpu) {
        for (let p = pid; p > 1; p = parents.get(p) ?? 0) {
            if (p === root) {
                ticks += used;
                break;
            }
        }
    }
    return ticks / 100;
}

async function bench(browser, url) {
    const firstFrames = [];
    for (let run = 0; run < 5; ++run) {
        const page = await OrreryPage.open(browser, url, kWidth, kHeight, {pixels: false});
        firstFrames.push(await page.page.evaluate(() => window.orreryProbe.firstFrameMs));
        await page.page.close();
    }
    const page = await OrreryPage.open(browser, url, kWidth, kHeight, {pixels: false});
    const root = browser.process().pid;
    const presses = 100;
    const before = treeCpuSeconds(root);
    for (let i = 0; i < presses; ++i) {
        await page.press(i % 2 ? 'y' : 'd');
        await page.waitForFrame(await page.keysDelivered(), 0);
    }
    const used = treeCpuSeconds(root) - before;
    await page.page.close();
    firstFrames.sort((a, b) => a - b);
    console.log(`load to first frame (ms, median of 5): ${firstFrames[2].toFixed(1)}`);
    console.log(`CPU per key press, whole browser, each press waited for its frame (ms, ${presses} presses): ` +
                `${(used * 1000 / presses).toFixed(2)}`);
    return [];
}

const kGroups = {pictures, page: pageCases, screenshot, bench};

async function main() {
    if (!kGroups[group]) {
        throw new Error(`no group named ${group}; known: ${Object.keys(kGroups).join(', ')}`);
    }
    readFileSync(`${pageDir}/index.html`);
    const server = await serveFolder(pageDir);
    try {
        const failures = await withBrowser(browserName, (browser) => kGroups[group](browser, server.url));
        if (failures.length > 0) {
            console.log(`${browserName}: ${failures.length} failed: ${failures.join(', ')}`);
            process.exitCode = 1;
        }
    } finally {
        await server.close();
    }
}

main().catch((error) => {
    console.error(`${browserName} ${group}: ${error.stack ?? error.message ?? error}`);
    process.exitCode = 1;
});
