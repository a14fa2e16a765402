// A game in the page: the lit box moves with the arrow keys, a capture of
// three stars scores 2, Esc goes back to the menu at once.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
    assertNoErrors, gameShown, keepScreenshot, launchBrowser, menuShown, openGame, playToCapture,
    readGame, screen, serveSite, toMenu, waitForScreen,
} from './support.mjs';

test('a game: the box moves, a capture scores, Esc ends it', async () => {
    const site = await serveSite();
    const browser = await launchBrowser();
    try {
        const { page, errors } = await openGame(browser.context, site.url);
        await toMenu(page);
        await page.keyboard.press('1');
        const start = readGame(await waitForScreen(page, gameShown, 'the game screen'));
        assert.deepEqual(start.box, [1, 1], 'the box starts in the top-left corner');
        await keepScreenshot(page, 'game-start');
        for (const [key, box] of [['ArrowRight', [1, 2]], ['ArrowDown', [2, 2]],
                                  ['ArrowLeft', [2, 1]], ['ArrowUp', [1, 1]], ['ArrowUp', [1, 1]]]) {
            await page.keyboard.press(key);
            await waitForScreen(page, (s) => `${readGame(s).box}` === `${box}`, `the box at ${box} after ${key}`, 2000);
        }
        const captured = await playToCapture(page);
        assert.equal(captured.score, 2, 'a capture scores 2');
        await keepScreenshot(page, 'game-capture');
        const later = readGame(await screen(page));
        assert.ok(later.stars >= 1 && later.stars === later.board.flat().filter(Boolean).length);
        await page.keyboard.press('Escape');
        await waitForScreen(page, menuShown, 'the menu after Esc', 3000);
        assertNoErrors(errors);
    } finally {
        await browser.close();
        await site.close();
    }
});
