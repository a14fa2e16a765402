// The page on a phone's touch screen (device scale 3), without a keyboard: the
// on-screen keys beside or under the screen, never over it; a whole round by
// touch, the name typed through the device's keyboard and kept over a reload;
// a held arrow that repeats; a swipe that leaves the page where it is.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
    assertNoErrors, gameShown, keepScreenshot, launchBrowser, lowTable, menuShown, openGame,
    phoneSideways, phoneUpright, playFullGame, playToCapture, readGame, screen, serveSite, sharedBrowser,
    showsText, titleShown, waitForScreen,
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

for (const [held, device] of [['upright', phoneUpright], ['sideways', phoneSideways]]) {
    describe(`a phone held ${held}`, () => {
        const shared = sharedBrowser(device);

        test('the screen legible, the keys beside or under it, at least 44 px, never over it', async () => {
            const { page, errors } = await openGame(shared.browser.context, shared.site.url);
            await waitForScreen(page, titleShown, 'the title screen');
            const screenBox = await page.locator('canvas').boundingBox();
            const { width, height } = device.viewport;
            assert.ok(screenBox.width * device.deviceScaleFactor >= 80 * 6, 'cells of at least 6 device pixels');
            assert.ok(screenBox.x >= 0 && screenBox.y >= 0);
            assert.ok(screenBox.x + screenBox.width <= width && screenBox.y + screenBox.height <= height);
            for (const label of keyNames) {
                const box = await button(page, label).boundingBox();
                assert.ok(box, `${label} is shown`);
                assert.ok(box.width >= 44 && box.height >= 44, `${label} is ${box.width} x ${box.height}`);
                assert.ok(!overlaps(box, screenBox), `${label} lies off the screen`);
                assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= width && box.y + box.height <= height,
                          `${label} lies in the window`);
                if (held === 'upright') assert.ok(box.y >= screenBox.y + screenBox.height, `${label} under the screen`);
                else assert.ok(box.x + box.width <= screenBox.x || box.x >= screenBox.x + screenBox.width,
                               `${label} beside the screen`);
            }
            await keepScreenshot(page, `phone-${held}`);
            assertNoErrors(errors);
            await page.close();
        });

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
            await page.waitForTimeout(300);
            assert.deepEqual(readGame(await screen(page)).box, [1, 2], 'a tap is exactly one step');
            await hold(page, button(page, 'Omlaag'), 1200);
            await page.waitForTimeout(300);
            const [row] = readGame(await screen(page)).box;
            assert.ok(row >= 5, `a held arrow repeats (the box went down to row ${row})`);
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
        await tapRow(page, 14);
        await waitForScreen(page, gameShown, 'the game after a tap on its menu line');
        const captured = await playToCapture(page, 30000, (way) => button(page, arrowNames[way]).tap());
        assert.equal(captured.score, 2, 'a capture by the on-screen arrows scores');
        await button(page, 'Esc').tap();
        await waitForScreen(page, menuShown, 'the menu after Esc');
        await tapRow(page, 16);
        await waitForScreen(page, showsText('Sterrenvanger'), 'the score table after a tap on its line');
        await tapRow(page, 12);
        await waitForScreen(page, menuShown, 'the menu after a tap on the table');

        await playFullGame(page, () => tapRow(page, 14));
        await tapRow(page, 12);
        await waitForScreen(page, showsText('HOOGSTE SCORES'), 'the score entry');
        await page.waitForFunction(() => document.activeElement?.id === 'typing', null, { timeout: 5000 });
        await page.waitForTimeout(500);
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
