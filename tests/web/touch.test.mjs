// The page on a phone's touch screen (device scale 3), without a keyboard: the
// on-screen keys beside or under the screen, never over it; a whole round by
// touch, the name typed through the device's keyboard and kept over a reload;
// a held arrow that repeats; a swipe that leaves the page where it is.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
    assertNoErrors, gameShown, keepScreenshot, launchBrowser, lowTable, menuShown, nameFieldOpen, openGame,
    pageUnderTest, phoneSideways, phoneUpright, playFullGame, playToCapture, readGame, screen, serveSite,
    sharedBrowser, showsText, titleShown, waitAwaiting, waitForScreen,
} from './support.mjs';

const keyNames = ['Omhoog', 'Omlaag', 'Links', 'Rechts', 'Esc', 'Spatie', '1', '2', '3', '9', 'Enter'];
const arrowNames = { up: 'Omhoog', down: 'Omlaag', left: 'Links', right: 'Rechts' };
const name = 'Anna ë';

const button = (page, label) => page.getByRole('button', { name: label, exact: true });

// A tap on the screen's row (1-based), in the middle of the line's text.
async function tapRow(page, row, column = 35) {
    const box = await page.locator('canvas').boundingBox();
    await page.touchscreen.tap(box.x + ((column - 0.5) / 80) * box.width, box.y + ((row - 0.5) / 25) * box.height);
}

// A finger held on an element for a while, with real touch events.
async function hold(page, locator, ms) {
    const box = await locator.boundingBox();
    const point = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    const input = await page.context().newCDPSession(page);
    await input.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
    await page.waitForTimeout(ms);
    await input.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await input.detach();
}

const overlaps = (a, b) =>
    a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

// Phones and tablets as players hold them: the screen as large as the window lets
// it be, upright at the top and at least 90 % of the window's width; every key in the
// window, off the screen, at least 44 px on a phone and 64 px on a tablet, upright in
// the window's lower half. Each size leaves a screenshot and reports the screen's share.
const tablet = { deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const layouts = [
    { name: 'phone upright', device: phoneUpright, upright: true, least: 44 },
    { name: 'phone sideways', device: phoneSideways, upright: false, least: 44 },
    { name: 'tablet upright', device: { ...tablet, viewport: { width: 820, height: 1180 } }, upright: true, least: 64 },
    { name: 'tablet sideways', device: { ...tablet, viewport: { width: 1180, height: 820 } }, upright: false, least: 64 },
];
for (const layout of layouts) {
    const { width, height } = layout.device.viewport;
    test(`${layout.name} (${width} x ${height}): the screen large, the keys in reach and never over it`, async (t) => {
        const browser = await launchBrowser(layout.device);
        const site = await serveSite();
        try {
            const { page, errors } = await openGame(browser.context, site.url);
            await waitForScreen(page, titleShown, 'the title screen');
            const screenBox = await page.locator('canvas').boundingBox();
            const scale = layout.device.deviceScaleFactor;
            assert.ok(screenBox.width * scale >= 80 * 6, 'cells of at least 6 device pixels');
            assert.ok(screenBox.x >= 0 && screenBox.y >= 0);
            assert.ok(screenBox.x + screenBox.width <= width && screenBox.y + screenBox.height <= height);
            if (layout.upright) {
                assert.ok(screenBox.width >= 0.9 * width, `the screen is ${screenBox.width} px of ${width}`);
            }
            for (const label of keyNames) {
                const box = await button(page, label).boundingBox();
                assert.ok(box, `${label} is shown`);
                assert.ok(box.width >= layout.least && box.height >= layout.least,
                          `${label} is ${box.width} x ${box.height}, at least ${layout.least}`);
                assert.ok(!overlaps(box, screenBox), `${label} lies off the screen`);
                assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= width && box.y + box.height <= height,
                          `${label} lies in the window`);
                if (layout.upright) assert.ok(box.y >= height / 2, `${label} in the lower half (at ${box.y})`);
                else assert.ok(box.x + box.width <= screenBox.x || box.x >= screenBox.x + screenBox.width,
                               `${label} beside the screen`);
            }
            const share = (screenBox.width * screenBox.height) / (width * height);
            t.diagnostic(`${layout.name}: the screen ${Math.round(screenBox.width)} x ${Math.round(screenBox.height)}` +
                         ` px, ${(100 * share).toFixed(1)} % of the window, ` +
                         `${(100 * screenBox.width / width).toFixed(1)} % of its width`);
            await keepScreenshot(page, `layout-${layout.name.replace(' ', '-')}-${width}x${height}`);
            assertNoErrors(errors);
            await page.close();
        } finally {
            await browser.close();
            await site.close();
        }
    });
}

for (const [held, device] of [['upright', phoneUpright], ['sideways', phoneSideways]]) {
    describe(`a phone held ${held}`, () => {
        const shared = sharedBrowser(device);

        test('a tap on a key is one key; a held arrow repeats; a swipe stays on the page', async () => {
            const { page, errors } = await openGame(shared.browser.context, shared.site.url);
            await waitForScreen(page, titleShown, 'the title screen');
            await button(page, 'Spatie').tap();
            await waitForScreen(page, menuShown, 'the menu');
            await button(page, '1').tap();
            const start = readGame(await waitForScreen(page, gameShown, 'the game screen'));
            assert.deepEqual(start.box, [1, 1]);
            await button(page, 'Rechts').tap();
            await waitForScreen(page, (s) => `${readGame(s).box}` === '1,2', 'one step right', 2000);
            // Time for a second step, had the tap repeated, to show.
            await page.waitForTimeout(300);
            assert.deepEqual(readGame(await screen(page)).box, [1, 2], 'a tap is exactly one step');
            await hold(page, button(page, 'Omlaag'), 1200);
            await waitForScreen(page, (s) => readGame(s).box?.[0] >= 5,
                                'a held arrow that repeats: the box down to row 5 at least');
            const url = page.url();
            const box = await page.locator('canvas').boundingBox();
            const input = await page.context().newCDPSession(page);
            for (const [from, to] of [[0.1, 0.9], [0.9, 0.1]]) {
                await input.send('Input.synthesizeScrollGesture', {
                    x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2),
                    xDistance: Math.round((to - from) * box.width), yDistance: 0, gestureSourceType: 'touch',
                });
            }
            await input.send('Input.synthesizeScrollGesture', {
                x: Math.round(box.x + box.width / 2), y: Math.round(box.y + 10), yDistance: 300,
                gestureSourceType: 'touch',
            });
            await input.detach();
            // Time for a navigation or a scroll the swipes might have started to show.
            await page.waitForTimeout(500);
            assert.equal(page.url(), url, 'the swipes left the page where it was');
            assert.ok(gameShown(await screen(page)), 'the game goes on');
            assert.deepEqual(await page.evaluate(() => [window.scrollX, window.scrollY, visualViewport.scale]), [0, 0, 1]);
            assertNoErrors(errors);
            await page.close();
        });
    });
}

test('a whole round by touch alone, the name typed with the device keyboard', { timeout: 360000 }, async () => {
    const site = await serveSite({ '/TRIOVANG.HS': lowTable });
    const browser = await launchBrowser(phoneUpright);
    try {
        const { page, errors } = await openGame(browser.context, site.url);
        await waitForScreen(page, titleShown, 'the title screen');
        await tapRow(page, 24);
        await waitForScreen(page, menuShown, 'the menu after a tap on the title');
        await tapRow(page, 12);
        await tapRow(page, 14);
        await waitForScreen(page, gameShown, 'the game after a tap on its menu line');
        const captured = await playToCapture(page, 30000, (way) => button(page, arrowNames[way]).tap());
        assert.equal(captured.score, 2, 'a capture by the on-screen arrows scores');
        await button(page, 'Esc').tap();
        await button(page, 'Esc').tap();
        await waitForScreen(page, menuShown, 'the menu after Esc twice');
        await tapRow(page, 16);
        await waitForScreen(page, showsText('Sterrenvanger'), 'the score table after a tap on its line');
        await tapRow(page, 12);
        await waitForScreen(page, menuShown, 'the menu after a tap on the table');

        await playFullGame(page, () => tapRow(page, 14));
        await tapRow(page, 12);
        await waitForScreen(page, showsText('HOOGSTE SCORES'), 'the score entry');
        await waitAwaiting(page, nameFieldOpen, 'the name field');
        await page.waitForFunction(() => document.activeElement?.id === 'typing', null, { timeout: 5000 });
        await page.keyboard.insertText('Anna');
        await page.keyboard.insertText(' ');
        await page.keyboard.insertText('ëx');
        await waitForScreen(page, showsText('Anna ëx'), 'the name typed on the device keyboard', 3000);
        await page.evaluate(() => {
            const typing = document.getElementById('typing');
            typing.value = typing.value.slice(0, -1);
            typing.dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward' }));
        });
        await waitForScreen(page, (s) => showsText(name)(s) && !showsText('Anna ëx')(s), 'the device Backspace', 3000);
        await keepScreenshot(page, 'phone-score-entry');
        await button(page, 'Enter').tap();
        await waitForScreen(page, (s) => showsText(name)(s) && showsText('Druk op een toets')(s),
                            'the table with the new name');

        await page.reload();
        await waitForScreen(page, titleShown, 'the title after the reload');
        await button(page, 'Spatie').tap();
        await waitForScreen(page, menuShown, 'the menu');
        await button(page, '3').tap();
        const table = await waitForScreen(page, showsText('HOOGSTE SCORES'), 'the table after a reload');
        assert.ok(table.rows.join('\n').includes(name), 'the name survived the reload');
        assertNoErrors(errors);
    } finally {
        await browser.close();
        await site.close();
    }
});

// Fingers on the glass at once, each on an element, with real touch events.
async function touchAtOnce(page, locators) {
    const points = [];
    for (const locator of locators) {
        const box = await locator.boundingBox();
        points.push({ x: box.x + box.width / 2, y: box.y + box.height / 2 });
    }
    const input = await page.context().newCDPSession(page);
    await input.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points });
    await input.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await input.detach();
}

const escapeHint = (page) => page.locator('#escape-again');

describe('no round lost by a stray finger', () => {
    const shared = sharedBrowser(phoneSideways);

    async function gameStarted() {
        const { page, errors } = await openGame(shared.browser.context, shared.site.url, {
            initScript: { content: `(${pageUnderTest})(false, false)` },
        });
        await waitForScreen(page, titleShown, 'the title screen');
        await button(page, 'Spatie').tap();
        await waitForScreen(page, menuShown, 'the menu');
        await button(page, '1').tap();
        await waitForScreen(page, gameShown, 'the game');
        return { page, errors };
    }

    test('in a game one tap on Esc says what a second does and leaves the game running; two end it', async () => {
        const { page, errors } = await gameStarted();
        assert.equal(await escapeHint(page).isVisible(), false);
        await button(page, 'Esc').tap();
        await escapeHint(page).waitFor({ state: 'visible' });
        assert.equal(await escapeHint(page).textContent(), 'Tik nog eens op Esc om het spel te stoppen');
        const hint = await escapeHint(page).boundingBox();
        const esc = await button(page, 'Esc').boundingBox();
        assert.ok(!overlaps(hint, await page.locator('canvas').boundingBox()), 'the hint lies off the screen');
        assert.ok(Math.abs(hint.x - esc.x) < 2 * esc.width && Math.abs(hint.y - esc.y) < 2 * esc.height,
                  'the hint lies beside Esc');
        // Two seconds on, the first tap is forgotten: the game runs on and the next tap is a first one.
        await escapeHint(page).waitFor({ state: 'hidden', timeout: 4000 });
        const { box } = readGame(await screen(page));
        await button(page, 'Rechts').tap();
        await waitForScreen(page, (s) => gameShown(s) && `${readGame(s).box}` === `${box[0]},${box[1] + 1}`,
                            'the game still steered after one Esc', 3000);
        await button(page, 'Esc').tap();
        await escapeHint(page).waitFor({ state: 'visible' });
        assert.ok(gameShown(await screen(page)), 'still in the game');
        await button(page, 'Esc').tap();
        await waitForScreen(page, menuShown, 'the menu after the second tap');
        assert.equal(await escapeHint(page).isVisible(), false, 'the hint goes with the game');
        // Outside a game the on-screen Esc acts at once: on the title it ends the program.
        await page.keyboard.press('1');
        await waitForScreen(page, gameShown, 'a game by the keyboard');
        await page.keyboard.press('Escape');
        await waitForScreen(page, menuShown, 'the menu after the keyboard Esc, at once');
        assertNoErrors(errors);
        await page.close();
    });

    test('a touch of two fingers at once presses nothing, on the keys or the screen', async () => {
        const { page, errors } = await gameStarted();
        const { box } = readGame(await screen(page));
        await touchAtOnce(page, [button(page, 'Esc'), button(page, 'Spatie')]);
        await touchAtOnce(page, [button(page, 'Omlaag'), button(page, 'Links')]);
        // Keys are taken in order: had the touch pressed Omlaag, the box would never stand
        // one step right of where it was.
        await button(page, 'Rechts').tap();
        await waitForScreen(page, (s) => `${readGame(s).box}` === `${box[0]},${box[1] + 1}`,
                            'one step right, and nothing of the two-finger touches', 3000);
        assert.equal(await escapeHint(page).isVisible(), false, 'Esc was not pressed');
        assert.ok(gameShown(await screen(page)), 'the game runs on');
        await button(page, 'Esc').tap();
        await button(page, 'Esc').tap();
        await waitForScreen(page, menuShown, 'the menu');
        const canvas = await page.locator('canvas').boundingBox();
        const rowPoint = (row) => ({ x: canvas.x + canvas.width / 2, y: canvas.y + ((row - 0.5) / 25) * canvas.height });
        const input = await page.context().newCDPSession(page);
        await input.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [rowPoint(14), rowPoint(15)] });
        await input.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        await input.detach();
        await button(page, '3').tap();
        await waitForScreen(page, showsText('HOOGSTE SCORES'), 'the score table, not a game or the instructions');
        assertNoErrors(errors);
        await page.close();
    });

    test('a tap on the menu off its lines does nothing', async () => {
        const { page, errors } = await openGame(shared.browser.context, shared.site.url, {
            initScript: { content: `(${pageUnderTest})(false, false)` },
        });
        await waitForScreen(page, titleShown, 'the title screen');
        await tapRow(page, 5);
        await waitForScreen(page, menuShown, 'the menu after a tap anywhere on the title');
        // A key the menu refuses beeps once; the taps off its lines add no beep.
        await button(page, 'Spatie').tap();
        await page.waitForFunction(() => window.tones.length === 1);
        for (const row of [5, 12, 13, 18, 20, 24]) await tapRow(page, row);
        await tapRow(page, 15);
        await waitForScreen(page, showsText('INSTRUKTIES'), 'the instructions after a tap on line 2');
        assert.deepEqual(await page.evaluate(() => window.tones), [[200, 1]]);
        assertNoErrors(errors);
        await page.close();
    });
});
