// Driving the page in a real browser: a static server of the test's own on 127.0.0.1, Debian's Chromium (headless,
// WebGL through SwiftShader), Firefox ESR or WebKit's MiniBrowser (each on a private Xvfb, WebGL through llvmpipe),
// and a probe, put first into the page the server serves, that counts frames and the key events the page had when
// each frame ran.
import {spawn} from 'node:child_process';
import {setDefaultResultOrder} from 'node:dns';
import {cpSync, createReadStream, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {basename, dirname, extname, join, normalize} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {WebDriverPage} from './webdriver.mjs';
import {kWebKitDriver, WebKitBrowser} from './webkit.mjs';

// The browsers listen on 127.0.0.1, and the driver finds them as "localhost", which Debian's /etc/hosts also names
// ::1, where nothing listens.
setDefaultResultOrder('ipv4first');

// puppeteer-core lives in the build tree, installed there from this folder's package-lock.json.
const require = createRequire(join(process.env.ORRERY_WEB_NODE_MODULES ?? '.', 'x.js'));
const puppeteer = require('puppeteer-core');

const kMimeTypes = {
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css',
    '.js': 'text/javascript',
    '.wasm': 'application/wasm',
    '.png': 'image/png',
    '.txt': 'text/plain; charset=utf-8',
};

// The servers of this process, by origin, so that a page opened at one of their addresses finds its server.
const kServers = new Map();

// A request the test makes from inside a page, to look at what the page is served, carries this header: it is no
// download of the page's.
export const kTestRequestHeader = 'X-Orrery-Test';

// The probe's script, served beside each page opened through OrreryPage.
const kProbeFile = 'orrery-probe.js';
// axe-core, the accessibility checker, served beside each page too, from the web tests' node modules, so that the page
// loads it as one of its own scripts, which its policy allows.
const kAxeFile = 'orrery-axe.js';

// The page's HTML with the probe's script first in its <head>, before anything of the page's runs. The script is a
// file of the page's origin, not inline, so that a policy that forbids inline script lets it run.
export function withProbe(html) {
    const tag = `<script src="${kProbeFile}"></script>`;
    for (const start of [/<head(\s[^>]*)?>/i, /<html(\s[^>]*)?>/i, /<!doctype[^>]*>/i]) {
        const found = start.exec(html);
        if (found) {
            return html.slice(0, found.index + found[0].length) + tag + html.slice(found.index + found[0].length);
        }
    }
    return tag + html;
}

// Serves the files of a folder on 127.0.0.1 at a free port; resolves to {url, close, openPage, loads}. A page opened
// through OrreryPage is served below a path of its own (/load-N/): there the page's HTML has the probe first in it,
// the probe's script is served with the page's settings, and every request is recorded, by the load of the page it
// came in (a request of the page's document starts a load), so that what each load downloaded is known.
export function serveFolder(folder) {
    const pages = new Map();  // id → {settings, document, loads: [Map file → downloads]}
    const record = (page, path, request) => {
        if (request.headers[kTestRequestHeader.toLowerCase()]) {
            return;
        }
        path = path.endsWith('/') ? path + 'index.html' : path;
        page.document ??= path;
        if (path === page.document) {
            page.loads.push(new Map());
        }
        const load = page.loads.at(-1);
        load.set(path, (load.get(path) ?? 0) + 1);
    };
    const server = createServer((request, response) => {
        let path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
        const below = /^\/load-([0-9]+)(\/.*)$/.exec(path);
        const page = below ? pages.get(Number(below[1])) : null;
        if (below && !page) {
            response.writeHead(404);
            response.end();
            return;
        }
        if (page) {
            path = below[2];
            if (path === `/${kProbeFile}`) {
                record(page, path, request);
                response.writeHead(200, {'Content-Type': kMimeTypes['.js']});
                response.end(probeScript(page.settings));
                return;
            }
            if (path === `/${kAxeFile}`) {
                response.writeHead(200, {'Content-Type': kMimeTypes['.js']});
                response.end(readFileSync(require.resolve('axe-core/axe.min.js')));
                return;
            }
        }
        const file = join(folder, path.endsWith('/') ? path + 'index.html' : path);
        // A file the folder lacks is downloaded by nobody, however often a browser asks for it again.
        if (page && existsSync(file)) {
            record(page, path, request);
        }
        const type = kMimeTypes[extname(file)] ?? 'application/octet-stream';
        if (page && extname(file) === '.html') {
            let html;
            try {
                html = readFileSync(file, 'utf8');
            } catch {
                response.writeHead(404);
                response.end();
                return;
            }
            response.writeHead(200, {'Content-Type': type});
            response.end(withProbe(html));
            return;
        }
        const stream = createReadStream(file);
        stream.on('error', () => {
            response.writeHead(404);
            response.end();
        });
        stream.on('open', () => {
            response.writeHead(200, {'Content-Type': type});
            stream.pipe(response);
        });
    });
    return new Promise((resolve, reject) => {
        server.on('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const origin = `http://127.0.0.1:${server.address().port}`;
            const served = {
                url: `${origin}/`,
                close: () => new Promise((done) => {
                    kServers.delete(origin);
                    server.close(done);
                }),
                // A page of the server's at the address (of the server's, or of a page of it) with the probe's
                // settings: {id, url}.
                openPage(url, settings) {
                    const id = pages.size + 1;
                    pages.set(id, {settings, document: null, loads: []});
                    const {pathname, search} = new URL(url);
                    return {id, url: `${origin}/load-${id}${pathname.replace(/^\/load-[0-9]+\//, '/')}${search}`};
                },
                // What each load of the page downloaded: [{file: downloads}].
                loads: (id) => pages.get(id).loads.map((load) => Object.fromEntries(
                    [...load].map(([path, count]) => [path.slice(1), count]))),
            };
            kServers.set(origin, served);
            resolve(served);
        });
    });
}

// Starts a private Xvfb with a screen of the given size (pixels), which says its display through -displayfd; resolves
// to {display, stop}.
function startXvfb(screen = '1600x1200') {
    return new Promise((resolve, reject) => {
        const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', `${screen}x24`, '-nolisten', 'tcp'],
                           {stdio: ['ignore', 'pipe', 'ignore']});
        let text = '';
        xvfb.on('error', reject);
        xvfb.on('exit', (code) => reject(new Error(`Xvfb ended with status ${code} before it named its display`)));
        xvfb.stdout.on('data', (chunk) => {
            text += chunk;
            if (text.includes('\n')) {
                resolve({
                    display: ':' + text.trim(),
                    stop: () => new Promise((done) => {
                        xvfb.removeAllListeners('exit');
                        xvfb.on('exit', done);
                        xvfb.kill('SIGTERM');
                    }),
                });
            }
        });
    });
}

// The browsers, each with what keeps it on loopback and lets it draw WebGL without a GPU, on a screen of the given
// pixels a CSS pixel (a real ratio, as a screen gives it, not an emulated one), and what its driver cannot do that
// some cases need: touch input, and device pixel ratios (a reason where it cannot, or null).
const kBrowsers = {
    chromium: {
        executable: '/usr/bin/chromium',
        touch: null,
        wasm: null,
        ratio: () => null,
        async launch(profile, {webgl, wasm, language, ratio}) {
            // Debian's launcher turns on background networking and extensions from /etc/chromium.d: these flags,
            // last, keep the browser on loopback. Chromium's sandbox refuses to run as root.
            const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                          '--no-proxy-server', '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1',
                          '--disable-background-networking', '--disable-component-update', '--disable-extensions',
                          '--disable-sync', '--no-first-run', '--disable-features=MediaRouter,Translate'];
            if (process.getuid() === 0) {
                args.push('--no-sandbox');
            }
            if (!webgl) {
                args.push('--disable-webgl', '--disable-3d-apis');
            }
            // Without its JIT, as where a browser's security settings turn it off, V8 runs no WebAssembly.
            if (!wasm) {
                args.push('--js-flags=--jitless');
            }
            // Headless, the browser's language sets what the page hears of the user's only through --accept-lang.
            args.push(`--lang=${language}`, `--accept-lang=${language}`, `--force-device-scale-factor=${ratio}`);
            const browser = await puppeteer.launch({
                executablePath: this.executable, headless: true, userDataDir: profile, args,
                defaultViewport: null, protocolTimeout: 60000});
            return {browser, stop: async () => {}};
        },
    },
    firefox: {
        executable: '/usr/bin/firefox-esr',
        touch: 'touches are sent through the DevTools protocol, which only Chromium speaks',
        wasm: null,
        ratio: () => null,
        async launch(profile, {webgl, wasm, language, ratio, forcedColors}) {
            // Headless Firefox gives no WebGL without a GPU; on an X server it draws through Mesa's llvmpipe. Its
            // screen has room for the largest viewport the tests ask for at its pixel ratio: a tablet's 1366 × 1024
            // at 2.
            const xvfb = await startXvfb('3000x2400');
            try {
                const browser = await puppeteer.launch({
                    browser: 'firefox', executablePath: this.executable, headless: false, userDataDir: profile,
                    defaultViewport: null, protocolTimeout: 60000,
                    env: {...process.env, DISPLAY: xvfb.display, MOZ_CRASHREPORTER_DISABLE: '1'},
                    // Everything but 127.0.0.1 goes through a proxy on a loopback port where nothing listens.
                    extraPrefsFirefox: {
                        'network.proxy.type': 1,
                        'network.proxy.http': '127.0.0.1',
                        'network.proxy.http_port': 9,
                        'network.proxy.ssl': '127.0.0.1',
                        'network.proxy.ssl_port': 9,
                        'network.proxy.socks': '127.0.0.1',
                        'network.proxy.socks_port': 9,
                        'network.proxy.socks_remote_dns': true,
                        'network.proxy.no_proxies_on': '127.0.0.1',
                        'network.proxy.allow_hijacking_localhost': false,
                        'network.captive-portal-service.enabled': false,
                        'network.connectivity-service.enabled': false,
                        'app.update.enabled': false,
                        'browser.safebrowsing.malware.enabled': false,
                        'browser.safebrowsing.phishing.enabled': false,
                        'datareporting.policy.dataSubmissionEnabled': false,
                        'toolkit.telemetry.enabled': false,
                        'extensions.update.enabled': false,
                        'webgl.msaa-force': false,
                        'webgl.disabled': !webgl,
                        'javascript.options.wasm': wasm,
                        'intl.accept_languages': language,
                        'layout.css.devPixelsPerPx': String(ratio),
                        // Its own colours forced on every page, as Windows' high contrast forces the system's.
                        'browser.display.document_color_use': forcedColors ? 2 : 0,
                    }});
                return {browser, stop: xvfb.stop};
            } catch (error) {
                await xvfb.stop();
                throw error;
            }
        },
    },
    webkit: {
        executable: kWebKitDriver,
        touch: 'WebKitWebDriver sends a touch pointer\'s actions as the mouse\'s, to a page with no touch points',
        wasm: 'WebKitGTK\'s MiniBrowser has no setting that turns WebAssembly off',
        // The ratio is the browser's screen's scale, a whole number, and real: a page asks for it as for any other.
        ratio: (ratio) => (Number.isInteger(ratio) ? null
                                                   : 'WebKitGTK\'s pixel ratio is its screen\'s scale, a whole number'),
        async launch(profile, {webgl, language, ratio}) {
            // A screen on which a window of 1366 × 1024 CSS pixels fits at three pixels a CSS pixel.
            const xvfb = await startXvfb('4200x3200');
            try {
                const browser = await WebKitBrowser.launch({display: xvfb.display, profile, webgl, language, ratio});
                return {browser, stop: xvfb.stop};
            } catch (error) {
                await xvfb.stop();
                throw error;
            }
        },
    },
};

export const browserNames = Object.keys(kBrowsers);

// What the named browser's driver cannot do, for the cases that need it: {touch, wasm, ratio(r)}, each a reason or
// null.
export function browserLimits(name) {
    const {touch, wasm, ratio} = kBrowsers[name];
    return {touch, wasm, ratio};
}

// The named browser, started on fresh profiles: one for each pixel ratio asked for, started when first asked for,
// all ended by close(). With {webgl: false}, browsers that offer no WebGL, with {wasm: false}, ones that run no
// WebAssembly, with {language}, ones whose user prefers that language (a BCP 47 tag), and with {forcedColors: true}
// (Firefox), ones that force their own colours on every page.
export class Browsers {
    constructor(name, {webgl = true, wasm = true, language = 'en-US', forcedColors = false} = {}) {
        this.kind = kBrowsers[name];
        if (!this.kind) {
            throw new Error(`no browser named ${name}; known: ${browserNames.join(', ')}`);
        }
        this.name = name;
        this.options = {webgl, wasm, language, forcedColors};
        this.started = new Map();  // ratio -> a promise of {browser, stop, profile}
    }

    // The browser on a screen of `ratio` device pixels a CSS pixel.
    async at(ratio = 1) {
        if (!this.started.has(ratio)) {
            this.started.set(ratio, (async () => {
                const profile = mkdtempSync(join(tmpdir(), `orrery-${this.name}-`));
                try {
                    return {...await this.kind.launch(profile, {...this.options, ratio}), profile};
                } catch (error) {
                    rmSync(profile, {recursive: true, force: true});
                    throw error;
                }
            })());
        }
        return (await this.started.get(ratio)).browser;
    }

    async close() {
        for (const starting of this.started.values()) {
            const started = await starting.catch(() => null);
            if (started) {
                await started.browser.close().catch(() => {});
                await started.stop();
                rmSync(started.profile, {recursive: true, force: true});
            }
        }
        this.started.clear();
    }
}

// Runs body(browser) with the named browser started on a fresh profile, at one pixel a CSS pixel, and always ends it;
// the options are those of Browsers.
export async function withBrowser(name, body, options = {}) {
    const browsers = new Browsers(name, options);
    try {
        return await body(await browsers.at(1));
    } finally {
        await browsers.close();
    }
}

// The probe, first in the page: counts the key events the page had delivered (it listens first), the WebGL
// extensions asked for, and each frame
// (display clears once per frame, and nothing else clears) with the key count when it ran and the size of its
// drawing buffer and the time it ran (ms). A frame has ended once the callback that drew it has returned (an
// animation frame's, or the resize observer's): then, when asked ({pixels}), its pixels are read back, before the
// browser shows them, and whoever waits for a frame hears of it. It records uncaught exceptions, files that failed
// to load and what the page's policy refused; and, for a driver that does not hear the console ({console}), what
// the page logs, for the driver to take out.
function probe({pixels: wantPixels, console: recordConsole}) {
    const state = {keys: 0, frames: [], firstFrameMs: null, wantPixels, pixels: null, errors: [], waiters: []};
    window.orreryProbe = state;
    window.addEventListener('keydown', () => { state.keys += 1; }, true);
    // An error or a rejection counts when the page left it unhandled, as the browser then reports it: once every
    // listener has had it.
    const unhandled = (event, what) => setTimeout(() => event.defaultPrevented || state.errors.push(String(what)));
    window.addEventListener('error', (event) => event.target === window && unhandled(event, event.message));
    window.addEventListener('unhandledrejection', (event) => unhandled(event, event.reason));
    // A file that fails to load says so on its element, where the event does not bubble.
    window.addEventListener('error', (event) => {
        if (event.target !== window) {
            state.errors.push(`the ${event.target.localName} ${event.target.src || event.target.href} failed to load`);
        }
    }, true);
    document.addEventListener('securitypolicyviolation', (event) => {
        state.errors.push(`the page's policy (${event.violatedDirective}) refused ${event.blockedURI}`);
    });
    if (recordConsole) {
        const lines = [];
        for (const type of ['log', 'info', 'debug', 'warn', 'error', 'trace', 'assert']) {
            const original = console[type];
            console[type] = function (...args) {
                if (type !== 'assert' || !args[0]) {
                    lines.push({type, text: args.slice(type === 'assert' ? 1 : 0).map(String).join(' ')});
                }
                return original.apply(this, args);
            };
        }
        state.takeConsole = () => lines.splice(0);
    }
    const wake = () => { state.waiters = state.waiters.filter((waiter) => !waiter()); };
    let ending = false;
    const endFrame = (gl) => {
        ending = false;
        if (state.wantPixels) {
            const data = new Uint8Array(gl.drawingBufferWidth * gl.drawingBufferHeight * 4);
            gl.readPixels(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight, gl.RGBA, gl.UNSIGNED_BYTE, data);
            state.pixels = {width: gl.drawingBufferWidth, height: gl.drawingBufferHeight, data,
                            frame: state.frames.length};
        }
        wake();
    };
    // The WebGL extensions asked for, by name, in order.
    state.extensions = [];
    for (const type of [window.WebGLRenderingContext, window.WebGL2RenderingContext].filter(Boolean)) {
        const getExtension = type.prototype.getExtension;
        type.prototype.getExtension = function (name) {
            state.extensions.push(name);
            return getExtension.call(this, name);
        };
        const clear = type.prototype.clear;
        type.prototype.clear = function (mask) {
            state.firstFrameMs ??= performance.now();
            state.frames.push({keys: state.keys, width: this.drawingBufferWidth, height: this.drawingBufferHeight,
                               ms: performance.now()});
            if (!ending) {
                ending = true;
                queueMicrotask(() => endFrame(this));
            }
            return clear.call(this, mask);
        };
    }
    // How many animation frames the page has asked for and not had yet.
    state.pending = 0;
    const requestFrame = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => {
        state.pending += 1;
        return requestFrame((time) => {
            state.pending -= 1;
            callback(time);
            queueMicrotask(wake);
        });
    };
}

// The probe's script for a page's settings: the page's `before` (a function's source), then the probe.
function probeScript({before, ...settings}) {
    return `${before ? `(${before})();\n` : ''}(${probe})(${JSON.stringify(settings)});\n`;
}

// The page's folders as opened from disk with the probe in them, by the folder and the probe's settings, each a
// copy (in a folder of this process's own, removed as it ends) whose page has the probe's script first in it, as the
// server puts it.
const kOnDisk = new Map();
let onDiskCopies = null;

// The address of a page opened from disk (a file: URL), with the probe in it.
function onDisk(url, settings) {
    const page = fileURLToPath(url);
    const key = JSON.stringify([page, settings]);
    if (!kOnDisk.has(key)) {
        if (!onDiskCopies) {
            onDiskCopies = mkdtempSync(join(tmpdir(), 'orrery-on-disk-'));
            process.on('exit', () => rmSync(onDiskCopies, {recursive: true, force: true}));
        }
        const copy = join(onDiskCopies, String(kOnDisk.size + 1));
        cpSync(dirname(page), copy, {recursive: true});
        writeFileSync(join(copy, basename(page)), withProbe(readFileSync(page, 'utf8')));
        writeFileSync(join(copy, kProbeFile), probeScript(settings));
        kOnDisk.set(key, pathToFileURL(join(copy, basename(page))).href);
    }
    return kOnDisk.get(key);
}

// A page of the program opened in a browser, with the probe in it.
export class OrreryPage {
    constructor(page, server = null, id = null) {
        this.page = page;
        this.server = server;
        this.id = id;
        this.console = [];
        page.on('console', (message) => this.console.push(`${message.type()}: ${message.text()}`));
        page.on('pageerror', (error) => this.console.push(`uncaught: ${error.message ?? error}`));
    }

    // Opens the page at the given viewport size (CSS pixels; `device` adds touch and a phone's viewport, as
    // puppeteer's viewport takes them, while the browser's screen gives the pixel ratio) and waits for its first frame, unless told that none will come; `before`, a
    // function, runs in the page before anything else does. A page of serveFolder's server has the probe put first in
    // it; a page from disk is opened from a copy of its folder with the probe written first into it.
    static async open(browser, url, width, height, {pixels = true, device = {}, firstFrame = true, before} = {}) {
        const page = await browser.newPage();
        try {
            // A scale factor of 0 leaves the screen's own.
            await page.setViewport({width, height, deviceScaleFactor: 0, ...device});
            const server = kServers.get(new URL(url).origin);
            let opened;
            if (server) {
                const served = server.openPage(url, {pixels, console: page instanceof WebDriverPage,
                                                     before: before?.toString()});
                opened = new OrreryPage(page, server, served.id);
                await page.goto(served.url);
            } else {
                opened = new OrreryPage(page);
                await page.goto(onDisk(url, {pixels, console: page instanceof WebDriverPage,
                                             before: before?.toString()}));
            }
            if (firstFrame) {
                await opened.waitForFrame(0);
            }
            return opened;
        } catch (error) {
            await page.close().catch(() => {});
            throw error;
        }
    }

    // Waits until the page's root element has the class that says its state ('ended', 'failed', 'no-webgl'), as the
    // page changes it; the timeout only turns a change that never comes into a failure. (puppeteer's waitForFunction
    // makes its test into a function in the page, which the page's policy forbids.)
    waitForState(name) {
        return this.page.evaluate((name) => new Promise((resolve, reject) => {
            const root = document.documentElement;
            const observer = new MutationObserver(() => has());
            const timer = setTimeout(() => {
                observer.disconnect();
                reject(new Error(`the page was not ${name} in 30 s, but ${root.className || 'without a class'}`));
            }, 30000);
            const has = () => root.classList.contains(name) && (observer.disconnect(), clearTimeout(timer), resolve());
            observer.observe(root, {attributes: true, attributeFilter: ['class']});
            has();
        }), name);
    }

    // What axe-core finds wrong with the page as it is now, by the rules of WCAG 2.1 A and AA and axe's best practices:
    // [{rule, impact, elements: [selector]}]. The checker is loaded into the page as a script of its own, once.
    axe() {
        return this.page.evaluate((file) => new Promise((resolve, reject) => {
            const run = () => window.axe.run(document, {runOnly: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa',
                                                                  'best-practice']})
                .then((found) => resolve(found.violations.map((v) => ({
                    rule: v.id, impact: v.impact, elements: v.nodes.map((node) => node.target.join(' '))}))), reject);
            if (window.axe) {
                run();
                return;
            }
            const script = document.createElement('script');
            script.src = file;
            script.addEventListener('load', run);
            script.addEventListener('error', () => reject(new Error(`${file} did not load`)));
            document.head.append(script);
        }), kAxeFile);
    }

    // What each load of the page downloaded, as the server saw it: [{file: downloads}], or null for a page from
    // elsewhere.
    downloads() {
        return this.server ? this.server.loads(this.id) : null;
    }

    frames() { return this.page.evaluate(() => window.orreryProbe.frames); }

    keysDelivered() { return this.page.evaluate(() => window.orreryProbe.keys); }

    // Waits for a frame drawn after `after` frames that ran once the page had `keys` key events, and, where `shape`
    // says, of that {width, height} or wider than high ({wide: true}); returns it. The page wakes the wait as each
    // frame ends; the timeout only turns a frame that never comes into a failure.
    async waitForFrame(keys, after = 0, shape = {}) {
        return this.page.evaluate((keys, after, shape) => new Promise((resolve, reject) => {
            const state = window.orreryProbe;
            const accepts = (frame) => (shape.width === undefined || frame.width === shape.width) &&
                                       (shape.height === undefined || frame.height === shape.height) &&
                                       (!shape.wide || frame.width > frame.height);
            const found = () => {
                for (let i = after; i < state.frames.length; ++i) {
                    if (state.frames[i].keys >= keys && accepts(state.frames[i])) {
                        resolve({index: i, ...state.frames[i]});
                        return true;
                    }
                }
                return false;
            };
            if (!found()) {
                const timer = setTimeout(() => reject(new Error(
                    `no frame with ${keys} key events after frame ${after} in 30 s; frames: ` +
                    JSON.stringify(state.frames.slice(after)))), 30000);
                state.waiters.push(() => found() && (clearTimeout(timer), true));
            }
        }), keys, after, shape);
    }

    // Waits until a frame drawn after `after` frames has ended with no animation frame asked for, so that nothing
    // the page has set going draws another; returns the frames drawn since `after`.
    async framesUntilIdle(after) {
        return this.page.evaluate((after) => new Promise((resolve, reject) => {
            const state = window.orreryProbe;
            const idle = () => state.frames.length > after && state.pending === 0 &&
                               (resolve(state.frames.slice(after)), true);
            if (!idle()) {
                const timer = setTimeout(() => reject(new Error(
                    `the page drew no frame after frame ${after}, or never stopped asking for one, in 30 s`)), 30000);
                state.waiters.push(() => idle() && (clearTimeout(timer), true));
            }
        }), after);
    }

    // Presses a key as a user does (a capital with Shift held), then waits for the frame it caused.
    async press(key, count = 1) {
        const shifted = key.length === 1 && key >= 'A' && key <= 'Z';
        const code = key.length === 1 ? `Key${key.toUpperCase()}` : key;
        for (let i = 0; i < count; ++i) {
            if (shifted) {
                await this.page.keyboard.down('Shift');
            }
            await this.page.keyboard.press(shifted ? key : (key.length === 1 ? key : code));
            if (shifted) {
                await this.page.keyboard.up('Shift');
            }
        }
    }

    // Replays a stored state's steps and returns the frame that shows it.
    async replay(steps) {
        const before = (await this.frames()).length;
        let frame = null;
        for (const step of steps) {
            if (step.resize) {
                const [width, height] = step.resize;
                await this.fill(true);
                const after = (await this.frames()).length;
                await this.giveRoom(width, height);
                const [covered, high] = await this.deviceBox();
                frame = await this.waitForFrame(0, after, {width: covered, height: high});
            } else {
                await this.press(step.key, step.count);
                frame = await this.waitForFrame(await this.keysDelivered(), before);
            }
        }
        return frame;
    }

    // The device pixels the canvas covers on the screen, [width, height], as the browser itself measures them (its
    // device-pixel-content-box); where the browser does not measure them (Safari), its size in CSS pixels times the
    // pixel ratio, which must then be whole.
    deviceBox() {
        return this.page.evaluate(() => new Promise((resolve, reject) => {
            const canvas = document.getElementById('canvas');
            const css = () => {
                const box = canvas.getBoundingClientRect();
                const covered = [box.width * devicePixelRatio, box.height * devicePixelRatio];
                return covered.every(Number.isInteger) ? resolve(covered)
                                                       : reject(new Error(`the canvas covers ${covered.join('x')} pixels`));
            };
            const observer = new ResizeObserver((entries) => {
                observer.disconnect();
                const box = entries[0].devicePixelContentBoxSize?.[0];
                return box ? resolve([box.inlineSize, box.blockSize]) : css();
            });
            try {
                observer.observe(canvas, {box: 'device-pixel-content-box'});
            } catch {
                css();
            }
        }));
    }

    // The room the page leaves the canvas beside or below its controls, in whole CSS pixels, and the viewport's size.
    room() {
        return this.page.evaluate(() => {
            const stage = document.getElementById('stage').getBoundingClientRect();
            return {width: Math.floor(stage.width), height: Math.floor(stage.height), viewWidth: innerWidth,
                    viewHeight: innerHeight};
        });
    }

    // Sizes the viewport so that the page leaves the canvas the given room; the controls take what they take at that
    // size, so it may take a few tries.
    async giveRoom(width, height) {
        for (let tries = 0; tries < 4; ++tries) {
            const room = await this.room();
            if (room.width === width && room.height === height) {
                return;
            }
            await this.page.setViewport({...this.page.viewport(), width: width + room.viewWidth - room.width,
                                         height: height + room.viewHeight - room.height});
        }
        const room = await this.room();
        throw new Error(`no viewport leaves the canvas ${width}x${height}; the last left ${room.width}x${room.height}`);
    }

    // Turns the page's control that lets the canvas fill the window on or off.
    async fill(on) {
        const is = await this.page.evaluate(() => document.documentElement.classList.contains('fill'));
        if (is !== on) {
            await this.page.click('#fill');
        }
    }

    // The pixels of the latest frame read back, as rows of RGB from the top, with the device pixel ratio of the screen
    // they were drawn for.
    async picture() {
        const {width, height, base64, ratio} = await this.page.evaluate(() => {
            const {width, height, data} = window.orreryProbe.pixels;
            let text = '';
            for (let i = 0; i < data.length; i += 0x8000) {
                text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
            }
            return {width, height, base64: btoa(text), ratio: devicePixelRatio};
        });
        const rgba = Buffer.from(base64, 'base64');
        const rgb = Buffer.alloc(width * height * 3);
        for (let y = 0; y < height; ++y) {
            const from = (height - 1 - y) * width * 4;
            for (let x = 0; x < width; ++x) {
                rgba.copy(rgb, (y * width + x) * 3, from + x * 4, from + x * 4 + 3);
            }
        }
        return {width, height, rgb, ratio};
    }

    // What the page reported that was no ordinary log line: uncaught exceptions and errors; and any file that a
    // load of the page downloaded more than once.
    async troubles() {
        const errors = await this.page.evaluate(() => window.orreryProbe.errors);
        const again = (this.downloads() ?? []).flatMap((load, i) => Object.entries(load)
            .filter(([, count]) => count > 1)
            .map(([file, count]) => `load ${i + 1} of the page downloaded ${file} ${count} times`));
        return [...errors, ...this.console.filter((line) => line.startsWith('uncaught') || line.startsWith('error')),
                ...again];
    }
}
