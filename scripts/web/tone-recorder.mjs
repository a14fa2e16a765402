// What the page's sound tests and the benchmark put in a page before its scripts,
// in Chromium and Firefox alike: a recorder between the page's tone worklet and
// the speakers that notes, on the audio thread, when each beep's first sample is
// rendered and how long the beep lasts, and the time of every key press. Both
// clocks are Date.now(), the one clock the page and its audio worklet share.
// window.toneRecord = { keys: [ms], beeps: [{ at: ms, frames, rate }] }.
export function recordTones() {
    const processor = `
        class Recorder extends AudioWorkletProcessor {
            constructor() {
                super();
                this.run = 0;
                this.quiet = 0;
                this.started = 0;
            }
            process(inputs, outputs) {
                const input = inputs[0][0];
                const output = outputs[0][0];
                if (!input) return true;
                output.set(input);
                for (let i = 0; i < input.length; ++i) {
                    if (input[i] !== 0) {
                        if (this.run === 0) this.started = Date.now();
                        this.run += 1 + this.quiet;
                        this.quiet = 0;
                    } else if (this.run > 0 && ++this.quiet > sampleRate / 200) {
                        this.port.postMessage({ at: this.started, frames: this.run, rate: sampleRate });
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

// Key to first sample of its beep, in ms, for keys each answered by a beep of `ticks`
// ticks (the first such beep that starts after the key and before the next key); null
// for a key without one (its beep sounded on behind a capture's tune, say).
export function keyToBeep(record, ticks = 1, secondsPerTick = 0.05492549321979919) {
    return record.keys.map((key, i) => {
        const before = record.keys[i + 1] ?? Infinity;
        const beep = record.beeps.find((b) => b.at >= key - 1 && b.at < before - 1 &&
                                              Math.abs(b.frames / b.rate / secondsPerTick - ticks) < 0.1);
        return beep ? beep.at - key : null;
    });
}
