// What the page's sound tests and the benchmark put in a page before its scripts,
// in Chromium and Firefox alike: a recorder between the page's tone worklet and
// the speakers that notes, on the audio thread, when each beep's first sample
// comes and how long the beep lasts, and the time of every key press. Both clocks
// are Date.now(), the one clock the page and its audio worklet share.
//
// A beep is dated twice. `rendered` is Date.now() when the block holding its first
// sample was rendered. A browser renders in bursts (Firefox 20 ms of blocks at once
// every 20 ms), so that is when the burst came, not when the sample is played: the
// speakers play the stream at its own steady pace. `at` dates the sample by its place
// in the stream (its frame): the frame's time in the stream plus the stream's offset
// against Date.now(), taken from the blocks that start a burst (rendered just as the
// stream reaches them; later blocks of a burst are rendered ahead), as the median of
// the last bursts' (a burst rendered late on a busy machine does not move it). A page
// that starts a tone at the first block rendered after it came gets the same `at` as
// `rendered`; one that places its tones in the stream is dated by where it put them.
// window.toneRecord = { keys: [ms], beeps: [{ at: ms, rendered: ms, frames, rate }] }.
export function recordTones() {
    const processor = `
        const burstsKept = 127;
        class Recorder extends AudioWorkletProcessor {
            constructor() {
                super();
                this.run = 0;
                this.quiet = 0;
                this.started = null;
                this.lastNow = -Infinity;
                this.offsets = [];
                this.offset = 0;
            }
            // Date.now() - the stream's time of the blocks that start a burst; taken anew when
            // the stream stood still (a suspended context).
            clock(frames) {
                const now = Date.now();
                const offset = now - (currentFrame / sampleRate) * 1000;
                if (now - this.lastNow > (frames / sampleRate) * 500) {
                    if (this.offsets.length > 0 && offset > this.offset + 50) this.offsets = [];
                    this.offsets.push(offset);
                    if (this.offsets.length > burstsKept) this.offsets.shift();
                    this.offset = [...this.offsets].sort((a, b) => a - b)[this.offsets.length >> 1];
                }
                this.lastNow = now;
                return now;
            }
            process(inputs, outputs) {
                const input = inputs[0][0];
                const output = outputs[0][0];
                const now = this.clock(output.length);
                if (!input) return true;
                output.set(input);
                for (let i = 0; i < input.length; ++i) {
                    if (input[i] !== 0) {
                        if (this.run === 0) {
                            this.started = { at: ((currentFrame + i) / sampleRate) * 1000 + this.offset, rendered: now };
                        }
                        this.run += 1 + this.quiet;
                        this.quiet = 0;
                    } else if (this.run > 0 && ++this.quiet > sampleRate / 200) {
                        this.port.postMessage({ ...this.started, frames: this.run, rate: sampleRate });
                        this.run = 0;
                        this.quiet = 0;
                    }
                }
                return true;
            }
        }
        registerProcessor('triovang-recorder', Recorder);`;
    const moduleUrl = URL.createObjectURL(new Blob([processor], { type: 'text/javascript' }));
    window.toneRecord = { keys: [], beeps: [] };
    window.addEventListener('keydown', () => window.toneRecord.keys.push(Date.now()), true);
    const added = new WeakMap();
    const addModule = AudioWorklet.prototype.addModule;
    AudioWorklet.prototype.addModule = function (...args) {
        if (!added.has(this)) added.set(this, addModule.call(this, moduleUrl));
        return Promise.all([added.get(this), addModule.apply(this, args)]).then(() => undefined);
    };
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (target, ...rest) {
        if (target instanceof AudioDestinationNode && this instanceof AudioWorkletNode) {
            const recorder = new AudioWorkletNode(this.context, 'triovang-recorder', {
                numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [1],
            });
            recorder.port.onmessage = ({ data }) => window.toneRecord.beeps.push(data);
            connect.call(this, recorder);
            return connect.call(recorder, target, ...rest);
        }
        return connect.call(this, target, ...rest);
    };
}

// A capture's tune: five tones of two ticks, one run of sound.
const tuneTicks = 10;
const ticksOf = (beep, secondsPerTick) => beep.frames / beep.rate / secondsPerTick;
const lasts = (beep, ticks, secondsPerTick) => Math.abs(ticksOf(beep, secondsPerTick) - ticks) < 0.1;
// A beep of `ticks`, alone or with a capture's tune right behind it: a capture that comes
// while the beep sounds queues its tune after it, and the two are one run of sound.
const beepOf = (beep, ticks, secondsPerTick) =>
    lasts(beep, ticks, secondsPerTick) || lasts(beep, ticks + tuneTicks, secondsPerTick);

// Key to first sample of its beep, in ms, for keys each answered by a beep of `ticks`
// ticks (the first such beep that starts after the key and before the next key); null
// for a key without one (its beep sounded on behind a capture's tune, say). dated: 'at'
// (the sample's place in the stream) or 'rendered' (when its block was rendered).
export function keyToBeep(record, ticks = 1, dated = 'at', secondsPerTick = 0.05492549321979919) {
    return record.keys.map((key, i) => {
        const before = record.keys[i + 1] ?? Infinity;
        const beep = record.beeps.find((b) => b[dated] >= key - 1 && b[dated] < before - 1 &&
                                              beepOf(b, ticks, secondsPerTick));
        return beep ? Math.round(beep[dated] - key) : null;
    });
}

// In the page: whether the last key's own beep of one tick has come (a capture's tune that
// sounds meanwhile is not it; one right behind the beep is). Self-contained, for
// page.evaluate(lastKeyAnswered, tick).
export function lastKeyAnswered(secondsPerTick) {
    const key = window.toneRecord.keys.at(-1);
    return window.toneRecord.beeps.some((b) => {
        const ticks = b.frames / b.rate / secondsPerTick;
        return b.rendered >= key - 1 && (Math.abs(ticks - 1) < 0.1 || Math.abs(ticks - 11) < 0.1);
    });
}

// For each key, whether it came while the game waited after a capture: it plays its tune of
// 10 ticks and reads no key for a second after, so such a key is answered when the wait is
// over, by the game's time and not the sound's. A tune right behind a beep starts a tick late.
// The wait starts before the tune's first sample: a key that came just before the catch,
// not yet read, waits too; the catch is up to a pass of the game and the sound's delay
// before the tune is heard.
export function keysInCapture(record, secondsPerTick = 0.05492549321979919) {
    const waitMs = tuneTicks * secondsPerTick * 1000 + 1000 + 100;
    const caughtBeforeMs = 100;
    // [from, tune's start]; behind a beep, the catch came after the beep's own key was read.
    const tunes = record.beeps.flatMap((b) => {
        if (lasts(b, tuneTicks, secondsPerTick)) return [[b.at - caughtBeforeMs, b.at]];
        if (lasts(b, 1 + tuneTicks, secondsPerTick)) return [[b.at, b.at + secondsPerTick * 1000]];
        return [];
    });
    return record.keys.map((key) => tunes.some(([from, at]) => key >= from && key < at + waitMs));
}
