// A whole game in the page: 170 stars, the blinking game-over prompt, the
// name typed with an é, the table saved in the browser's storage and still
// there after a reload.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
    assertNoErrors, keepScreenshot, launchBrowser, lowTable, menuShown, nameFieldOpen, openGame, playFullGame,
    pressCharacter, serveSite, showsText, toMenu, waitAwaiting, waitForScreen,
} from './support.mjs';

const name = 'Jé Ster';

test('a full game, the name with é in the table, kept over a reload', { timeout: 300000 }, async () => {
    const site = await serveSite({ '/TRIOVANG.HS': lowTable });
    const browser = await launchBrowser();
    try {
        const { page, errors } = await openGame(browser.context, site.url);
        await toMenu(page);
        const over = await playFullGame(page);
        const prompt = over.rows.findIndex((row) => row.includes('Druk op een toets'));
        const column = over.rows[prompt].indexOf('Druk');
        assert.equal(over.blink[prompt][column], true, 'the prompt blinks');
        const shots = [];
        // Screenshots spread over more than a blink, so that both of its phases can show.
        for (let i = 0; i < 4; ++i) {
            shots.push(await page.screenshot());
            await page.waitForTimeout(150);
        }
        assert.ok(shots.some((shot) => !shot.equals(shots[0])), 'the blinking shows in the screenshots');
        // A screen reader hears the count, the score and the prompt over the field, not its stars.
        await page.waitForFunction(() => document.getElementById('reader').textContent.includes('Druk op een toets'));
        const heard = await page.locator('#reader').ariaSnapshot();
        assert.match(heard, /Sterren : +170/);
        assert.match(heard, /Score : +\d+/);
        assert.ok(!heard.includes('*') && !heard.includes('TRIOVANG'), `only the numbers and the prompt:\n${heard}`);
        await keepScreenshot(page, 'game-over');

        await page.keyboard.press('Enter');
        await waitForScreen(page, showsText('HOOGSTE SCORES'), 'the score entry');
        await waitAwaiting(page, nameFieldOpen, 'the name field');
        for (const key of name) {
            if (key === 'é') await pressCharacter(page, key);
            else await page.keyboard.press(key === ' ' ? 'Space' : key);
        }
        await waitForScreen(page, showsText(name), 'the typed name', 3000);
        await keepScreenshot(page, 'score-entry');
        await page.keyboard.press('Enter');
        await waitForScreen(page, (s) => showsText(name)(s) && showsText('Druk op een toets')(s),
                            'the table with the new name');
        await keepScreenshot(page, 'score-table-after-game');

        await page.reload();
        await toMenu(page);
        await page.keyboard.press('3');
        const table = await waitForScreen(page, showsText('HOOGSTE SCORES'), 'the table after a reload');
        assert.ok(table.rows.join('\n').includes(name), 'the name survived the reload');
        assert.ok(!table.rows.join('\n').includes('Beginneling'), 'the sixth place gave way');
        await page.keyboard.press('a');
        await waitForScreen(page, menuShown, 'the menu');
        assertNoErrors(errors);
    } finally {
        await browser.close();
        await site.close();
    }
});
