// The tone synthesiser module that the page's audio worklet runs, called as the
// worklet calls it: a block of any size the worklet asks for gives samples
// within the module's memory, never a fault.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { it } from 'node:test';

async function synthesiser() {
    const site = process.env.TRIOVANG_SITE;
    assert.ok(site, 'TRIOVANG_SITE names the built site');
    const bytes = await readFile(join(site, 'triovang-tones.wasm'));
    const imports = { wasi_snapshot_preview1: { proc_exit: (code) => { throw new Error(`exit ${code}`); } } };
    const { instance } = await WebAssembly.instantiate(bytes, imports);
    instance.exports._initialize?.();
    return instance.exports;
}

it('renders blocks of any asked size, a negative or an oversized one included', async () => {
    const synth = await synthesiser();
    synth.tonesStart(48000);
    synth.tonesPush(440, 18.2);
    for (const frames of [128, 0, -1, -128, -2147483648, 4096, 2147483647, 128]) {
        const at = synth.tonesRender(frames);
        const kept = Math.min(Math.max(frames, 0), 1024);
        assert.ok(at > 0 && at + 4 * kept <= synth.memory.buffer.byteLength, `a block of ${frames} within memory`);
    }
    const block = new Float32Array(synth.memory.buffer, synth.tonesRender(128), 128);
    assert.ok(block.some((sample) => sample !== 0), 'the tone still sounds after the odd sizes');
});
