// The page's sound: the program's tones go to an audio worklet that runs the
// desktop's tone synthesiser (triovang-tones.wasm). Browsers allow sound only
// after a gesture, so it starts at the first key press or click. Without Web
// Audio the game stays silent with the same timing. A browser takes a while to
// start its audio running (Firefox some hundreds of milliseconds, and up to two
// seconds to wake it), so the audio context keeps running while the player plays:
// for several seconds after the player's last key. A tone that comes with no key
// in those seconds (a capture's tune in a game left alone) runs it only until the
// tone has been heard, so a page left alone costs the machine little sound
// processing; a key wakes it before the program asks for a beep.
// Tones that come while it is not running (loading, waking, the page paused)
// wait in the page and are handed on once it runs, as far apart as they came, so
// two beeps never run together into one. A suspend throws away what is still on
// its way to the speakers, so it waits until the worklet has rendered the last
// tone and then for the context's own latencies to pass (wireless headphones:
// about 0.3 s). Each tone goes with the moment it came (Date.now(), the clock the
// worklet shares), so that the worklet starts it at a fixed delay after that moment
// whatever the browser's rendering bursts (web/tone-worklet.js).
const workletUrl = new URL('./tone-worklet.js', import.meta.url);
const synthUrl = new URL('./triovang-tones.wasm', import.meta.url);
// How long the context keeps running after the player's last key.
const idleAfterMs = 5000;
// A tone starts at least as long after the one before it as it came after it, up to this:
// a beep of a tick and a silence after it, and not so long that a tone after a late one
// is made late by much. The worklet keeps to it too.
const keptApartMs = 200;

export class PageSound {
    constructor() {
        this.context = null;
        this.node = null;
        // Tones not yet handed to the worklet: [frequency, ticks, when they came].
        this.held = [];
        this.heldTimer = null;
        // When the first held tone is handed on, and when it came.
        this.shift = null;
        // When the last tone handed on came, and the moment it went with.
        this.lastCame = -Infinity;
        this.lastWhen = -Infinity;
        this.failed = false;
        this.paused = false;
        this.posted = 0;
        // When the worklet last said it had rendered every tone posted; null while it has not.
        this.renderedAt = performance.now();
        this.activeAt = performance.now();
        this.idleTimer = null;
    }

    // A key or a click: starts the sound on the first, and keeps it running or wakes it.
    start() {
        this.activeAt = performance.now();
        if (this.context) {
            this.keepRunning();
            return;
        }
        if (this.failed) return;
        if (typeof AudioContext === 'undefined' || typeof AudioWorkletNode === 'undefined') {
            this.failed = true;
            return;
        }
        this.context = new AudioContext();
        this.context.addEventListener('statechange', () => this.handOn());
        this.connect().catch((error) => {
            this.failed = true;
            this.held = [];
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
            processorOptions: { synth, keptApartMs },
        });
        node.connect(this.context.destination);
        node.port.onmessage = ({ data }) => this.rendered(data);
        this.node = node;
        this.handOn();
        this.keepRunning();
    }

    tone(frequency, ticks) {
        if (!this.context || this.failed) return;
        this.held.push([frequency, ticks, performance.now()]);
        this.renderedAt = null;
        this.handOn();
        this.keepRunning();
    }

    // Hands the held tones to the worklet while the context runs: the first at once, each
    // later one as long after it as it came after it.
    handOn() {
        clearTimeout(this.heldTimer);
        this.heldTimer = null;
        if (!this.node || this.context.state !== 'running') {
            this.shift = null;
            return;
        }
        const now = performance.now();
        while (this.held.length > 0) {
            const [frequency, ticks, came] = this.held[0];
            this.shift ??= now - came;
            const due = came + this.shift;
            if (due > now) {
                this.heldTimer = setTimeout(() => this.handOn(), due - now);
                return;
            }
            this.held.shift();
            // One handed on late (the context started between the two) keeps the next from it.
            const apart = Math.min(Math.max(came - this.lastCame, 0), keptApartMs);
            const when = Math.max(Date.now() - (now - due), this.lastWhen + apart);
            this.lastCame = came;
            this.lastWhen = when;
            this.node.port.postMessage([frequency, ticks, when]);
            this.posted += 1;
        }
        this.shift = null;
    }

    // The worklet's queue ran empty after it had been given that many tones; a report of
    // fewer than were posted crossed a later tone on its way.
    rendered(received) {
        if (received !== this.posted || this.held.length > 0 || this.renderedAt !== null) return;
        this.renderedAt = performance.now();
        this.keepRunning();
    }

    // How long a rendered sample takes to reach the speakers.
    latencyMs() {
        return ((this.context.baseLatency || 0) + (this.context.outputLatency || 0)) * 1000;
    }

    // Runs the context while tones are to be rendered or heard, or a key came lately, and the
    // page is not paused; suspends it after.
    keepRunning() {
        clearTimeout(this.idleTimer);
        if (!this.context || this.context.state === 'closed') return;
        const heardAt = (this.renderedAt ?? Infinity) + this.latencyMs();
        const left = Math.max(heardAt, this.activeAt + idleAfterMs) - performance.now();
        if (this.paused || left <= 0) {
            if (this.context.state === 'running') this.context.suspend();
            return;
        }
        if (this.context.state !== 'running') this.context.resume();
        if (left !== Infinity) this.idleTimer = setTimeout(() => this.keepRunning(), left);
    }

    // The tones still to sound wait with the page, in the worklet's queue or held here.
    pause() {
        if (this.paused) return;
        this.paused = true;
        this.keepRunning();
    }

    resume() {
        if (!this.paused) return;
        this.paused = false;
        this.activeAt = performance.now();
        this.keepRunning();
    }
}
