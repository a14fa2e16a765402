// The page's beeps as the audio worklet renders them, in Firefox (Debian's ESR,
// through its own WebDriver BiDi, on a private PulseAudio) and in Chromium alike:
// the game starts and plays, every refused key is one beep of one tick, and beeps
// asked for apart stay apart, also while the sound is still starting or waking.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { firefoxInstalled, launchFirefox } from '../../scripts/web/firefox.mjs';
import { recordTones } from '../../scripts/web/tone-recorder.mjs';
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

// page: { goto(url), evaluate(fn, arg), press(key) }.
async function beepsApart(page, url) {
    await page.goto(url);
    await until(page, screenHas, '[Esc] = Einde', 'the title');
    await page.press('Space');
    await until(page, screenHas, 'Maak Uw keuze', 'the menu');
    await page.press('1');
    await until(page, screenHas, 'Sterren :', 'the game');
    // The box starts in the top left corner: left and up run into the wall and beep.
    // The second key follows the first by a player's quick double press, while the
    // sound may still be starting.
    await page.press('ArrowLeft');
    await page.evaluate(() => new Promise((done) => setTimeout(done, 150)));
    await page.press('ArrowUp');
    const beeps = await until(page, beepsHeard, 2, 'two beeps', 10000);
    await page.press('ArrowLeft');
    const all = await until(page, beepsHeard, 3, 'the third beep', 10000);
    const ticks = all.map((beep) => beep.frames / beep.rate / secondsPerTick);
    for (const [i, length] of ticks.entries()) {
        assert.ok(Math.abs(length - 1) < 0.05, `beep ${i + 1} lasts one tick, not ${length.toFixed(2)}`);
    }
    assert.ok(beeps[1].at - beeps[0].at >= 100, `the beeps came ${beeps[1].at - beeps[0].at} ms apart`);
    assert.ok(await page.evaluate(screenHas, 'Sterren :'), 'the game goes on');
}

describe('beeps in Chromium', () => {
    test('each refused key one beep of one tick, two keys apart two beeps apart', async () => {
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

describe('Firefox', { skip: !firefoxInstalled() && 'firefox-esr is not installed' }, () => {
    test('the page starts; each refused key one beep of one tick, two keys apart two beeps apart', { timeout: 120000 }, async () => {
        const firefox = await launchFirefox({ preload: recordTones });
        const site = await createSiteServer(siteFolder);
        try {
            await beepsApart(firefox.page, site.url);
            const errors = await firefox.page.evaluate(() => document.documentElement.dataset.unfit ?? null);
            assert.equal(errors, null, 'the page said it could not start');
        } finally {
            await firefox.close();
            await site.close();
        }
    });
});
