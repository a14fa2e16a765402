// Two tabs of one browser and a storage that fails mid-save: a save reads the
// stored table afresh and keeps the other tab's entries, a tab's score table
// shows what the other tab stored, and a save that the storage does not keep
// gives the disk-error box, a reload then showing the whole old table.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import {
    assertNoErrors, launchBrowser, menuShown, openGame, playFullGame, scoreFile, screenText, serveSite,
    showsText, toMenu, waitForScreen,
} from './support.mjs';

// Any two games beat places 5 and 6, so both entries stay whatever they score.
const twoLowPlaces = scoreFile([
    ['Sterrenvanger', 148], ['Maanwandelaar', 120], ['Nachtuil', 96], ['Vallende Ster', 74],
    ['Poolster', -2], ['Beginneling', -3],
]);

// The names of places 1 to 6 (rows 14 to 19, columns 31 to 45) as shown, without the stars
// that twinkle in their trailing blanks (the names here have none of their own).
function shownNames(shot) {
    return shot.rows.slice(13, 19).map((row) => row.slice(30, 45).replaceAll('*', ' ').trim());
}

const tableShown = (shot) => shot.rows[21].includes('Druk op een toets') && shot.rows[10].includes('HOOGSTE SCORES');

// From the menu through a full game to the name field with name typed, not yet entered.
async function playToTypedName(page, name) {
    await playFullGame(page);
    await page.keyboard.press('Enter');
    await waitForScreen(page, showsText('HOOGSTE SCORES'), 'the score entry');
    await page.waitForTimeout(1000);
    await page.keyboard.type(name);
    await waitForScreen(page, (s) => s.rows.some((row) => new RegExp(`\\d\\.\\s+${name}\\s`).test(row)),
                        `the typed name ${name}`, 3000);
}

async function enterName(page, name) {
    await page.keyboard.press('Enter');
    return waitForScreen(page, (s) => tableShown(s) || showsText('Disk fout')(s), `the save of ${name}`);
}

async function storedTable(page) {
    await page.keyboard.press('3');
    const table = await waitForScreen(page, tableShown, 'the score table');
    await page.keyboard.press('a');
    await waitForScreen(page, menuShown, 'the menu');
    return shownNames(table);
}

// Counts the storage's transactions once the test says so and makes the one it names throw,
// as a browser whose storage fails in the middle of a save does.
function failTransactionOnSignal() {
    const transaction = IDBDatabase.prototype.transaction;
    let counted = 0;
    IDBDatabase.prototype.transaction = function (...args) {
        if (window.failingTransaction && ++counted === window.failingTransaction) {
            throw new DOMException('The storage failed.', 'UnknownError');
        }
        return transaction.apply(this, args);
    };
}

async function withSite(body) {
    const site = await serveSite({ '/TRIOVANG.HS': twoLowPlaces });
    const browser = await launchBrowser();
    try {
        await body(browser.context, site.url);
    } finally {
        await browser.close();
        await site.close();
    }
}

describe('two tabs of one browser keep each other\'s scores', { concurrency: true }, () => {
    for (const first of ['Anna', 'Bert']) {
        it(`${first} enters the name first`, { timeout: 400000 }, async () => {
            await withSite(async (context, url) => {
                const tabs = {};
                for (const name of ['Anna', 'Bert']) {
                    tabs[name] = await openGame(context, url);
                    await toMenu(tabs[name].page);
                }
                await Promise.all(['Anna', 'Bert'].map((name) => playToTypedName(tabs[name].page, name)));
                const second = first === 'Anna' ? 'Bert' : 'Anna';
                const firstTable = shownNames(await enterName(tabs[first].page, first));
                assert.ok(firstTable.includes(first), `${first}'s table holds ${first}`);
                const secondShot = await enterName(tabs[second].page, second);
                assert.ok(tableShown(secondShot), `${second}'s save is kept:\n${screenText(secondShot)}`);

                // The tab that saved first shows, from its menu, what the other tab stored after it.
                await tabs[first].page.keyboard.press('a');
                await waitForScreen(tabs[first].page, menuShown, 'the menu');
                const firstTabTable = await storedTable(tabs[first].page);
                const fresh = await openGame(context, url);
                await toMenu(fresh.page);
                const freshTable = await storedTable(fresh.page);
                assert.deepEqual(firstTabTable, freshTable, `${first}'s tab shows the stored table`);
                assert.deepEqual(shownNames(secondShot), freshTable, `${second}'s table is the one stored`);
                assert.ok(freshTable.includes(first) && freshTable.includes(second),
                          `the stored table holds both names: ${freshTable}`);
                for (const tab of [...Object.values(tabs), fresh]) assertNoErrors(tab.errors);
            });
        });
    }
});

describe('a storage that fails during the save gives the box and keeps the old table', { concurrency: true }, () => {
    // The save's transactions, counted from the key that ends the name: reading the stored
    // table, then storing the new one.
    for (const failing of [1, 2]) {
        it(`transaction ${failing} of the save fails`, { timeout: 300000 }, async () => {
            await withSite(async (context, url) => {
                const { page } = await openGame(context, url, { initScript: failTransactionOnSignal });
                await toMenu(page);
                const before = await storedTable(page);
                await playToTypedName(page, 'Anna');
                await page.evaluate((n) => { window.failingTransaction = n; }, failing);
                const shot = await enterName(page, 'Anna');
                assert.ok(showsText('Disk fout')(shot), `the box, not a saved table:\n${screenText(shot)}`);
                await page.keyboard.press('a');
                await waitForScreen(page, menuShown, 'the menu after the box');

                await page.reload();
                await toMenu(page);
                assert.deepEqual(await storedTable(page), before, 'the whole old table after a reload');
            });
        });
    }
});
