// The page's sound: the program's tones go to an audio worklet that runs the
// desktop's tone synthesiser (triovang-tones.wasm). Browsers allow sound only
// after a gesture, so it starts at the first key press or click; tones before
// the worklet is ready wait for it. Without Web Audio the game stays silent
// with the same timing.
const workletUrl = new URL('./tone-worklet.js', import.meta.url);
const synthUrl = new URL('./triovang-tones.wasm', import.meta.url);

export class PageSound {
    constructor() {
        this.context = null;
        this.node = null;
        this.waiting = [];
        this.failed = false;
        this.paused = false;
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
        if (this.paused) this.context.suspend();
    }

    tone(frequency, ticks) {
        if (this.node) this.node.port.postMessage([frequency, ticks]);
        else if (this.context && !this.failed) this.waiting.push([frequency, ticks]);
    }

    pause() {
        this.paused = true;
        if (this.context?.state === 'running') this.context.suspend();
    }

    resume() {
        this.paused = false;
        if (this.context && this.context.state !== 'closed') this.context.resume();
    }
}
