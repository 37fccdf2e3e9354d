// The stored states and the tolerance, read by the rule that tests/e2e/pictures/states.txt states, as the C++ tests
// read them (harness/steps.cpp, tests/support/stored_pictures.cpp). Run as a program it prints what it read as
// orrery_print_states does, for the test that compares the two (tests/unit/states_readers_test.sh):
//   node states.mjs DIR      DIR holds states.txt and tolerance.txt
import {readFileSync} from 'node:fs';
import {argv, exit, stderr, stdout} from 'node:process';
import {fileURLToPath} from 'node:url';

// The keys a state may press beyond a letter or a digit, by their X names, with the names the browser gives them.
const kNamedKeys = {
    space: ' ', Return: 'Enter', Tab: 'Tab', BackSpace: 'Backspace', Escape: 'Escape',
    Left: 'ArrowLeft', Up: 'ArrowUp', Right: 'ArrowRight', Down: 'ArrowDown',
    ...Object.fromEntries(Array.from({length: 12}, (_, i) => [`F${i + 1}`, `F${i + 1}`])),
};

// The lines of the file that hold words: [{number, words}]. # starts a comment wherever it stands; words are parted
// by spaces and tabs.
export function readWordLines(path) {
    let text;
    try {
        text = readFileSync(path, 'utf8');
    } catch {
        throw new Error(`cannot read ${path}`);
    }
    const lines = text.split('\n');
    if (lines.at(-1) === '') {
        lines.pop();
    }
    return lines.map((line, i) => {
        let content = line.split('#')[0];
        if (content.endsWith('\r')) {
            content = content.slice(0, -1);
        }
        return {number: i + 1, words: content.split(/[ \t]+/).filter((word) => word !== '')};
    }).filter((line) => line.words.length > 0);
}

// A whole number of at most `digits` digits, no larger than `largest` and no smaller than `smallest`; or null.
function wholeNumber(text, digits, smallest, largest) {
    if (!new RegExp(`^[0-9]{1,${digits}}$`).test(text)) {
        return null;
    }
    const number = Number(text);
    return number >= smallest && number <= largest ? number : null;
}

// A step: {keysym, key, count} for a key (its X name and the browser's), {resize: [width, height]}; or null.
function stateStep(word) {
    const colon = word.indexOf(':');
    const name = colon < 0 ? word : word.slice(0, colon);
    const rest = colon < 0 ? null : word.slice(colon + 1);
    if (name === 'resize') {
        const by = (rest ?? '').indexOf('x');
        const width = by < 0 ? null : wholeNumber(rest.slice(0, by), 4, 1, 9999);
        const height = by < 0 ? null : wholeNumber(rest.slice(by + 1), 4, 1, 9999);
        return width === null || height === null ? null : {resize: [width, height]};
    }
    const key = /^[A-Za-z0-9]$/.test(name) ? name : Object.hasOwn(kNamedKeys, name) ? kNamedKeys[name] : null;
    const count = rest === null ? 1 : wholeNumber(rest, 4, 1, 9999);
    return key === null || count === null ? null : {keysym: name, key, count};
}

// The states of a states file: [{name, steps}]; throws, naming the file, the line and what is wrong, at the first line
// that breaks the rule.
export function readStates(path) {
    const states = [];
    const names = new Set();
    for (const {number, words} of readWordLines(path)) {
        const at = `${path}:${number}: `;
        const [name, ...stepWords] = words;
        if (!/^[A-Za-z0-9-]+$/.test(name)) {
            throw new Error(`${at}not a state's name (letters, digits and hyphens): ${name}`);
        }
        if (names.has(name)) {
            throw new Error(`${at}a second state named ${name}`);
        }
        names.add(name);
        const steps = stepWords.map((word) => {
            const step = stateStep(word);
            if (step === null) {
                throw new Error(`${at}not a key, a key:count or a resize:WIDTHxHEIGHT: ${word}`);
            }
            return step;
        });
        states.push({name, steps});
    }
    return states;
}

// The tolerance of a tolerance file: {perChannel, budget}; throws as readStates does.
export function readTolerance(path) {
    const tolerance = {};
    const kinds = {'per-channel': {field: 'perChannel', digits: 3, largest: 255},
                   'pixels': {field: 'budget', digits: 7, largest: 9999999}};
    for (const {number, words} of readWordLines(path)) {
        const at = `${path}:${number}: `;
        const kind = Object.hasOwn(kinds, words[0]) ? kinds[words[0]] : null;
        const value = kind && words.length === 2 ? wholeNumber(words[1], kind.digits, 0, kind.largest) : null;
        if (value === null) {
            throw new Error(`${at}not per-channel 0-255 or pixels 0-9999999: ${words.join(' ')}`);
        }
        if (kind.field in tolerance) {
            throw new Error(`${at}a second ${words[0]} line`);
        }
        tolerance[kind.field] = value;
    }
    for (const [name, {field}] of Object.entries(kinds)) {
        if (!(field in tolerance)) {
            throw new Error(`${path}: no ${name} line`);
        }
    }
    return tolerance;
}

if (argv[1] === fileURLToPath(import.meta.url)) {
    if (argv.length !== 3) {
        stderr.write('usage: node states.mjs DIR\n');
        exit(2);
    }
    try {
        const states = readStates(`${argv[2]}/states.txt`);
        const {perChannel, budget} = readTolerance(`${argv[2]}/tolerance.txt`);
        const lines = [`tolerance per-channel ${perChannel} pixels ${budget}`];
        for (const {name, steps} of states) {
            const words = steps.map((step) => (step.resize ? `resize:${step.resize.join('x')}` :
                                                              `${step.keysym}:${step.count}`));
            lines.push(['state', name, ...words].join(' '));
        }
        stdout.write(`${lines.join('\n')}\n`);
    } catch (error) {
        stderr.write(`${error.message}\n`);
        exit(1);
    }
}
