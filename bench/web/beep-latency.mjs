// Key to beep in the page, in any browser: in a game, the arrow into the wall
// beside the box, which the game refuses at once with a beep of one tick, at the
// gaps a player leaves between keys; the recorder of scripts/web/tone-recorder.mjs
// times each beep's first sample on the audio thread, by its place in the stream
// and by when its block was rendered (both figures are returned).
// page: { goto(url), evaluate(fn, arg), press(key) }, keys named as playwright names them.
import { keyToBeep, keysInCapture, lastKeyAnswered } from '../../scripts/web/tone-recorder.mjs';

const gapsMs = [150, 400, 800, 1500, 3000];
const silenceMs = 7000;
const ticksPerBeep = 0.05492549321979919;

async function until(page, fn, arg, what, timeout = 15000) {
    const deadline = Date.now() + timeout;
    for (;;) {
        if (await page.evaluate(fn, arg)) return;
        if (Date.now() > deadline) throw new Error(`${what}: not seen`);
        await new Promise((done) => setTimeout(done, 20));
    }
}

// Returns { latencies: [ms], afterSilence: ms, rendered: { latencies, afterSilence },
// lengths: [ticks], inCapture: [bool], record } of rounds x the gaps (the first key's
// beep waits for the sound to start), and of one key after a silence; latencies date a
// beep by its place in the stream, rendered by when its block was rendered; inCapture
// marks the keys that came while the game waited after a capture; record is the
// recorder's own.
export async function beepLatency(page, url, rounds = 2) {
    await page.goto(url);
    await until(page, () => (window.triovang?.screen().rows.join('') ?? '').includes('[Esc] = Einde'), null, 'the title');
    await page.press('Space');
    await until(page, () => window.triovang.screen().rows.join('').includes('Maak Uw keuze'), null, 'the menu');
    await page.press('1');
    await until(page, () => window.triovang.screen().rows[21].includes('Sterren :'), null, 'the game');
    await page.evaluate(() => { window.toneRecord.keys.length = 0; });
    let beeps = 0;
    for (let round = 0; round < rounds; ++round) {
        for (const gap of gapsMs) {
            await new Promise((done) => setTimeout(done, gap));
            await page.press('ArrowLeft');
            beeps += 1;
            await until(page, lastKeyAnswered, ticksPerBeep, `beep ${beeps}`, 5000);
        }
    }
    // Once more after a silence longer than the sound keeps running for.
    await new Promise((done) => setTimeout(done, silenceMs));
    await page.press('ArrowLeft');
    await until(page, lastKeyAnswered, ticksPerBeep, 'the beep after a silence', 5000);
    const record = await page.evaluate(() => window.toneRecord);
    const latencies = keyToBeep(record);
    const rendered = keyToBeep(record, 1, 'rendered');
    const inCapture = keysInCapture(record, ticksPerBeep);
    inCapture.pop();
    return {
        inCapture,
        afterSilence: latencies.pop(),
        latencies,
        rendered: { afterSilence: rendered.pop(), latencies: rendered },
        lengths: record.beeps.map((beep) => beep.frames / beep.rate / ticksPerBeep),
        gaps: gapsMs,
        record,
    };
}

// The figures of the keys after the first (whose beep waits for the sound to start), but
// those that came while the game waited after a capture (counted apart).
export function summary({ latencies, lengths, inCapture }) {
    const sorted = latencies.slice(1).filter((ms, i) => ms !== null && !inCapture[i + 1]).sort((a, b) => a - b);
    const median = sorted[Math.floor(sorted.length / 2)];
    return {
        median,
        min: sorted[0],
        max: sorted.at(-1),
        spread: sorted.at(-1) - sorted[0],
        first: latencies[0],
        keys: sorted.length,
        inCapture: inCapture.slice(1).filter(Boolean).length,
        merged: lengths.filter((ticks) => ticks > 1.5 && ticks < 2.5).length,
    };
}
