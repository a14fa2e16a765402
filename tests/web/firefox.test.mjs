// The page's beeps as the audio worklet renders them, in Firefox (Debian's ESR,
// through its own WebDriver BiDi, on a private PulseAudio) and in Chromium alike:
// the game starts and plays, every refused key is one beep of one tick, and beeps
// asked for apart stay apart, also while the sound is still starting or waking.
// Keys at a player's irregular gaps each sound their beep at the same delay after
// the key, within 10 ms, though the browser renders its audio in bursts (Firefox 20
// ms at once): the beeps are dated by their place in the audio stream.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { firefoxInstalled, launchFirefox } from '../../scripts/web/firefox.mjs';
import { keyToBeep, keysInCapture, lastKeyAnswered, recordTones } from '../../scripts/web/tone-recorder.mjs';
import { launchBrowser, siteFolder } from './support.mjs';
import { createSiteServer } from '../../scripts/web/site-server.mjs';

const secondsPerTick = 0.05492549321979919;

async function until(page, fn, arg, what, timeout = 15000) {
    const deadline = Date.now() + timeout;
    for (;;) {
        const value = await page.evaluate(fn, arg);
        if (value) return value;
        assert.ok(Date.now() < deadline, `${what}: not seen within ${timeout} ms`);
        await new Promise((done) => setTimeout(done, 25));
    }
}

const screenHas = (text) => window.triovang?.screen().rows.join('\n').includes(text);
const beepsHeard = (n) => window.toneRecord.beeps.length >= n && window.toneRecord.beeps;
// Gaps between keys as a player leaves them, no two alike, and no two beeps' delays after
// their keys further apart than this.
const irregularGapsMs = [233, 611, 167, 947, 383, 1271, 151, 523, 809, 293, 1061, 437];
const spreadMs = 10;

// page: { goto(url), evaluate(fn, arg), press(key) }; progress.step names what is under way.
async function beepsApart(page, url, progress = {}) {
    progress.step = 'opening the page';
    await page.goto(url);
    progress.step = 'waiting for the title';
    await until(page, screenHas, '[Esc] = Einde', 'the title');
    await page.press('Space');
    progress.step = 'waiting for the menu';
    await until(page, screenHas, 'Maak Uw keuze', 'the menu');
    await page.press('1');
    progress.step = 'waiting for the game';
    await until(page, screenHas, 'Sterren :', 'the game');
    // The box starts in the top left corner: left and up run into the wall and beep.
    // The second key follows the first by a player's quick double press, while the
    // sound may still be starting.
    await page.press('ArrowLeft');
    await page.evaluate(() => new Promise((done) => setTimeout(done, 150)));
    await page.press('ArrowUp');
    // A browser's sound may take seconds to start on a machine busy with other work.
    progress.step = 'waiting for two beeps';
    const beeps = await until(page, beepsHeard, 2, 'two beeps', 30000);
    await page.press('ArrowLeft');
    progress.step = 'waiting for the third beep';
    const all = await until(page, beepsHeard, 3, 'the third beep', 30000);
    progress.step = 'checking the beeps';
    const ticks = all.map((beep) => beep.frames / beep.rate / secondsPerTick);
    for (const [i, length] of ticks.entries()) {
        assert.ok(Math.abs(length - 1) < 0.05, `beep ${i + 1} lasts one tick, not ${length.toFixed(2)}`);
    }
    assert.ok(beeps[1].at - beeps[0].at >= 100, `the beeps came ${beeps[1].at - beeps[0].at} ms apart`);
    assert.ok(await page.evaluate(screenHas, 'Sterren :'), 'the game goes on');

    // The sound runs now: keys at irregular gaps, each waited for until its beep has come.
    progress.step = 'pressing keys at irregular gaps';
    await page.evaluate(() => { window.toneRecord.keys.length = 0; });
    for (const gap of irregularGapsMs) {
        await page.evaluate((ms) => new Promise((done) => setTimeout(done, ms)), gap);
        await page.press('ArrowLeft');
        await until(page, lastKeyAnswered, secondsPerTick, 'the beep of a key', 30000).catch(async (error) => {
            // What was heard around the key, and the screen, for whoever meets this.
            const seen = await page.evaluate(() => ({
                keys: window.toneRecord.keys.slice(-3), beeps: window.toneRecord.beeps.slice(-4),
                screen: window.triovang.screen().rows,
            }));
            error.message += `; the last keys and sounds: ${JSON.stringify(seen)}`;
            throw error;
        });
    }
    progress.step = 'checking the beeps\' delays';
    const record = await page.evaluate(() => window.toneRecord);
    // A key while the game waited after a capture (stars fall into the box left alone) is
    // answered when the wait is over: the game's time, not the sound's.
    const inCapture = keysInCapture(record, secondsPerTick);
    const delays = keyToBeep(record).filter((delay, i) => !inCapture[i]);
    assert.ok(delays.length >= irregularGapsMs.length - 2 && delays.every((d) => d !== null),
              `a beep for each key: ${delays}`);
    const spread = Math.max(...delays) - Math.min(...delays);
    assert.ok(spread <= spreadMs, `the beeps started ${delays} ms after their keys, ${spread} ms apart; ` +
              `the keys and sounds: ${JSON.stringify({ keys: record.keys, beeps: record.beeps })}`);
}

describe('beeps in Chromium', () => {
    test('each refused key one beep of one tick, two keys apart two beeps apart, each at the same delay after its key', async () => {
        const browser = await launchBrowser();
        const site = await createSiteServer(siteFolder);
        try {
            const page = await browser.context.newPage();
            await page.addInitScript(recordTones);
            await beepsApart({
                goto: (url) => page.goto(url),
                evaluate: (fn, arg) => page.evaluate(fn, arg),
                press: (key) => page.keyboard.press(key),
            }, site.url);
        } finally {
            await browser.close();
            await site.close();
        }
    });
});

// A browser that stops answering its driver: the step under way when it did.
class BrowserStuck extends Error {}

async function within(seconds, progress, body) {
    let timer;
    const late = new Promise((done, failed) => {
        timer = setTimeout(() => failed(new BrowserStuck(`still ${progress.step} after ${seconds} s`)),
                           seconds * 1000);
    });
    try {
        return await Promise.race([body(), late]);
    } finally {
        clearTimeout(timer);
    }
}

describe('Firefox', { skip: !firefoxInstalled() && 'firefox-esr is not installed' }, () => {
    test('the page starts; each refused key one beep of one tick, two keys apart two beeps apart, each at the same delay after its key', { timeout: 420000 }, async (t) => {
        // Headless Firefox on a busy machine has been seen to stop answering its driver for
        // good in the middle of this test (a call into the page never came back). Such a
        // browser is named in the test's output and a fresh one tried once; a wrong beep,
        // or a second browser stuck, fails.
        for (let attempt = 1; ; ++attempt) {
            // Its start waits at most a minute for each of the sound server and the browser.
            const firefox = await launchFirefox({ preload: recordTones });
            const site = await createSiteServer(siteFolder);
            const progress = {};
            try {
                await within(120, progress, async () => {
                    await beepsApart(firefox.page, site.url, progress);
                    const errors = await firefox.page.evaluate(() => document.documentElement.dataset.unfit ?? null);
                    assert.equal(errors, null, 'the page said it could not start');
                });
                return;
            } catch (error) {
                if (!(error instanceof BrowserStuck) || attempt === 2) throw error;
                t.diagnostic(`Firefox stopped answering (${error.message}); a fresh browser is tried`);
            } finally {
                await firefox.close();
                await site.close();
            }
        }
    });
});
