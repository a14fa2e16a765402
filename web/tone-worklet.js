// The audio worklet of the page's sound: the tone synthesiser's module renders
// each block of samples; the page posts the program's tones as [frequency, ticks,
// when], when being the tone's Date.now() (the one clock the page and the worklet share).
//
// A browser renders its audio in bursts: Firefox renders 20 ms of blocks at once
// every 20 ms, Chromium 10 ms every 10 ms, whatever latency the page asks for. A
// tone started at the first block rendered after its message would reach the
// speakers anywhere from nothing to a whole burst later, depending on where in the
// burst's period it came. So each tone starts at a fixed place in the stream: its
// first sample is the frame the stream reaches a lead after the tone's time, the
// lead covering one burst (measured here, as the browser renders) and the message's
// way to this thread. The stream's frames are mapped to Date.now() by the blocks
// that start a burst: such a block is rendered just as the stream reaches it, the
// others of the burst ahead of it. A tone whose place has been rendered already
// (the page was late, say) starts at once, as before; but never sooner after the tone
// before it than it came after that one (up to a beep and a silence after it). Tones
// that reach the worklet before the stream has run long enough to place them (while
// the context starts) all have their places behind them, and would otherwise start
// at once, together: two beeps run into one.
//
// Whenever the queue has run empty, the worklet tells the page how many tones it
// had been given by then, so the page knows when the last of them has been rendered.
// While it is empty the blocks stay silent without a call into the synthesiser: the
// page keeps its sound running for a while between tones, at little cost.

// Bursts the stream's clock and the lead are taken from: a median, so that a burst
// rendered late on a busy machine moves neither.
const burstsKept = 31;
// The message's way from the page to this thread, and Date.now()'s whole milliseconds.
const marginMs = 3;
// A block that starts a burst this much later than the clock says: the stream stood
// still (the context was suspended), its clock is taken anew.
const standstillMs = 50;

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

class TonesProcessor extends AudioWorkletProcessor {
    constructor(options) {
        super();
        const module = new WebAssembly.Module(options.processorOptions.synth);
        const instance = new WebAssembly.Instance(module, {
            wasi_snapshot_preview1: { proc_exit() {} },
        });
        this.synth = instance.exports;
        if (this.synth._initialize) this.synth._initialize();
        this.synth.tonesStart(sampleRate);
        this.received = 0;
        this.reported = -1;
        this.silent = false;
        // Tones posted and not yet started: [frequency, ticks, when]; their frames once
        // known, in the order they came.
        this.incoming = [];
        this.waiting = [];
        this.lastFrame = -Infinity;
        this.lastWhen = -Infinity;
        // A tone starts at least as long after the one before it as it came after it, up to
        // this (the page's figure).
        this.keptApartMs = options.processorOptions.keptApartMs;
        // Date.now() - the stream's time (ms) of the blocks that started the last bursts,
        // and how far (ms) each burst's last block was rendered ahead of its first.
        this.offsets = [];
        this.spans = [];
        this.offset = 0;
        this.lastNow = -Infinity;
        this.burstOffset = 0;
        this.lastOffset = 0;
        this.port.onmessage = ({ data }) => {
            this.received += 1;
            this.silent = false;
            this.incoming.push(data);
        };
    }

    // Where the stream is against Date.now(), from the block starting at frame.
    clock(frame, blockMs) {
        const now = Date.now();
        const offset = now - (frame / sampleRate) * 1000;
        if (now - this.lastNow > blockMs / 2) {
            if (this.offsets.length > 0 && offset > this.offset + standstillMs) {
                // The tones before the standstill are long over: none holds the next one back.
                this.offsets = [];
                this.spans = [];
                this.lastWhen = -Infinity;
            } else if (this.offsets.length > 0) {
                this.spans.push(this.burstOffset - this.lastOffset);
                if (this.spans.length > burstsKept) this.spans.shift();
            }
            this.offsets.push(offset);
            if (this.offsets.length > burstsKept) this.offsets.shift();
            this.offset = median(this.offsets);
            this.burstOffset = offset;
        }
        this.lastNow = now;
        this.lastOffset = offset;
    }

    // The frame at which a tone posted at `when` starts: a lead after it in the stream, not
    // before this block, not sooner after the tone posted before it than it came after it
    // (up to keptApartMs).
    place(when, frame, blockMs) {
        const span = this.spans.length > 0 ? median(this.spans) : this.burstOffset - this.lastOffset;
        const leadMs = span + blockMs + marginMs;
        const at = Math.round(((when + leadMs - this.offset) / 1000) * sampleRate);
        const latest = frame + Math.round((leadMs / 1000) * sampleRate);
        const apartMs = this.lastWhen === -Infinity ? 0 : Math.min(Math.max(when - this.lastWhen, 0), this.keptApartMs);
        const apart = Math.round((apartMs / 1000) * sampleRate);
        const placed = Math.max(frame, Math.min(at, latest), this.lastFrame + apart);
        this.lastWhen = when;
        this.lastFrame = placed;
        return placed;
    }

    process(inputs, outputs) {
        const channel = outputs[0][0];
        const frames = channel.length;
        const blockMs = (frames / sampleRate) * 1000;
        this.clock(currentFrame, blockMs);
        // A block's output starts as silence.
        if (this.silent) return true;
        for (const [frequency, ticks, when] of this.incoming) {
            this.waiting.push([frequency, ticks, this.place(when, currentFrame, blockMs)]);
        }
        this.incoming.length = 0;
        // The block in stretches, each new tone pushed where it starts.
        let done = 0;
        while (done < frames) {
            let end = frames;
            while (this.waiting.length > 0 && this.waiting[0][2] - currentFrame <= done) {
                const [frequency, ticks] = this.waiting.shift();
                this.synth.tonesPush(frequency, ticks);
            }
            if (this.waiting.length > 0) end = Math.min(frames, this.waiting[0][2] - currentFrame);
            if (this.synth.tonesPending() > 0) {
                const at = this.synth.tonesRender(end - done);
                channel.set(new Float32Array(this.synth.memory.buffer, at, end - done), done);
            }
            done = end;
        }
        if (this.synth.tonesPending() === 0 && this.waiting.length === 0) {
            this.silent = true;
            if (this.reported !== this.received) {
                this.reported = this.received;
                this.port.postMessage(this.received);
            }
        }
        return true;
    }
}

registerProcessor('triovang-tones', TonesProcessor);
