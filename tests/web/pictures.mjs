// The stored pictures and the steps that lead to each, PNG files read and written, and the comparison of a seen
// picture with a stored one, as the C++ suite does it.
import {mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import {deflateSync, inflateSync} from 'node:zlib';

// Another renderer than the pictures were made with: a few levels per channel everywhere, and a few pixels beyond
// that (the C++ suite's kOtherRenderer in tests/support/stored_pictures.cpp).
export const kOtherRenderer = {perChannel: 8, budget: 40};

// The states of states.txt: [{name, steps: [{key, count} | {resize: [width, height]}]}].
export function storedStates(picturesDir) {
    const states = [];
    for (const line of readFileSync(`${picturesDir}/states.txt`, 'utf8').split('\n')) {
        const words = line.trim().split(/\s+/).filter(Boolean);
        if (words.length === 0 || words[0].startsWith('#')) {
            continue;
        }
        const steps = words.slice(1).map((word) => {
            const resize = /^resize:(\d+)x(\d+)$/.exec(word);
            if (resize) {
                return {resize: [Number(resize[1]), Number(resize[2])]};
            }
            const [key, count] = word.split(':');
            return {key, count: count === undefined ? 1 : Number(count)};
        });
        states.push({name: words[0], steps});
    }
    return states;
}

// Reads an 8-bit RGB or RGBA PNG, not interlaced: {width, height, rgb} with rows from the top.
export function readPng(path) {
    const file = readFileSync(path);
    let offset = 8;
    let header = null;
    const data = [];
    while (offset < file.length) {
        const length = file.readUInt32BE(offset);
        const type = file.toString('latin1', offset + 4, offset + 8);
        const body = file.subarray(offset + 8, offset + 8 + length);
        if (type === 'IHDR') {
            header = {width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9],
                      interlace: body[12]};
        } else if (type === 'IDAT') {
            data.push(body);
        }
        offset += 12 + length;
    }
    if (!header || header.depth !== 8 || ![2, 6].includes(header.colour) || header.interlace !== 0) {
        throw new Error(`${path}: not an 8-bit RGB or RGBA PNG without interlacing`);
    }
    const channels = header.colour === 6 ? 4 : 3;
    const {width, height} = header;
    const stride = width * channels;
    const raw = inflateSync(Buffer.concat(data));
    const rows = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let i = 0; i < stride; ++i) {
            const left = i >= channels ? rows[y * stride + i - channels] : 0;
            const up = y > 0 ? rows[(y - 1) * stride + i] : 0;
            const upLeft = y > 0 && i >= channels ? rows[(y - 1) * stride + i - channels] : 0;
            let predictor = 0;
            if (filter === 1) {
                predictor = left;
            } else if (filter === 2) {
                predictor = up;
            } else if (filter === 3) {
                predictor = (left + up) >> 1;
            } else if (filter === 4) {
                const p = left + up - upLeft;
                const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
                predictor = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
            }
            rows[y * stride + i] = (line[i] + predictor) & 0xff;
        }
    }
    const rgb = Buffer.alloc(width * height * 3);
    for (let p = 0; p < width * height; ++p) {
        rows.copy(rgb, p * 3, p * channels, p * channels + 3);
    }
    return {width, height, rgb};
}

const kCrcTable = Array.from({length: 256}, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) {
        c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    }
    return c >>> 0;
});

function crc32(bytes) {
    let c = 0xffffffff;
    for (const byte of bytes) {
        c = kCrcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    }
    return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, body) {
    const out = Buffer.alloc(12 + body.length);
    out.writeUInt32BE(body.length, 0);
    out.write(type, 4, 'latin1');
    body.copy(out, 8);
    out.writeUInt32BE(crc32(out.subarray(4, 8 + body.length)), 8 + body.length);
    return out;
}

// Writes {width, height, rgb} as an 8-bit RGB PNG.
export function writePng(path, {width, height, rgb}) {
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header[8] = 8;
    header[9] = 2;
    const raw = Buffer.alloc((width * 3 + 1) * height);
    for (let y = 0; y < height; ++y) {
        rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
    }
    writeFileSync(path, Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
                                       chunk('IHDR', header), chunk('IDAT', deflateSync(raw)),
                                       chunk('IEND', Buffer.alloc(0))]));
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
