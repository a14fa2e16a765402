// How the sound tests read what the recorder heard: which run of sound answers a key,
// and which keys came while the game waited after a capture. The record is one the
// recorder made in Chromium: a capture came while a refused key's beep sounded, and
// its tune followed the beep without a gap, one run of 11 ticks.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { keyToBeep, keysInCapture, lastKeyAnswered } from '../../scripts/web/tone-recorder.mjs';

const rate = 44100;
const tick = 0.05492549321979919;
const framesOf = (ticks) => Math.round(ticks * tick * rate);

const heard = {
    keys: [1798787932597, 1798787933747, 1798787934274],
    beeps: [
        { at: 1798787933758.592, rendered: 1798787933759, frames: 2422, rate },
        { at: 1798787934285.7576, rendered: 1798787934279, frames: 26644, rate },
        { at: 1798787944210.5056, rendered: 1798787944194, frames: 24222, rate },
        { at: 1798787950471.5059, rendered: 1798787950454, frames: 24222, rate },
    ],
};

function answered(record) {
    globalThis.window = { toneRecord: record };
    try {
        return lastKeyAnswered(tick);
    } finally {
        delete globalThis.window;
    }
}

describe('a key and its beep', () => {
    test('a beep with a capture\'s tune right behind it answers its key, at the beep\'s delay', () => {
        assert.equal(answered(heard), true);
        assert.deepEqual(keyToBeep(heard), [null, 12, 12]);
    });

    const key = 1000;
    for (const [sound, ticks, answers] of [
        ['a beep of one tick', 1, true],
        ['the beep and the tune behind it', 11, true],
        ['a capture\'s tune alone', 10, false],
        ['two beeps run together', 2, false],
    ]) {
        test(`${sound} (${ticks} ticks) after the key: ${answers ? 'its beep' : 'not its beep'}`, () => {
            const record = { keys: [key], beeps: [{ at: key + 12, rendered: key + 10, frames: framesOf(ticks), rate }] };
            assert.equal(answered(record), answers);
            assert.deepEqual(keyToBeep(record), [answers ? 12 : null]);
        });
    }
});

describe('keys while the game waits after a capture', () => {
    // The tune lasts 10 ticks and the game reads no key for a second after it.
    const waitMs = 10 * tick * 1000 + 1000;
    const start = 5000;
    // A key 30 ms before a tune alone was heard came after the catch, not yet read (the
    // sound's delay); one 0.2 s before it did not. Before a beep with the tune behind it
    // came the beep's own key, read before the catch.
    for (const [sound, ticks, tuneAt, keys, waits] of [
        ['a tune alone', 10, start, [start - 200, start - 30, start + 1], [false, true, true]],
        ['a tune right behind a beep', 11, start + tick * 1000, [start - 12, start + 30, start + tick * 1000 + 1], [false, true, true]],
    ]) {
        test(`${sound}: the keys after the catch, to the end of the wait, are the game's`, () => {
            const all = [...keys, tuneAt + waitMs - 1, tuneAt + waitMs + 200];
            const record = { keys: all, beeps: [{ at: start, rendered: start, frames: framesOf(ticks), rate }] };
            assert.deepEqual(keysInCapture(record, tick), [...waits, true, false]);
        });
    }
});
