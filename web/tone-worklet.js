// The audio worklet of the page's sound: the tone synthesiser's module renders
// each block of samples; the page posts the program's tones as [frequency, ticks].
// Whenever the queue has run empty, the worklet tells the page how many tones it
// had been given by then, so the page knows when the last of them has been rendered.
// While it is empty the blocks stay silent without a call into the synthesiser: the
// page keeps its sound running for a while between tones, at little cost.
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
        this.port.onmessage = ({ data }) => {
            this.received += 1;
            this.silent = false;
            this.synth.tonesPush(data[0], data[1]);
        };
    }

    process(inputs, outputs) {
        // A block's output starts as silence.
        if (this.silent) return true;
        const channel = outputs[0][0];
        const at = this.synth.tonesRender(channel.length);
        channel.set(new Float32Array(this.synth.memory.buffer, at, channel.length));
        if (this.synth.tonesPending() === 0) {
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
