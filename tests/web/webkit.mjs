// WebKit (Safari's engine) as WebKitGTK gives it: its MiniBrowser, driven by WebKitWebDriver over classic WebDriver,
// on an X display, drawing WebGL through Mesa. The browser's device pixel ratio is its screen's scale (GDK_SCALE,
// a whole number), real and not emulated, and fixed for the browser's life: a driver and its browser are started for
// each ratio a page asks for. The browser's language is the C library's locale, built here from Debian's locale
// sources into the profile, so that nothing of the system's changes.
import {execFileSync, spawn} from 'node:child_process';
import {existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:net';
import {join} from 'node:path';

import {NotInThisBrowser, WebDriverPage, WebDriverSession} from './webdriver.mjs';

// The driver and the browser, as the build found them (ORRERY_WEBKIT_DRIVER, ORRERY_MINIBROWSER) or where Debian
// puts them: MiniBrowser in the library's own folder, under the machine's multiarch name.
export const kWebKitDriver = process.env.ORRERY_WEBKIT_DRIVER ?? '/usr/bin/WebKitWebDriver';

function miniBrowser() {
    if (process.env.ORRERY_MINIBROWSER) {
        return process.env.ORRERY_MINIBROWSER;
    }
    const found = readdirSync('/usr/lib').map((dir) => `/usr/lib/${dir}/webkit2gtk-4.1/MiniBrowser`).find(existsSync);
    if (!found) {
        throw new Error('no MiniBrowser under /usr/lib/*/webkit2gtk-4.1 (Debian\'s libwebkit2gtk-4.1-0)');
    }
    return found;
}

// The C library's locale for each language the tests ask for (a BCP 47 tag), from which WebKitGTK takes the
// language it tells pages (navigator.language).
const kLocales = {'en-US': 'en_US', ko: 'ko_KR'};

// MiniBrowser's own toolbar as small as it goes, so that its window may be as narrow as a phone's screen (without
// it, no narrower than 447 px). The page's own controls are WebKit's, which this does not touch.
const kToolbarStyle = '* { min-width: 0; min-height: 0; margin: 0; padding: 0; border-width: 0; font-size: 1px; }\n';

// A port on 127.0.0.1 that nothing listens on just now.
function freePort() {
    return new Promise((resolve, reject) => {
        const server = createServer();
        server.on('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const {port} = server.address();
            server.close(() => resolve(port));
        });
    });
}

// Whether any process of a process group is still running (one that has ended and is not yet reaped is not).
function groupLeft(group) {
    return readdirSync('/proc').filter((name) => /^[0-9]+$/.test(name)).some((pid) => {
        try {
            const [state, , pgrp] = readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
            return Number(pgrp) === group && state !== 'Z';
        } catch {
            return false;  // it has ended meanwhile
        }
    });
}

// One WebKitWebDriver process, with the session of the browser it started; stop() ends both, and every process the
// browser started (its web and network processes, which may outlive it a moment): the driver leads a process group
// of its own, which they are in too.
class WebKitDriver {
    static async start(env, browserOptions) {
        const port = await freePort();
        const process_ = spawn(kWebKitDriver, [`--port=${port}`, '--host=127.0.0.1'],
                               {env, stdio: ['ignore', 'ignore', 'pipe'], detached: true});
        const driver = new WebKitDriver(process_);
        try {
            await driver.#listening(`http://127.0.0.1:${port}`);
            driver.session = await WebDriverSession.create(`http://127.0.0.1:${port}`,
                                                           {'webkitgtk:browserOptions': browserOptions});
            return driver;
        } catch (error) {
            await driver.stop();
            throw new Error(`WebKit (${browserOptions.binary}) did not start: ${error.message}` +
                            `${driver.#said ? `; the driver said: ${driver.#said.trim()}` : ''}`);
        }
    }

    #process;
    #said = '';
    #ended;
    #endOnExit;

    constructor(process_) {
        this.#process = process_;
        this.session = null;
        // Should this process end before stop(), it takes the browser with it.
        this.#endOnExit = () => {
            if (process_.pid !== undefined && groupLeft(process_.pid)) {
                process.kill(-process_.pid, 'SIGKILL');
            }
        };
        process.on('exit', this.#endOnExit);
        // A driver that cannot be started at all says so by an error, and no exit.
        this.#ended = new Promise((resolve) => {
            process_.on('exit', resolve);
            process_.on('error', (error) => {
                this.#said += `${error.message}\n`;
                resolve();
            });
        });
        process_.stderr.on('data', (chunk) => { this.#said = (this.#said + chunk).slice(-2000); });
    }

    // Resolves once the driver answers on its port, rejects if it ends first (its port taken, its display gone).
    async #listening(address) {
        let ended = false;
        this.#ended.then(() => { ended = true; });
        for (const until = performance.now() + 20000; performance.now() < until && !ended;) {
            try {
                const response = await fetch(`${address}/status`);
                if ((await response.json()).value?.ready) {
                    return;
                }
            } catch {
                // Not listening yet.
            }
            await new Promise((resolve) => setTimeout(resolve, 50));
        }
        throw new Error(ended ? 'WebKitWebDriver ended before it listened' : 'WebKitWebDriver did not listen in 20 s');
    }

    async stop() {
        if (this.session) {
            await this.session.end().catch(() => {});
            this.session = null;
        }
        const group = this.#process.pid;
        if (group !== undefined) {
            if (this.#process.exitCode === null && this.#process.signalCode === null) {
                this.#process.kill('SIGTERM');
                await this.#ended;
            }
            // What the browser left ends with its session; whatever has not in 10 s is ended.
            for (const until = performance.now() + 10000; groupLeft(group);) {
                if (performance.now() > until) {
                    process.kill(-group, 'SIGKILL');
                    break;
                }
                await new Promise((resolve) => setTimeout(resolve, 50));
            }
        }
        process.off('exit', this.#endOnExit);
    }
}

// The browser: a driver and its MiniBrowser for each device pixel ratio asked for, started when first asked for and
// ended by close(). Its pages are WebDriverPages, each in a window of its own.
export class WebKitBrowser {
    // Starts the browser at `ratio` pixels a CSS pixel, its screen's own (so that a browser that cannot start says so
    // now), on the display, with its profile (HOME, its settings, its locales) in the given folder; with {webgl:
    // false}, a browser whose WebGL is off, and with {language}, one whose user prefers that language.
    static async launch({display, profile, webgl = true, language = 'en-US', ratio = 1}) {
        const locale = kLocales[language];
        if (!locale) {
            throw new Error(`no locale for the language ${language}; known: ${Object.keys(kLocales).join(', ')}`);
        }
        const locales = join(profile, 'locales');
        mkdirSync(locales, {recursive: true});
        execFileSync('localedef', ['-i', locale, '-f', 'UTF-8', join(locales, `${locale}.UTF-8`)], {stdio: 'pipe'});
        mkdirSync(join(profile, 'config', 'gtk-3.0'), {recursive: true});
        writeFileSync(join(profile, 'config', 'gtk-3.0', 'gtk.css'), kToolbarStyle);
        const env = Object.fromEntries(Object.entries(process.env)
            .filter(([name]) => !/^(LC_|LANG|WAYLAND_)/.test(name)));
        Object.assign(env, {
            DISPLAY: display, GDK_BACKEND: 'x11', HOME: profile, XDG_CONFIG_HOME: join(profile, 'config'),
            XDG_DATA_HOME: join(profile, 'data'), XDG_CACHE_HOME: join(profile, 'cache'), LOCPATH: locales,
            LC_ALL: `${locale}.UTF-8`, NO_AT_BRIDGE: '1',
        });
        // Everything but 127.0.0.1 goes through a proxy on a loopback port where nothing listens.
        const options = {binary: miniBrowser(), args: ['--automation', `--enable-webgl=${webgl}`,
                                                       '--proxy=http://127.0.0.1:9', '--ignore-host=127.0.0.1']};
        const browser = new WebKitBrowser(env, options, ratio);
        await browser.ownerSession(ratio);
        return browser;
    }

    #env;
    #options;
    #drivers = new Map();  // ratio → Promise of a WebKitDriver

    constructor(env, options, ratio) {
        this.#env = env;
        this.#options = options;
        this.ratio = ratio;  // the pixels a CSS pixel of its screen, which its pages take
    }

    // The session whose browser draws at `ratio` device pixels a CSS pixel.
    async ownerSession(ratio) {
        if (!Number.isInteger(ratio) || ratio < 1) {
            throw new NotInThisBrowser(`WebKitGTK's pixel ratio is its screen's scale, a whole number; not ${ratio}`);
        }
        if (!this.#drivers.has(ratio)) {
            this.#drivers.set(ratio, WebKitDriver.start({...this.#env, GDK_SCALE: String(ratio)}, this.#options));
        }
        return (await this.#drivers.get(ratio)).session;
    }

    async newPage() {
        return new WebDriverPage(this, {console: 'window.orreryProbe?.takeConsole?.()'});
    }

    async version() {
        const {capabilities} = await this.ownerSession(this.ratio);
        return `${capabilities.browserName} (WebKitGTK) ${capabilities.browserVersion}`;
    }

    async close() {
        const drivers = [...this.#drivers.values()];
        this.#drivers.clear();
        await Promise.all(drivers.map((started) => started.then((driver) => driver.stop(), () => {})));
    }
}
