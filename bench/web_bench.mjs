// The web page's figures next to a bare WebGL page that draws the same spheres the least costly way
// (bench/bare_page.html), both measured in the same run, in each browser: what the page transfers, the time from
// navigation to its first frame, the WebGL calls of a frame, the browser's CPU per key press, and the frames drawn
// while a key is held. Prints a paragraph on how, then one table in Markdown.
//   node web_bench.mjs PAGE_DIR [--short]
// with ORRERY_WEB_NODE_MODULES naming the web tests' node modules. --short only shows that the benchmark works.
import {readFileSync, readdirSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';

import {OrreryPage, serveFolder, withBrowser} from '../tests/web/browser.mjs';

const [pageDir, ...flags] = process.argv.slice(2);
const short = flags.includes('--short');
const here = dirname(fileURLToPath(import.meta.url));
const kViewport = [1280, 900];  // CSS pixels: a desktop browser's window, with the canvas at 1000 × 700
const kLoads = short ? 1 : 5;   // loads for the time to the first frame
const kRounds = short ? 1 : 3;  // rounds of presses for the CPU, the page's and the bare page's taking turns
const kPresses = short ? 10 : 100;
const kHoldSeconds = short ? 0.5 : 3;
const kHoldRate = 30;  // presses a second, as a held key repeats on a desktop

// The files the page loads and their gzipped sizes (bytes), the page's and the bare one's.
function sizes() {
    const gzipped = (path) => gzipSync(readFileSync(path), {level: 9}).length;
    const files = ['index.html', 'page.css', 'page.js', 'index.js', 'favicon.png'];
    const page = Object.fromEntries(files.map((name) => [name, gzipped(join(pageDir, name))]));
    return {page, pageTotal: Object.values(page).reduce((a, b) => a + b, 0), bare: gzipped(join(here, 'bare_page.html'))};
}

// Counts, before anything else of the page runs, every call of a WebGL method, and the draws among them.
function countWebGLCalls() {
    const counts = {calls: 0, draws: 0};
    window.orreryWebGLCalls = counts;
    for (const type of [WebGLRenderingContext, window.WebGL2RenderingContext].filter(Boolean)) {
        for (const name of Object.getOwnPropertyNames(type.prototype)) {
            const descriptor = Object.getOwnPropertyDescriptor(type.prototype, name);
            if (typeof descriptor.value !== 'function' || name === 'constructor') {
                continue;
            }
            const method = descriptor.value;
            const draw = name.startsWith('draw');
            type.prototype[name] = function (...args) {
                counts.calls += 1;
                counts.draws += draw ? 1 : 0;
                return method.apply(this, args);
            };
        }
    }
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

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Presses d and y in turn, each waited for its frame; the whole browser's CPU per press (ms).
async function cpuPerPress(browser, page) {
    const root = browser.process().pid;
    const before = treeCpuSeconds(root);
    for (let i = 0; i < kPresses; ++i) {
        await page.press(i % 2 ? 'y' : 'd');
        await page.waitForFrame(await page.keysDelivered());
    }
    return (treeCpuSeconds(root) - before) * 1000 / kPresses;
}

// The WebGL calls of the frame a key press draws.
async function callsOfAFrame(page) {
    await page.page.evaluate(() => Object.assign(window.orreryWebGLCalls, {calls: 0, draws: 0}));
    await page.press('d');
    await page.framesUntilIdle((await page.frames()).length - 1);
    return page.page.evaluate(() => ({...window.orreryWebGLCalls}));
}

// Presses y at 30 presses a second, as a held key repeats, and counts the frames drawn for them.
async function framesWhileHeld(page) {
    const before = (await page.frames()).length;
    const presses = Math.round(kHoldSeconds * kHoldRate);
    const started = performance.now();
    for (let i = 0; i < presses; ++i) {
        const due = started + i * 1000 / kHoldRate;
        await new Promise((resolve) => setTimeout(resolve, Math.max(0, due - performance.now())));
        await page.page.keyboard.press('y');
    }
    const frames = await page.framesUntilIdle(before);
    return frames.length / presses;
}

// The time from navigation to the first frame (ms).
async function firstFrameMs(browser, address) {
    const page = await OrreryPage.open(browser, address, ...kViewport, {pixels: false});
    const ms = await page.page.evaluate(() => window.orreryProbe.firstFrameMs);
    await page.page.close();
    return ms;
}

async function measure(browser, url) {
    const figures = {page: {}, bare: {}};
    const pages = [['page', url.page], ['bare', url.bare]];
    // A browser's first page with WebGL also starts its GPU process: one load of each first, not counted, then the
    // two pages' loads in turn.
    const firstFrames = {page: [], bare: []};
    for (let load = -1; load < kLoads; ++load) {
        for (const [which, address] of pages) {
            const ms = await firstFrameMs(browser, address);
            if (load >= 0) {
                firstFrames[which].push(ms);
            }
        }
    }
    for (const [which, address] of pages) {
        figures[which].firstFrameMs = median(firstFrames[which]);
        const page = await OrreryPage.open(browser, address, ...kViewport, {pixels: false, before: countWebGLCalls});
        figures[which].frame = await callsOfAFrame(page);
        figures[which].framesPerHeldPress = await framesWhileHeld(page);
        await page.page.close();
    }
    const cpu = {page: [], bare: []};
    for (let round = 0; round < kRounds; ++round) {
        for (const [which, address] of [['page', url.page], ['bare', url.bare]]) {
            const page = await OrreryPage.open(browser, address, ...kViewport, {pixels: false});
            cpu[which].push(await cpuPerPress(browser, page));
            await page.page.close();
        }
    }
    figures.page.cpuMs = median(cpu.page);
    figures.bare.cpuMs = median(cpu.bare);
    figures.version = await browser.version();
    return figures;
}

async function main() {
    const size = sizes();
    const page = await serveFolder(pageDir);
    const bare = await serveFolder(here);
    const results = {};
    try {
        for (const name of ['chromium', 'firefox']) {
            results[name] = await withBrowser(name, (browser) => measure(browser, {page: page.url,
                                                                                   bare: `${bare.url}bare_page.html`}));
        }
    } finally {
        await page.close();
        await bare.close();
    }
    const {chromium, firefox} = results;
    console.log(`The page's files are gzipped at level 9 (${Object.entries(size.page).map(([name, bytes]) =>
        `${name} ${bytes}`).join(', ')}). *Load to first frame* is the time from the page's navigation to its first ` +
        `frame's clear, median of ${kLoads} loads taken in turn with the bare page's after one of each. *WebGL calls* are those of the frame a press of d draws. *CPU per ` +
        `key press* is the user and system time of the whole browser (every process under it, the GPU process's ` +
        `software renderer included) over ${kPresses} presses of d and y at 1000x700, each press waited for its ` +
        `frame, median of ${kRounds} rounds taken in turn with the bare page's; it includes what the browser spends ` +
        `on the DevTools or WebDriver BiDi connection that presses the keys. *Held* is ${kHoldRate} presses a second ` +
        `of y for ${kHoldSeconds} s. Chromium (${chromium.version}) draws WebGL through SwiftShader, Firefox ` +
        `(${firefox.version}, on Xvfb) through Mesa's llvmpipe.`);
    console.log('');
    const row = (figure, get, decimals) => {
        const cells = [chromium, firefox].flatMap((r) => {
            const [p, b] = [get(r.page, 'page'), get(r.bare, 'bare')];
            return [p.toFixed(decimals), b.toFixed(decimals), b > 0 ? (p / b).toFixed(3) : 'n/a'];
        });
        console.log(`| ${figure} | ${cells.join(' | ')} |`);
    };
    row('transferred, gzipped (bytes)', (_, which) => (which === 'page' ? size.pageTotal : size.bare), 0);
    row('load to first frame (ms)', (f) => f.firstFrameMs, 1);
    row('WebGL calls a frame', (f) => f.frame.calls, 0);
    row('draw calls a frame', (f) => f.frame.draws, 0);
    row('CPU per key press, whole browser (ms)', (f) => f.cpuMs, 2);
    row(`frames a press, holding a key at ${kHoldRate} presses a second`, (f) => f.framesPerHeldPress, 2);
}

main().catch((error) => {
    console.error(`web_bench: ${error.stack ?? error.message ?? error}`);
    process.exitCode = 1;
});
