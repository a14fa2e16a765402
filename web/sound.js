// The page's sound: the program's tones go to an audio worklet that runs the
// desktop's tone synthesiser (triovang-tones.wasm). Browsers allow sound only
// after a gesture, so it starts at the first key press or click; tones before
// the worklet is ready wait for it. Without Web Audio the game stays silent
// with the same timing. Between tones the audio context is suspended, so a
// page left alone costs the machine no sound processing; a suspend throws away
// what is still on its way to the speakers, so it waits until the worklet has
// rendered the last tone (however long the context took to resume) and then
// for the context's own latencies to pass (wireless headphones: about 0.3 s).
const workletUrl = new URL('./tone-worklet.js', import.meta.url);
const synthUrl = new URL('./triovang-tones.wasm', import.meta.url);
// How long the context keeps running after the last tone has reached the speakers.
const idleAfterMs = 250;

export class PageSound {
    constructor() {
        this.context = null;
        this.node = null;
        this.waiting = [];
        this.failed = false;
        this.paused = false;
        this.posted = 0;
        // When the worklet last said it had rendered every tone posted; null while it has not.
        this.renderedAt = performance.now();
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
        node.port.onmessage = ({ data }) => this.rendered(data);
        this.node = node;
        for (const tone of this.waiting) this.post(tone);
        this.waiting = [];
        this.keepRunning();
    }

    tone(frequency, ticks) {
        if (!this.context || this.failed) return;
        if (this.node) this.post([frequency, ticks]);
        else this.waiting.push([frequency, ticks]);
        this.renderedAt = null;
        this.keepRunning();
    }

    post(tone) {
        this.node.port.postMessage(tone);
        this.posted += 1;
    }

    // The worklet's queue ran empty after it had been given that many tones; a report of
    // fewer than were posted crossed a later tone on its way.
    rendered(received) {
        if (received !== this.posted || this.renderedAt !== null) return;
        this.renderedAt = performance.now();
        this.keepRunning();
    }

    // How long a rendered sample takes to reach the speakers.
    latencyMs() {
        return ((this.context.baseLatency || 0) + (this.context.outputLatency || 0)) * 1000;
    }

    // Runs the context while tones are to be rendered or heard and the page is not paused;
    // suspends it after.
    keepRunning() {
        clearTimeout(this.idleTimer);
        if (!this.context || this.context.state === 'closed') return;
        const left =
            this.renderedAt === null
                ? Infinity
                : this.renderedAt + this.latencyMs() + idleAfterMs - performance.now();
        if (this.paused || left <= 0) {
            if (this.context.state === 'running') this.context.suspend();
            return;
        }
        if (this.context.state !== 'running') this.context.resume();
        if (left !== Infinity) this.idleTimer = setTimeout(() => this.keepRunning(), left);
    }

    // The tones still to sound wait with the page, in the worklet's queue.
    pause() {
        if (this.paused) return;
        this.paused = true;
        this.keepRunning();
    }

    resume() {
        if (!this.paused) return;
        this.paused = false;
        this.keepRunning();
    }
}
