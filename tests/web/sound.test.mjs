// The page's sound as it reaches the audio output: the refusal beep of 200 Hz
// for one clock tick and the capture tune of five tones of two ticks each,
// back to back, measured from the samples the page sends to its speakers; and
// when the page's audio context rests: seconds after the player's last key, or,
// for a tune that came with no key in those seconds, once the tune has been heard.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
    assertNoErrors, gameShown, launchBrowser, openGame, playToCapture, serveSite, toMenu,
    waitForScreen,
} from './support.mjs';

const secondsPerTick = 0.05492549321979919;

// Runs in the page before its scripts: whatever is connected to the speakers is
// also recorded. The recorder takes whole buffers of 4096 samples, so it keeps the
// context running (a suspend would keep back the buffer that holds a tune's end, the
// tune heard or not); the rests of the page's sound have tests of their own below.
function recordOutput() {
    AudioContext.prototype.suspend = () => Promise.resolve();
    const connect = AudioNode.prototype.connect;
    window.recordedSound = { rate: 0, blocks: [] };
    AudioNode.prototype.connect = function (target, ...rest) {
        if (target instanceof AudioDestinationNode) {
            const tap = this.context.createScriptProcessor(4096, 1, 1);
            window.recordedSound.rate = this.context.sampleRate;
            tap.onaudioprocess = (event) => {
                window.recordedSound.blocks.push(Array.from(event.inputBuffer.getChannelData(0)));
            };
            connect.call(this, tap);
            connect.call(tap, target);
        }
        return connect.call(this, target, ...rest);
    };
}

async function recording(page) {
    const { rate, blocks } = await page.evaluate(() => window.recordedSound);
    return { rate, samples: blocks.flat() };
}

// Runs of sound between silences, with the sign changes of the square wave in each.
function stretches(samples) {
    const found = [];
    let current = null;
    samples.forEach((sample, i) => {
        if (sample === 0) {
            current = null;
            return;
        }
        if (!current) found.push((current = { begin: i, end: i, changes: [] }));
        else if ((sample > 0) !== (samples[i - 1] > 0)) current.changes.push(i);
        current.end = i + 1;
    });
    return found;
}

// The tones of a stretch: runs of half cycles of one length; the half cycle where
// one tone turns into the next has a length of its own and is left out.
function tones(stretch, rate) {
    const runs = [];
    for (let i = 1; i < stretch.changes.length; ++i) {
        const half = stretch.changes[i] - stretch.changes[i - 1];
        const run = runs.at(-1);
        if (run && Math.abs(half - run.halves.at(-1)) <= 2) run.halves.push(half);
        else runs.push({ halves: [half] });
    }
    return runs
        .filter((run) => run.halves.length >= 3)
        .map((run) => (run.halves.length / 2) * (rate / run.halves.reduce((a, b) => a + b, 0)));
}

async function waitForStretches(page, count, what) {
    const deadline = Date.now() + 5000;
    while (Date.now() < deadline) {
        const { rate, samples } = await recording(page);
        const found = stretches(samples);
        if (found.length >= count && samples.length - found.at(-1).end > rate / 10) {
            return { rate, found };
        }
        await page.waitForTimeout(100);
    }
    assert.fail(`${what}: not heard`);
}

test('the refusal beep and the capture tune, from the same synthesiser as the desktop', async () => {
    const site = await serveSite();
    const browser = await launchBrowser();
    try {
        const { page, errors } = await openGame(browser.context, site.url, { initScript: recordOutput });
        await toMenu(page);
        await page.keyboard.press('x');
        const beep = await waitForStretches(page, 1, 'the refusal beep');
        assert.equal(beep.found.length, 1, 'one beep');
        const [stretch] = beep.found;
        const length = (stretch.end - stretch.begin) / beep.rate;
        assert.ok(Math.abs(length - secondsPerTick) < 0.001, `the beep lasts one tick, not ${length} s`);
        const frequency = (stretch.changes.length - 1) / 2 / ((stretch.changes.at(-1) - stretch.changes[0]) / beep.rate);
        assert.ok(Math.abs(frequency - 200) < 2, `the beep at 200 Hz, not ${frequency}`);

        await page.keyboard.press('1');
        await waitForScreen(page, gameShown, 'the game screen');
        await playToCapture(page);
        const tune = await waitForStretches(page, 2, 'the capture tune');
        const played = tune.found[1];
        const tuneLength = (played.end - played.begin) / tune.rate;
        assert.ok(Math.abs(tuneLength - 10 * secondsPerTick) < 0.001, `the tune lasts 10 ticks, not ${tuneLength} s`);
        const heard = tones(played, tune.rate);
        assert.equal(heard.length, 5, `five tones without a gap, heard ${heard}`);
        [500, 800, 500, 800, 500].forEach((want, i) => {
            assert.ok(Math.abs(heard[i] - want) < want * 0.02, `tone ${i + 1} at ${want} Hz, not ${heard[i]}`);
        });
        assertNoErrors(errors);
    } finally {
        await browser.close();
        await site.close();
    }
});

// Runs in the page before its scripts, beside recordOutput: the sound's worklet is loaded
// only when the test says so (window.startSound()), and the tones handed to it counted.
function soundStartsOnCue() {
    let release;
    const cue = new Promise((done) => { release = done; });
    window.startSound = () => release();
    const { addModule } = AudioWorklet.prototype;
    AudioWorklet.prototype.addModule = function (...args) {
        return cue.then(() => addModule.apply(this, args));
    };
    window.tonesPosted = 0;
    const post = MessagePort.prototype.postMessage;
    MessagePort.prototype.postMessage = function (data, ...rest) {
        if (Array.isArray(data) && data.length === 3) window.tonesPosted += 1;
        return post.call(this, data, ...rest);
    };
}

test('two beeps 150 ms apart, the sound starting between them, are two beeps', async () => {
    const site = await serveSite();
    const browser = await launchBrowser();
    try {
        const page = await browser.context.newPage();
        const errors = [];
        page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
        await page.addInitScript(recordOutput);
        await page.addInitScript(soundStartsOnCue);
        await page.goto(site.url);
        await toMenu(page);
        await page.keyboard.press('1');
        await waitForScreen(page, gameShown, 'the game screen');
        // The box starts in the top left corner: left and up run into the wall and beep.
        // The first beep waits for the sound; it starts, hands the beep on late, and the
        // second key comes at once, 150 ms after the first.
        await page.keyboard.press('ArrowLeft');
        const firstAt = Date.now();
        await page.evaluate(() => new Promise((done) => setTimeout(done, 120)));
        await page.evaluate(() => window.startSound());
        await page.waitForFunction(() => window.tonesPosted >= 1, null, { polling: 'raf' });
        await page.waitForTimeout(Math.max(0, firstAt + 150 - Date.now()));
        await page.keyboard.press('ArrowUp');
        const { rate, found } = await waitForStretches(page, 2, 'two beeps');
        assert.equal(found.length, 2, 'two beeps, not one run of two');
        for (const stretch of found) {
            const length = (stretch.end - stretch.begin) / rate;
            assert.ok(Math.abs(length - secondsPerTick) < 0.001, `each beep lasts one tick, not ${length} s`);
        }
        const apart = ((found[1].begin - found[0].begin) / rate) * 1000;
        assert.ok(apart >= 100, `the beeps start ${apart.toFixed(0)} ms apart`);
        assertNoErrors(errors);
    } finally {
        await browser.close();
        await site.close();
    }
});

// Runs in the page before its scripts: speakers that take 0.3 s to play what they are
// given (wireless headphones), a context that takes 0.2 s to resume, and a log of when
// tones are posted to the worklet and when the context really resumes and suspends.
function slowSpeakers() {
    Object.defineProperty(AudioContext.prototype, 'outputLatency', { get: () => 0.3 });
    window.soundLog = [];
    const log = (what, extra) => window.soundLog.push({ what, at: performance.now(), ...extra });
    const { resume, suspend } = AudioContext.prototype;
    AudioContext.prototype.resume = function () {
        return new Promise((done) => setTimeout(done, 200))
            .then(() => resume.call(this))
            .then(() => log('resumed'));
    };
    AudioContext.prototype.suspend = function () {
        log('suspend');
        return suspend.call(this);
    };
    const post = MessagePort.prototype.postMessage;
    MessagePort.prototype.postMessage = function (data, ...rest) {
        if (Array.isArray(data) && data.length === 3) log('tone', { ticks: data[1] });
        return post.call(this, data, ...rest);
    };
}

test('the audio context rests only after seconds without a key, once the beep has reached slow speakers', async () => {
    const site = await serveSite();
    const browser = await launchBrowser();
    try {
        const { page, errors } = await openGame(browser.context, site.url, { initScript: slowSpeakers });
        await toMenu(page);
        const suspends = () => page.evaluate(() => window.soundLog.filter((e) => e.what === 'suspend').length);
        const restAfter = async (count, what) => {
            const deadline = Date.now() + 15000;
            while ((await suspends()) <= count && Date.now() < deadline) await page.waitForTimeout(50);
            assert.ok((await suspends()) > count, what);
        };
        await restAfter(0, 'the context rests in the menu');
        const before = await page.evaluate(() => window.soundLog.length);

        const keyAt = await page.evaluate(() => {
            window.addEventListener('keydown', () => { window.keyAt = performance.now(); }, { once: true, capture: true });
        }).then(() => page.keyboard.press('x')).then(() => page.evaluate(() => window.keyAt));
        await restAfter(1, 'the context rests after the beep');
        const events = (await page.evaluate(() => window.soundLog)).slice(before);
        const tone = events.find((e) => e.what === 'tone');
        const resumed = events.find((e) => e.what === 'resumed');
        const rest = events.find((e) => e.what === 'suspend' && resumed && e.at > resumed.at);
        assert.ok(tone && resumed && rest, `a beep, a resume and a rest after it: ${JSON.stringify(events)}`);
        assert.ok(tone.at >= resumed.at, 'the beep goes to the worklet once the context runs');
        const heardBy = resumed.at + tone.ticks * secondsPerTick * 1000 + 300;
        assert.ok(rest.at >= heardBy,
            `the context rested ${(heardBy - rest.at).toFixed(0)} ms before the beep was heard`);
        assert.ok(rest.at - keyAt >= 5000, `the context ran ${(rest.at - keyAt).toFixed(0)} ms after the key, not five seconds`);
        assertNoErrors(errors);
    } finally {
        await browser.close();
        await site.close();
    }
});

test('a capture\'s tune with no key for five seconds: the audio context rests once the tune has reached slow speakers', { timeout: 180000 }, async () => {
    const site = await serveSite();
    const browser = await launchBrowser();
    try {
        const { page, errors } = await openGame(browser.context, site.url, { initScript: slowSpeakers });
        await toMenu(page);
        await page.evaluate(() => {
            window.addEventListener('keydown', () => { window.keyAt = performance.now(); }, { capture: true });
        });
        await page.keyboard.press('1');
        await waitForScreen(page, gameShown, 'the game screen');
        // The game left alone: stars fall into the box until three are in it and the capture's
        // tune of five tones sounds. Its first tone at least five seconds after the last key.
        const tune = await page.waitForFunction(() => {
            const tones = window.soundLog.filter((e) => e.what === 'tone');
            const first = tones.findIndex((e, i) => e.at >= window.keyAt + 5000 && (i === 0 || e.at - tones[i - 1].at > 1000));
            return first >= 0 && tones.length >= first + 5 && tones.slice(first, first + 5);
        }, null, { timeout: 150000, polling: 100 }).then((handle) => handle.jsonValue());
        assert.ok(tune.every((tone) => tone.ticks === 2), `the tune's five tones of two ticks: ${JSON.stringify(tune)}`);
        const rest = await page.waitForFunction((after) => window.soundLog.find(
            (e) => e.what === 'suspend' && e.at > after), tune[4].at, { timeout: 15000, polling: 50 })
            .then((handle) => handle.jsonValue());
        // The last tone handed on as far after the first as it came; heard 10 ticks after the
        // first began and the speakers' 0.3 s later.
        const heardBy = tune[0].at + 10 * secondsPerTick * 1000 + 300;
        assert.ok(rest.at >= heardBy, `the context rested ${(heardBy - rest.at).toFixed(0)} ms before the tune was heard`);
        assert.ok(rest.at < heardBy + 2500,
                  `the context ran ${(rest.at - heardBy).toFixed(0)} ms after the tune was heard, as if a key had come`);
        assertNoErrors(errors);
    } finally {
        await browser.close();
        await site.close();
    }
});
