// A small client of classic W3C WebDriver (HTTP and JSON to a driver such as WebKitWebDriver), and over it the part
// of puppeteer's Page that the web tests use, so that a test drives a WebDriver browser as it drives the others.
// WebDriver runs no script before a page's own (puppeteer's evaluateOnNewDocument): the test's server writes the
// probe into the page it serves. Nor does it hear the console: the probe records what the page logs, and each
// script run here takes those lines out and hands them to the page's 'console' listeners.
import {writeFileSync} from 'node:fs';

// How WebDriver names an element in JSON.
const kElement = 'element-6066-11e4-a52e-4f735466cecf';

// A case that the browser's driver cannot run, said so rather than failed or passed.
export class NotInThisBrowser extends Error {}

// One WebDriver session at a driver's address: its commands, one at a time and each in the window it names, since a
// session has one current window.
export class WebDriverSession {
    static async create(address, capabilities) {
        const session = new WebDriverSession(address);
        // The driver answers once the browser it started has connected to it, or never, if the browser ended first.
        const {sessionId, capabilities: granted} = await session.#send(
            'POST', '/session', {capabilities: {alwaysMatch: capabilities}}, 30000);
        session.id = sessionId;
        session.capabilities = granted;
        session.#current = await session.#send('GET', `/session/${sessionId}/window`);
        session.firstWindow = session.#current;
        return session;
    }

    #address;
    #current = null;
    #queue = Promise.resolve();

    constructor(address) {
        this.#address = address;
        this.id = null;
    }

    // Sends a command and returns its value; a driver that does not answer in `timeout` ms fails it.
    async #send(method, path, body, timeout = 120000) {
        let response;
        let text;
        try {
            response = await fetch(this.#address + path, {
                method, headers: {'Content-Type': 'application/json; charset=utf-8'},
                body: body === undefined ? undefined : JSON.stringify(body), signal: AbortSignal.timeout(timeout)});
            text = await response.text();
        } catch (error) {
            const why = error.name === 'TimeoutError' ? `no answer in ${timeout / 1000} s` : error.cause?.message;
            throw new Error(`WebDriver ${method} ${path}: ${why ?? error.message}`);
        }
        let reply;
        try {
            reply = JSON.parse(text);
        } catch {
            throw new Error(`WebDriver ${method} ${path}: HTTP ${response.status}, not JSON: ${text.slice(0, 200)}`);
        }
        if (!response.ok) {
            throw new Error(`WebDriver ${method} ${path}: ${reply.value?.error ?? response.status}: ` +
                            `${reply.value?.message ?? text.slice(0, 200)}`);
        }
        return reply.value;
    }

    // Runs a command of this session (a path below /session/ID) in the given window, or in none (null), after the
    // commands asked for before it.
    command(window, method, path, body) {
        const run = this.#queue.then(async () => {
            if (window !== null && window !== this.#current) {
                await this.#send('POST', `/session/${this.id}/window`, {handle: window});
                this.#current = window;
            }
            return this.#send(method, `/session/${this.id}${path}`, body);
        });
        this.#queue = run.catch(() => {});
        return run;
    }

    // Opens a new top-level window and returns its handle. WebDriver opens it from the current window, which must be
    // open: the session's first, which stays open while the session lasts.
    async newWindow() {
        const {handle} = await this.command(this.firstWindow, 'POST', '/window/new', {type: 'window'});
        return handle;
    }

    async closeWindow(window) {
        await this.command(window, 'DELETE', '/window');
        this.#current = null;
    }

    async end() {
        await this.#queue;
        await this.#send('DELETE', `/session/${this.id}`);
    }
}

// WebDriver's codes of the keys that are no character, by the names puppeteer (and the DOM's `key`) gives them.
const kKeyCodes = {
    Backspace: '\uE003', Tab: '\uE004', Enter: '\uE007', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A',
    Escape: '\uE00C', PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010', Home: '\uE011', ArrowLeft: '\uE012',
    ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Insert: '\uE016', Delete: '\uE017', Meta: '\uE03D',
    Space: ' ',
    ...Object.fromEntries(Array.from({length: 12}, (_, i) => [`F${i + 1}`, String.fromCharCode(0xE031 + i)])),
};

// A key's WebDriver value: a character as itself, a physical key's name (KeyA, Digit1) as its unshifted character.
function keyValue(key) {
    if (key.length === 1) {
        return key;
    }
    const letter = /^Key([A-Z])$/.exec(key) ?? /^Digit([0-9])$/.exec(key);
    if (letter) {
        return letter[1].toLowerCase();
    }
    if (!Object.hasOwn(kKeyCodes, key)) {
        throw new Error(`no WebDriver key for ${key}`);
    }
    return kKeyCodes[key];
}

// Runs in the page: calls the function given as source with the arguments, and hands WebDriver its value (or its
// error) with the console lines recorded since the last run, and the document's time origin, which tells one load
// of the page from the next.
const kRunInPage = `
    const done = arguments[arguments.length - 1];
    const args = Array.prototype.slice.call(arguments, 0, -1);
    const report = (outcome) => {
        let lines = [];
        try { lines = (CONSOLE) ?? []; } catch {}
        done({...outcome, console: lines, document: performance.timeOrigin, url: location.href});
    };
    Promise.resolve().then(() => (FUNCTION).apply(null, args)).then(
        (value) => report({value: value === undefined ? null : value}),
        (error) => report({thrown: String(error && error.message || error)}));`;

// Runs in the page: resolves once `condition` returns a true value, trying again whenever the document changes and
// every 50 ms besides (for conditions the document does not show); rejects after `timeout` ms.
function waitInPage(condition, timeout, ...args) {
    return new Promise((resolve, reject) => {
        let observer = null;
        let interval = 0;
        let timer = 0;
        const finish = () => {
            observer?.disconnect();
            clearInterval(interval);
            clearTimeout(timer);
        };
        const check = () => {
            try {
                const value = condition(...args);
                if (value) {
                    finish();
                    resolve(true);
                }
            } catch (error) {
                finish();
                reject(error);
            }
        };
        observer = new MutationObserver(check);
        observer.observe(document, {attributes: true, childList: true, subtree: true, characterData: true});
        interval = setInterval(check, 50);
        timer = setTimeout(() => {
            finish();
            reject(new Error(`waiting for ${condition} failed: ${timeout} ms exceeded`));
        }, timeout);
        check();
    });
}

// Runs in the page: resolves to the viewport's size [width, height] once it is no longer `before`, as it is when the
// page hears its resize; rejects after `timeout` ms.
function viewportChanged(before, timeout) {
    return new Promise((resolve, reject) => {
        const changed = () => (innerWidth !== before[0] || innerHeight !== before[1]) &&
                              (resolve([innerWidth, innerHeight]), true);
        if (!changed()) {
            const timer = setTimeout(() => reject(new Error(
                `the viewport stayed ${before.join('x')} for ${timeout} ms after its window was resized`)), timeout);
            addEventListener('resize', function heard() {
                if (changed()) {
                    clearTimeout(timer);
                    removeEventListener('resize', heard);
                }
            });
        }
    });
}

// A page: one top-level window of a session, made when it first needs one. The owner is the browser, which gives
// the session for a device pixel ratio: ownerSession(ratio) resolves to a WebDriverSession or throws NotInThisBrowser.
// `console` is an expression, run in the page, that takes out the console lines its probe recorded since it last
// ran: [{type, text}].
export class WebDriverPage {
    #owner;
    #session = null;
    #window = null;
    #viewport = null;
    #console;
    #listeners = {};
    #document = null;  // the time origin of the document last seen
    #url = 'about:blank';  // and its address

    constructor(owner, {console: consoleSource = '[]'} = {}) {
        this.#owner = owner;
        this.#console = consoleSource;
        const page = this;
        this.keyboard = {
            down: (key) => page.#keys([{type: 'keyDown', value: keyValue(key)}]),
            up: (key) => page.#keys([{type: 'keyUp', value: keyValue(key)}]),
            press: (key) => page.#keys([{type: 'keyDown', value: keyValue(key)},
                                        {type: 'keyUp', value: keyValue(key)}]),
        };
        const at = (x, y) => ({type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport',
                               duration: 0});
        const button = ({button: which = 'left'} = {}) => ({left: 0, middle: 1, right: 2})[which];
        this.mouse = {
            move: (x, y) => page.#pointer([at(x, y)]),
            down: (options) => page.#pointer([{type: 'pointerDown', button: button(options)}]),
            up: (options) => page.#pointer([{type: 'pointerUp', button: button(options)}]),
            click: (x, y, options) => page.#pointer([at(x, y), {type: 'pointerDown', button: button(options)},
                                                     {type: 'pointerUp', button: button(options)}]),
        };
        const noTouch = () => Promise.reject(new NotInThisBrowser('no touch input through this WebDriver'));
        this.touchscreen = {touchStart: noTouch, touchMove: noTouch, touchEnd: noTouch, tap: noTouch};
    }

    browser() { return this.#owner; }

    on(type, listener) {
        (this.#listeners[type] ??= []).push(listener);
        return this;
    }

    #emit(type, value) {
        for (const listener of this.#listeners[type] ?? []) {
            listener(value);
        }
    }

    // The window, made (in the session of the device pixel ratio asked for) when first needed.
    async #ensureWindow(ratio = this.#owner.ratio) {
        if (this.#window === null) {
            this.#session = await this.#owner.ownerSession(ratio);
            this.#window = await this.#session.newWindow();
            this.#viewport ??= {width: null, height: null, deviceScaleFactor: ratio};
            await this.#command('POST', '/timeouts', {script: 90000, pageLoad: 60000});
        }
    }

    #command(method, path, body) {
        return this.#session.command(this.#window, method, path, body);
    }

    #keys(actions) {
        return this.#actions({type: 'key', id: 'keyboard', actions});
    }

    #pointer(actions) {
        return this.#actions({type: 'pointer', id: 'mouse', parameters: {pointerType: 'mouse'}, actions});
    }

    async #actions(source) {
        await this.#ensureWindow();
        await this.#command('POST', '/actions', {actions: [source]});
    }

    // Runs a function's source in the page with the arguments (JSON, or elements) and returns its value.
    async #run(source, args) {
        await this.#ensureWindow();
        const script = kRunInPage.replace('CONSOLE', () => this.#console).replace('FUNCTION', () => source);
        const outcome = await this.#command('POST', '/execute/async', {script, args});
        this.#document = outcome.document;
        this.#url = outcome.url;
        for (const {type, text} of outcome.console) {
            this.#emit('console', {type: () => type, text: () => text});
        }
        if ('thrown' in outcome) {
            throw new Error(outcome.thrown);
        }
        return outcome.value;
    }

    evaluate(fn, ...args) {
        return this.#run(typeof fn === 'function' ? fn.toString() : `() => (${fn})`, args);
    }

    evaluateOnNewDocument() {
        return Promise.reject(new Error('WebDriver runs no script before the page\'s own; the server puts it there'));
    }

    // Sizes the window so that its viewport has the size asked for, in CSS pixels: the window's frame and toolbar
    // take what they take, which is measured. The device pixel ratio is the browser's own (a real one, not emulated),
    // fixed when the page's window is made, which a scale factor of 0 leaves as the browser's screen has it; touch and
    // a phone's viewport are not offered.
    async setViewport({width, height, deviceScaleFactor = 0, hasTouch = false, isMobile = false}) {
        if (hasTouch || isMobile) {
            throw new NotInThisBrowser('WebDriver offers no touch screen nor a phone\'s viewport here');
        }
        deviceScaleFactor ||= this.#owner.ratio;
        await this.#ensureWindow(deviceScaleFactor);
        if (deviceScaleFactor !== this.#viewport.deviceScaleFactor) {
            throw new NotInThisBrowser(`a page opened at ${this.#viewport.deviceScaleFactor} pixels a CSS pixel ` +
                                       `cannot change to ${deviceScaleFactor}`);
        }
        // The viewport takes a new window size after the window has taken it: a changed window is waited for until
        // the page sees its viewport change, and the frame's size is what the window has beyond the viewport.
        let rect = await this.#command('GET', '/window/rect');
        let seen = await this.evaluate(() => [innerWidth, innerHeight]);
        for (let tries = 0; tries < 4 && (seen[0] !== width || seen[1] !== height); ++tries) {
            const asked = {width: rect.width + width - seen[0], height: rect.height + height - seen[1]};
            if (asked.width < 1 || asked.height < 1) {
                throw new Error(`a ${rect.width}x${rect.height} window has a ${seen.join('x')} viewport: no window ` +
                                `gives ${width}x${height}`);
            }
            const given = await this.#command('POST', '/window/rect', asked);
            if (given.width !== rect.width || given.height !== rect.height) {
                seen = await this.evaluate(viewportChanged, seen, 10000);
            }
            rect = given;
        }
        if (seen[0] !== width || seen[1] !== height) {
            throw new NotInThisBrowser(`no window gives a ${width}x${height} viewport: a ` +
                                       `${rect.width}x${rect.height} one gives ${seen.join('x')}`);
        }
        this.#viewport = {width, height, deviceScaleFactor};
    }

    viewport() { return {...this.#viewport}; }

    async goto(url) {
        await this.#ensureWindow();
        await this.#command('POST', '/url', {url});
        await this.evaluate(() => true);
    }

    async title() {
        await this.#ensureWindow();
        return this.#command('GET', '/title');
    }

    // The address of the document last seen, as puppeteer's url() gives it (at once).
    url() { return this.#url; }

    // The first element that a CSS selector (or puppeteer's ::-p-xpath(...)) finds, or null.
    async $(selector) {
        await this.#ensureWindow();
        const xpath = /^::-p-xpath\((.*)\)$/.exec(selector);
        const found = await this.#command('POST', '/elements', xpath ? {using: 'xpath', value: xpath[1]}
                                                                       : {using: 'css selector', value: selector});
        if (found.length === 0) {
            return null;
        }
        const element = {[kElement]: found[0][kElement]};
        return {
            boundingBox: () => this.evaluate((e) => {
                const {x, y, width, height} = e.getBoundingClientRect();
                return {x, y, width, height};
            }, element),
            click: () => this.#command('POST', `/element/${element[kElement]}/click`, {}),
        };
    }

    async click(selector) {
        const element = await this.$(selector);
        if (!element) {
            throw new Error(`no element matches ${selector}`);
        }
        await element.click();
    }

    async waitForFunction(fn, {timeout = 30000} = {}, ...args) {
        return this.#run(`(...args) => (${waitInPage})(${fn}, ...args)`, [timeout, ...args]);
    }

    // Waits until another document than the one last seen has loaded in the window: a navigation or a reload that
    // was set going before this was called. Between two documents the window answers nothing, or the old one.
    async waitForNavigation({timeout = 30000} = {}) {
        const before = this.#document;
        const until = performance.now() + timeout;
        for (;;) {
            try {
                if (await this.evaluate(() => document.readyState === 'complete') && this.#document !== before) {
                    return null;
                }
            } catch {
                // The old document has gone and the new one is not there yet.
            }
            if (performance.now() > until) {
                throw new Error(`no navigation in ${timeout} ms`);
            }
            await new Promise((resolve) => setTimeout(resolve, 50));
        }
    }

    // The viewport's pixels as a PNG (written to `path` if given).
    async screenshot({path} = {}) {
        await this.#ensureWindow();
        const png = Buffer.from(await this.#command('GET', '/screenshot'), 'base64');
        if (path) {
            writeFileSync(path, png);
        }
        return png;
    }

    async close() {
        if (this.#window !== null) {
            await this.#session.closeWindow(this.#window);
            this.#window = null;
        }
    }
}
