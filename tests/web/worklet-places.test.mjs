// Where the page's audio worklet starts the tones it is posted, run as a browser runs it:
// web/tone-worklet.js with the built synthesiser, its blocks asked for in bursts (three
// blocks at once every three blocks' time, as Chromium does) and Date.now() moving with
// the stream. What it renders is read as the recorder in the page tests reads it: runs of
// sound, split where more than 5 ms of silence lies between.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import vm from 'node:vm';

const rate = 48000;
const block = 128;
const burstBlocks = 3;
const tickMs = 54.92549321979919;
const beepFrames = Math.round((tickMs / 1000) * rate);

async function worklet() {
    const site = process.env.TRIOVANG_SITE;
    assert.ok(site, 'TRIOVANG_SITE names the built site');
    const [source, synth] = await Promise.all([
        readFile(join(site, 'tone-worklet.js'), 'utf8'),
        readFile(join(site, 'triovang-tones.wasm')),
    ]);
    const scope = { sampleRate: rate, currentFrame: 0, now: 0, processor: null };
    scope.Date = { now: () => scope.now };
    scope.AudioWorkletProcessor = class {
        constructor() {
            this.port = { postMessage() {}, onmessage: null };
        }
    };
    scope.registerProcessor = (name, Processor) => {
        // Tones kept apart as they came, up to 0.2 s.
        scope.processor = new Processor({ processorOptions: { synth, keptApartMs: 200 } });
    };
    vm.runInNewContext(source, scope);
    // The stream reaches frame 0 at `startMs` on Date.now(); `ms` more of it rendered.
    const startMs = 100000;
    const out = [];
    const post = (ticks, when) => scope.processor.port.onmessage({ data: [1000, ticks, when] });
    const run = (ms) => {
        const end = scope.currentFrame + (ms / 1000) * rate;
        while (scope.currentFrame < end) {
            if ((scope.currentFrame / block) % burstBlocks === 0) scope.now = startMs + (scope.currentFrame / rate) * 1000;
            const channel = new Float32Array(block);
            scope.processor.process([], [[channel]]);
            out.push(...channel);
            scope.currentFrame += block;
        }
    };
    // Runs of sound: [first frame, frames] each.
    const runs = () => {
        const found = [];
        let quiet = Infinity;
        out.forEach((sample, frame) => {
            if (sample === 0) return void ++quiet;
            if (quiet > rate / 200) found.push([frame, 0]);
            found.at(-1)[1] = frame + 1 - found.at(-1)[0];
            quiet = 0;
        });
        return found;
    };
    return { startMs, post, run, runs, nowMs: () => scope.now };
}

describe('the worklet places its tones', () => {
    test('two beeps that came before the stream ran start as far apart as they came, not run together', async () => {
        const w = await worklet();
        // Keys 150 ms apart, some 0.5 s before the browser asked for the first block.
        w.post(1, w.startMs - 500);
        w.post(1, w.startMs - 350);
        w.run(1000);
        const runs = w.runs();
        assert.equal(runs.length, 2, `two beeps, not ${JSON.stringify(runs)}`);
        assert.ok(runs.every(([, frames]) => Math.abs(frames / beepFrames - 1) < 0.05), `each of one tick: ${JSON.stringify(runs)}`);
        const apartMs = ((runs[1][0] - runs[0][0]) / rate) * 1000;
        assert.ok(Math.abs(apartMs - 150) < 1, `the beeps start ${apartMs} ms apart`);
    });

    test('once the stream runs, each beep starts at the same delay after it came, one after a late one too', async () => {
        const w = await worklet();
        w.run(500);
        const came = [];
        // Beeps at a player's gaps; the third posted 300 ms after it came (the page was busy).
        for (const [gapMs, lateMs] of [[0, 0], [233, 0], [611, 300], [400, 0], [947, 0], [167, 0]]) {
            w.run(gapMs);
            came.push(w.nowMs() - lateMs);
            w.post(1, came.at(-1));
        }
        w.run(1000);
        const runs = w.runs();
        assert.equal(runs.length, came.length, `a beep each: ${JSON.stringify(runs)}`);
        const delays = runs.map(([frame], i) => Math.round(w.startMs + (frame / rate) * 1000 - came[i]));
        const onTime = delays.filter((_, i) => i !== 2);
        assert.ok(Math.max(...onTime) - Math.min(...onTime) <= 2, `delays after they came: ${delays}`);
        assert.ok(delays[2] > delays[0] + 250, `the late one starts at once, late: ${delays}`);
    });
});
