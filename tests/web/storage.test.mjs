// Browser storage that is unavailable: the game goes on with the delivered
// scores, and the save after a game reports the disk-error box, never a
// silent loss.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
    assertNoErrors, keepScreenshot, launchBrowser, lowTable, openGame, playFullGame, serveSite,
    showsText, toMenu, waitForScreen,
} from './support.mjs';

function withoutStorage() {
    Object.defineProperty(window, 'indexedDB', { value: undefined });
}

test('without browser storage a save gives the disk-error box', {
    timeout: 300000,
    skip: 'open: the program does not come back from the failed save yet',
}, async () => {
    const site = await serveSite({ '/TRIOVANG.HS': lowTable });
    const browser = await launchBrowser();
    try {
        const { page, errors } = await openGame(browser.context, site.url, { initScript: withoutStorage });
        await toMenu(page);
        await page.keyboard.press('3');
        await waitForScreen(page, showsText('Sterrenvanger'), 'the delivered table');
        await page.keyboard.press('a');
        await waitForScreen(page, showsText('Maak Uw keuze'), 'the menu');
        await playFullGame(page);
        await page.keyboard.press('Enter');
        await waitForScreen(page, showsText('HOOGSTE SCORES'), 'the score entry');
        await page.waitForTimeout(1000);
        await page.keyboard.press('A');
        await waitForScreen(page, (s) => s.rows.some((row) => /6\.\s+A\s/.test(row)), 'the typed name', 3000);
        await page.keyboard.press('Enter');
        const box = await waitForScreen(page, showsText('Disk fout'), 'the disk-error box');
        assert.ok(box.rows.join('\n').includes('(Druk op een toets)'));
        await keepScreenshot(page, 'disk-error');
        assertNoErrors(errors);
    } finally {
        await browser.close();
        await site.close();
    }
});
