// Two tabs of one browser and a storage that fails mid-save: a save reads the
// stored table afresh and keeps the other tab's entries, a tab's score table
// shows what the other tab stored, and a save that the storage does not keep
// gives the disk-error box, a reload then showing the whole old table.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import {
    assertNoErrors, launchBrowser, menuShown, nameFieldOpen, openGame, playFullGame, scoreFile, screenText,
    serveSite, showsText, toMenu, waitAwaiting, waitForScreen,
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
    await waitAwaiting(page, nameFieldOpen, 'the name field');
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

// Once the test names a step of the storage, that step fails as a browser's storage that fails
// in the middle of a save does: opening the transaction, getting the stored table, putting the
// new one, or the transaction's commit.
function failStepOnSignal() {
    const fail = (step) => {
        if (window.failingStep !== step) return;
        window.failingStep = null;
        throw new DOMException('The storage failed.', 'UnknownError');
    };
    const { transaction } = IDBDatabase.prototype;
    IDBDatabase.prototype.transaction = function (...args) {
        fail('transaction');
        return transaction.apply(this, args);
    };
    const { get, put } = IDBObjectStore.prototype;
    IDBObjectStore.prototype.get = function (...args) {
        fail('get');
        return get.apply(this, args);
    };
    IDBObjectStore.prototype.put = function (...args) {
        fail('put');
        const request = put.apply(this, args);
        if (window.failingStep === 'commit') {
            window.failingStep = null;
            this.transaction.abort();
        }
        return request;
    };
}

// Writes every step of the storage into window.storageLog: the tabs' lock taken and let go,
// each transaction with its number, its requests and its end.
function logStorage() {
    window.storageLog = [];
    const log = (entry) => window.storageLog.push(entry);
    let transactions = 0;
    const numbers = new WeakMap();
    const { transaction } = IDBDatabase.prototype;
    IDBDatabase.prototype.transaction = function (...args) {
        const opened = transaction.apply(this, args);
        const number = ++transactions;
        numbers.set(opened, number);
        log(`transaction ${number} ${opened.mode}`);
        opened.addEventListener('complete', () => log(`complete ${number}`));
        opened.addEventListener('abort', () => log(`abort ${number}`));
        return opened;
    };
    for (const request of ['get', 'put', 'add', 'count', 'delete', 'clear']) {
        const original = IDBObjectStore.prototype[request];
        IDBObjectStore.prototype[request] = function (...args) {
            log(`${request} ${numbers.get(this.transaction)}`);
            return original.apply(this, args);
        };
    }
    if (typeof LockManager !== 'undefined') {
        const { request } = LockManager.prototype;
        LockManager.prototype.request = function (name, ...rest) {
            const callback = rest.pop();
            return request.call(this, name, ...rest, async (lock) => {
                log('lock');
                try {
                    return await callback(lock);
                } finally {
                    log('unlock');
                }
            });
        };
    }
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
    // The save's steps after the key that ends the name.
    for (const failing of ['transaction', 'get', 'put', 'commit']) {
        it(`the save's ${failing} fails`, { timeout: 300000 }, async () => {
            await withSite(async (context, url) => {
                const { page } = await openGame(context, url, { initScript: failStepOnSignal });
                await toMenu(page);
                const before = await storedTable(page);
                await playToTypedName(page, 'Anna');
                await page.evaluate((step) => { window.failingStep = step; }, failing);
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

describe('a save is one transaction under the tabs\' lock', () => {
    it('takes the lock, gets the stored table and puts the new one in one transaction', { timeout: 300000 }, async () => {
        await withSite(async (context, url) => {
            const { page, errors } = await openGame(context, url, { initScript: logStorage });
            await toMenu(page);
            await playToTypedName(page, 'Anna');
            await page.evaluate(() => { window.storageLog.length = 0; });
            const shot = await enterName(page, 'Anna');
            assert.ok(shownNames(shot).includes('Anna'), `the table saved:\n${screenText(shot)}`);
            await page.waitForFunction(() => window.storageLog.includes('unlock'));
            const steps = await page.evaluate(() => window.storageLog.map((entry) => entry.replace(/\d+/, 'N')));
            assert.deepEqual(steps, ['lock', 'transaction N readwrite', 'get N', 'put N', 'complete N', 'unlock']);
            const numbers = new Set(await page.evaluate(() => window.storageLog.flatMap((entry) => entry.match(/\d+/) ?? [])));
            assert.equal(numbers.size, 1, 'one transaction');
            assert.deepEqual(await storedTable(page), shownNames(shot), 'the table stored is the one shown');
            assertNoErrors(errors);
        });
    });
});

describe('the page starts the program only with the storage calls it makes', { concurrency: true }, () => {
    // program.js as the program's headers would make it with one storage call more, or one less.
    const cases = [
        { name: 'a storage call the page lacks', edit: (text) => text.replace("'finishSave', ", "'finishSave', 'vanished', ") },
        { name: 'a storage call the program does not make', edit: (text) => text.replace("'takeRead', ", '') },
    ];
    for (const { name, edit } of cases) {
        it(name, { timeout: 120000 }, async () => {
            const site = await serveSite();
            const browser = await launchBrowser({ serviceWorkers: 'block' });
            try {
                const page = await browser.context.newPage();
                await page.route('**/program.js', async (route) => {
                    const response = await route.fetch();
                    const text = await response.text();
                    assert.notEqual(edit(text), text, 'program.js holds the storage calls');
                    await route.fulfill({ response, body: edit(text) });
                });
                await page.goto(site.url);
                await page.waitForFunction(() => document.documentElement.dataset.unfit === 'failed');
                assert.match(await page.locator('#message').innerText(), /kon niet laden/);
                assert.equal(await page.evaluate(() => window.triovang.state()), 'starting', 'the program never ran');
            } finally {
                await browser.close();
                await site.close();
            }
        });
    }
});
