// Browser storage that cannot keep the scores: the game goes on with the
// delivered scores, the save after a game reports the disk-error box, never a
// silent loss, and a reload shows the whole old table.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import {
    assertNoErrors, keepScreenshot, launchBrowser, lowTable, menuShown, nameFieldOpen, openGame, playFullGame,
    screenText, serveSite, showsText, toMenu, waitAwaiting, waitForScreen,
} from './support.mjs';

function withoutStorage() {
    Object.defineProperty(window, 'indexedDB', { value: undefined });
}

// The storage takes the delivered file on the first visit; once the test says
// so, every write fails as a browser's storage over its quota does.
function quotaAfterSignal() {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
        if (window.storageFull) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        return put.apply(this, args);
    };
}

const cases = [
    { name: 'without browser storage', initScript: withoutStorage, shot: 'disk-error-no-storage' },
    {
        name: 'with the storage over its quota',
        initScript: quotaAfterSignal,
        beforeSave: (page) => page.evaluate(() => { window.storageFull = true; }),
        shot: 'disk-error-quota',
    },
];

async function showTable(page) {
    await page.keyboard.press('3');
    const table = await waitForScreen(page, showsText('Sterrenvanger'), 'the score table');
    await page.keyboard.press('a');
    await waitForScreen(page, menuShown, 'the menu');
    return table;
}

describe('a save the browser cannot keep gives the disk-error box', { concurrency: true }, () => {
    for (const { name, initScript, beforeSave, shot } of cases) {
        it(name, { timeout: 300000 }, async () => {
            const site = await serveSite({ '/TRIOVANG.HS': lowTable });
            const browser = await launchBrowser();
            try {
                const { page, errors } = await openGame(browser.context, site.url, { initScript });
                await toMenu(page);
                assert.match(screenText(await showTable(page)), /6\.\s+Beginneling/);
                await playFullGame(page);
                await page.keyboard.press('Enter');
                await waitForScreen(page, showsText('HOOGSTE SCORES'), 'the score entry');
                await waitAwaiting(page, nameFieldOpen, 'the name field');
                await page.keyboard.press('A');
                await waitForScreen(page, (s) => s.rows.some((row) => /6\.\s+A\s/.test(row)), 'the typed name',
                                    3000);
                await beforeSave?.(page);
                await page.keyboard.press('Enter');
                const box = await waitForScreen(page, showsText('Disk fout'), 'the disk-error box');
                assert.ok(screenText(box).includes('(Druk op een toets)'));
                await keepScreenshot(page, shot);
                await page.keyboard.press('a');
                await waitForScreen(page, menuShown, 'the menu after the box');

                await page.reload();
                await toMenu(page);
                const table = screenText(await showTable(page));
                assert.match(table, /6\.\s+Beginneling/, 'the old table stands after a reload');
                assert.doesNotMatch(table, /\sA\s+\d+/, 'no trace of the failed save');
                assertNoErrors(errors);
            } finally {
                await browser.close();
                await site.close();
            }
        });
    }
});
