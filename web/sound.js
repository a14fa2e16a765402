// The page's sound: the program's tones go to an audio worklet that runs the
// desktop's tone synthesiser (triovang-tones.wasm). Browsers allow sound only
// after a gesture, so it starts at the first key press or click; tones before
// the worklet is ready wait for it. Without Web Audio the game stays silent
// with the same timing. Between tones the audio context is suspended, so a
// page left alone costs the machine no sound processing.
import { secondsPerTick } from './program.js';

const workletUrl = new URL('./tone-worklet.js', import.meta.url);
const synthUrl = new URL('./triovang-tones.wasm', import.meta.url);
// How long the context keeps running after the last tone has ended.
const idleAfterMs = 250;

export class PageSound {
    constructor() {
        this.context = null;
        this.node = null;
        this.waiting = [];
        this.failed = false;
        this.paused = false;
        this.soundingUntil = 0;
        this.leftWhenPaused = 0;
        this.idleTimer = null;
    }

    start() {
        if (this.context || this.failed) return;
        if (typeof AudioContext === 'undefined' || typeof AudioWorkletNode === 'undefined') {
            this.failed = true;
            return;
        }
        this.context = new AudioContext();
        this.connect().catch((error) => {
            this.failed = true;
            this.waiting = [];
            console.warn('TRIOVANG: geen geluid', error);
        });
    }

    async connect() {
        const [synth] = await Promise.all([
            fetch(synthUrl).then((response) => response.arrayBuffer()),
            this.context.audioWorklet.addModule(workletUrl),
        ]);
        const node = new AudioWorkletNode(this.context, 'triovang-tones', {
            numberOfInputs: 0,
            outputChannelCount: [1],
            processorOptions: { synth },
        });
        node.connect(this.context.destination);
        this.node = node;
        for (const tone of this.waiting) node.port.postMessage(tone);
        this.waiting = [];
        this.keepRunning();
    }

    tone(frequency, ticks) {
        if (!this.context || this.failed) return;
        if (this.node) this.node.port.postMessage([frequency, ticks]);
        else this.waiting.push([frequency, ticks]);
        const now = performance.now();
        this.soundingUntil = Math.max(now, this.soundingUntil) + ticks * secondsPerTick * 1000;
        this.keepRunning();
    }

    // Runs the context while tones sound and the page is not paused; suspends it after.
    keepRunning() {
        clearTimeout(this.idleTimer);
        if (!this.context || this.context.state === 'closed') return;
        const left = this.soundingUntil - performance.now();
        if (this.paused || left + idleAfterMs <= 0) {
            if (this.context.state === 'running') this.context.suspend();
            return;
        }
        if (this.context.state !== 'running') this.context.resume();
        this.idleTimer = setTimeout(() => this.keepRunning(), left + idleAfterMs);
    }

    // The tones still to sound wait with the page.
    pause() {
        if (this.paused) return;
        this.paused = true;
        this.leftWhenPaused = Math.max(0, this.soundingUntil - performance.now());
        this.keepRunning();
    }

    resume() {
        if (!this.paused) return;
        this.paused = false;
        this.soundingUntil = performance.now() + this.leftWhenPaused;
        this.keepRunning();
    }
}
