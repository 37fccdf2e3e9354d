// The stored pictures and the steps that lead to each, PNG files read and written, and the comparison of a seen
// picture with a stored one, as the C++ suite does it.
import {mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';

import {readStates, readTolerance} from './states.mjs';

// PNG files are read and written by pngjs, from the web tests' node modules (package-lock.json).
const {PNG} = createRequire(join(process.env.ORRERY_WEB_NODE_MODULES ?? '.', 'x.js'))('pngjs');

// Another renderer than the pictures were made with: the tolerance stored beside them, which the C++ suite reads too.
export const kOtherRenderer = readTolerance(fileURLToPath(new URL('../e2e/pictures/tolerance.txt', import.meta.url)));

// The states of states.txt: [{name, steps: [{keysym, key, count} | {resize: [width, height]}]}], each key by its X
// name (keysym) and by the name the browser gives it (key).
export function storedStates(picturesDir) {
    return readStates(`${picturesDir}/states.txt`);
}

// Reads a PNG of any kind: {width, height, rgb} with rows from the top, alpha dropped.
export function readPng(path) {
    const {width, height, data} = PNG.sync.read(readFileSync(path));
    const rgb = Buffer.alloc(width * height * 3);
    for (let p = 0; p < width * height; ++p) {
        data.copy(rgb, p * 3, p * 4, p * 4 + 3);
    }
    return {width, height, rgb};
}

// Writes {width, height, rgb} as an 8-bit RGB PNG.
export function writePng(path, {width, height, rgb}) {
    const png = new PNG({width, height});
    for (let p = 0; p < width * height; ++p) {
        rgb.copy(png.data, p * 4, p * 3, p * 3 + 3);
        png.data[p * 4 + 3] = 255;
    }
    writeFileSync(path, PNG.sync.write(png, {colorType: 2}));
}

const describe = (rgb, i) => `(${rgb[i]}, ${rgb[i + 1]}, ${rgb[i + 2]})`;

// Compares a seen picture with a stored one within the tolerance. Returns {ok, beyond, message}; on a difference it
// writes PREFIX-seen.png and PREFIX-diff.png (the pixels beyond the tolerance in red over the expected picture,
// dimmed) and names the worst pixel, expected and seen.
export function compareWithStored(seen, expected, tolerance, prefix) {
    if (seen.width !== expected.width || seen.height !== expected.height) {
        mkdirSync(prefix.replace(/\/[^/]*$/, ''), {recursive: true});
        writePng(`${prefix}-seen.png`, seen);
        return {ok: false, beyond: Infinity,
                message: `the picture is ${seen.width}x${seen.height}, expected ${expected.width}x${expected.height};` +
                         ` seen: ${prefix}-seen.png`};
    }
    const marked = Buffer.alloc(expected.rgb.length);
    let beyond = 0;
    let worst = -1;
    let worstAt = 0;
    for (let i = 0; i < expected.rgb.length; i += 3) {
        let apart = 0;
        for (let c = 0; c < 3; ++c) {
            apart = Math.max(apart, Math.abs(seen.rgb[i + c] - expected.rgb[i + c]));
        }
        if (apart > worst) {
            worst = apart;
            worstAt = i;
        }
        if (apart > tolerance.perChannel) {
            beyond += 1;
            marked[i] = 255;
        } else {
            for (let c = 0; c < 3; ++c) {
                marked[i + c] = expected.rgb[i + c] >> 2;
            }
        }
    }
    const pixel = worstAt / 3;
    const where = `(${pixel % expected.width}, ${Math.floor(pixel / expected.width)})`;
    const summary = `${beyond} pixels differ by more than ${tolerance.perChannel} per channel (at most ` +
                    `${tolerance.budget} may); the worst, ${where}, is ${describe(seen.rgb, worstAt)} where ` +
                    `${describe(expected.rgb, worstAt)} was expected`;
    if (beyond <= tolerance.budget) {
        return {ok: true, beyond, message: summary};
    }
    mkdirSync(prefix.replace(/\/[^/]*$/, ''), {recursive: true});
    writePng(`${prefix}-seen.png`, seen);
    writePng(`${prefix}-diff.png`, {width: expected.width, height: expected.height, rgb: marked});
    return {ok: false, beyond,
            message: `${summary}; seen: ${prefix}-seen.png, differences: ${prefix}-diff.png`};
}
