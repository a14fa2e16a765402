// The page and the world table of a real triovang-server that serves it: a whole game
// played from the ticket's seed, offered beside the screen, sent with the name typed in the
// score entry, found in the table the page shows and in the server's; a server that cannot
// be reached or refuses says so in a Dutch line and leaves the local table alone. A page
// from a plain static server offers nothing of it and asks the server nothing.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import {
    assertNoErrors, gameShown, keepScreenshot, launchBrowser, lowTable, menuShown, openGame, playFullGame,
    pressCharacter, readGame, serveSite, showsText, siteFolder, toMenu, waitForScreen,
} from './support.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const serverProgram = process.env.TRIOVANG_SERVER ?? join(repo, 'build/triovang-server');
const { keysMean, shownScreens } = await import(pathToFileURL(join(siteFolder, 'program.js')));

const name = 'Jé Wereld';
const offlineSend = 'Insturen lukt niet: geen verbinding met de server.';
const offlineTable = 'Wereldranglijst lukt niet: geen verbinding met de server.';

// triovang-server on a free loopback port with its database, key and the built site in a
// scratch folder of its own; ready at its "listening on" line.
async function startWorldServer() {
    const folder = await mkdtemp(join(tmpdir(), 'triovang-world-web-'));
    const child = spawn(serverProgram, [
        '--listen', '127.0.0.1:0', '--database', `sqlite:${join(folder, 'w.db')}`,
        '--site', siteFolder, '--secret-file', join(folder, 'key'),
    ], { stdio: ['ignore', 'pipe', 'inherit'] });
    const exited = new Promise((done) => child.once('exit', done));
    const lines = createInterface({ input: child.stdout });
    const first = await new Promise((done, failed) => {
        lines.once('line', done);
        child.once('error', failed);
        child.once('exit', (code) => failed(new Error(`triovang-server ended (${code}) before listening`)));
    });
    const match = /^listening on (http:\/\/127\.0\.0\.1:\d+\/)$/.exec(first);
    assert.ok(match, `the server's first line: ${first}`);
    let stopped = false;
    return {
        url: match[1],
        async stop() {
            if (!stopped) {
                stopped = true;
                child.kill('SIGTERM');
                assert.equal(await exited, 0, 'the server stops with status 0');
            }
        },
        async remove() {
            await this.stop().catch(() => {});
            await rm(folder, { recursive: true, force: true });
        },
    };
}

// The kept games of the page and the local score file, as the browser's storage holds them.
async function storedGames(page) {
    return page.evaluate(async () => {
        const read = (databaseName, storeName) => new Promise((resolve, reject) => {
            const request = indexedDB.open(databaseName);
            request.onsuccess = () => {
                const all = request.result.transaction(storeName).objectStore(storeName).getAll();
                all.onsuccess = () => {
                    request.result.close();
                    resolve(all.result);
                };
                all.onerror = () => reject(all.error);
            };
            request.onerror = () => reject(request.error);
        });
        return (await read('triovang-replays', 'games')).map((game) => Array.from(game.bytes));
    });
}

async function localScoreFile(page) {
    return page.evaluate(() => new Promise((resolve, reject) => {
        const request = indexedDB.open('triovang');
        request.onsuccess = () => {
            const get = request.result.transaction('files').objectStore('files').get('TRIOVANG.HS');
            get.onsuccess = () => {
                request.result.close();
                resolve(Array.from(new Uint8Array(get.result.data)));
            };
            get.onerror = () => reject(get.error);
        };
        request.onerror = () => reject(request.error);
    }));
}

// The replay's generator state at its start: 8 bytes at offset 8, little-endian.
const replaySeed = (bytes) => Buffer.from(bytes).readBigUInt64LE(8).toString(16).padStart(16, '0');

// Waits for the world's line under the screen to say text; fails with what it says instead.
async function statusSays(page, text) {
    const said = () => page.locator('#world-status').textContent();
    await page.waitForFunction((expected) => document.getElementById('world-status').textContent === expected,
                               text, { timeout: 15000 }).catch(async () => assert.equal(await said(), text));
}

function beside(box, canvas) {
    return box.y >= canvas.y + canvas.height || box.x >= canvas.x + canvas.width ||
        box.x + box.width <= canvas.x || box.y + box.height <= canvas.y;
}

const awaitingIs = (page, screen, keys) => page.waitForFunction(
    ([s, k]) => window.triovang.awaiting().screen === s && window.triovang.awaiting().keys === k,
    [screen, keys], { timeout: 15000 });

test('a whole game sent to the world table of the server that served the page', { timeout: 400000 }, async () => {
    const server = await startWorldServer();
    const browser = await launchBrowser();
    try {
        const page = await browser.context.newPage();
        const errors = [];
        page.on('console', (message) => message.type() === 'error' && errors.push(`console: ${message.text()}`));
        page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
        // A local table whose sixth place any game beats, so that the game's name is typed.
        await browser.context.route('**/TRIOVANG.HS', (route) => route.fulfill({ body: lowTable }));
        const tickets = [];
        page.on('response', async (response) => {
            if (new URL(response.url()).pathname === '/api/tickets') tickets.push(await response.json());
        });
        await page.goto(server.url);
        await toMenu(page);

        const end = await playFullGame(page);
        const score = readGame(end).score;
        assert.equal(tickets.length, 1, 'one ticket asked at the start of the game');
        await page.keyboard.press('Enter');
        await awaitingIs(page, shownScreens.scoreEntry, keysMean.nameField);
        for (const key of name) {
            if (key === 'é') await pressCharacter(page, key);
            else await page.keyboard.press(key === ' ' ? 'Space' : key);
        }
        await waitForScreen(page, showsText(name), 'the typed name', 3000);
        await page.keyboard.press('Enter');
        await awaitingIs(page, shownScreens.scoreTable, keysMean.anyKey);
        await page.keyboard.press('Space');
        await waitForScreen(page, menuShown, 'the menu after the score table');

        const games = await storedGames(page);
        assert.equal(games.length, 1, 'the game is kept in the page as always');
        assert.equal(replaySeed(games[0]), tickets[0].seed.toLowerCase(), 'the game started from the ticket\'s seed');

        const send = page.getByRole('button', { name: 'Insturen' });
        const table = page.getByRole('button', { name: 'Wereldranglijst' });
        const field = page.getByRole('textbox', { name: 'Naam voor de wereldranglijst' });
        assert.ok(await send.isVisible(), '"Insturen" after the game');
        assert.ok(await table.isVisible(), '"Wereldranglijst" after the game');
        assert.equal(await field.inputValue(), name, 'the name typed in the score entry is offered');
        const canvas = await page.locator('#screen').boundingBox();
        for (const control of [send, table, field]) {
            assert.ok(beside(await control.boundingBox(), canvas), 'the world\'s controls stand beside the screen');
        }
        await keepScreenshot(page, 'world-offered');
        const localTable = await localScoreFile(page);

        // The server out of reach or refusing: one Dutch line each, the game still offered.
        const quietErrors = errors.length;
        const cases = [
            { answer: (route) => route.abort('connectionrefused'), sent: offlineSend, shown: offlineTable },
            {
                answer: (route) => route.fulfill({ status: 503, contentType: 'application/json', body: '{"error":"database unavailable"}' }),
                sent: 'Insturen lukt niet: de wereldranglijst is even niet bereikbaar; probeer het later weer (database unavailable).',
                shown: 'Wereldranglijst lukt niet: de wereldranglijst is even niet bereikbaar; probeer het later weer (database unavailable).',
            },
            {
                answer: (route) => route.fulfill({ status: 429, contentType: 'application/json', body: '{"error":"too many games"}' }),
                sent: 'Insturen lukt niet: te veel spellen in een minuut; probeer het zo weer (too many games).',
                shown: 'Wereldranglijst lukt niet: te veel spellen in een minuut; probeer het zo weer (too many games).',
            },
        ];
        for (const { answer, sent, shown } of cases) {
            await browser.context.route('**/api/**', answer);
            await send.click();
            await statusSays(page, sent);
            assert.ok(await send.isVisible(), `the game is still offered after "${sent}"`);
            await table.click();
            await statusSays(page, shown);
            await browser.context.unroute('**/api/**');
        }
        await keepScreenshot(page, 'world-offline');
        assert.ok(errors.slice(quietErrors).every((error) => error.includes('Failed to load resource')),
                  `only the refused requests show: ${errors.slice(quietErrors).join('\n')}`);
        errors.splice(quietErrors);
        assert.deepEqual(await localScoreFile(page), localTable, 'the local table is untouched');

        await send.click();
        await statusSays(page, 'Ingestuurd: plaats 1 op de wereldranglijst.');
        assert.equal(await send.isVisible(), false, 'a sent game is offered no more');
        await table.click();
        const shownTable = page.getByRole('table', { name: 'Wereldranglijst' });
        await shownTable.waitFor();
        const rows = await shownTable.locator('tbody tr').allInnerTexts();
        assert.equal(rows.length, 1, `one row: ${rows.join(' / ')}`);
        const cells = rows[0].split('\t').map((cell) => cell.trim());
        assert.deepEqual(cells.slice(0, 3), ['1', name, String(score)], 'the row of the game sent');
        await keepScreenshot(page, 'world-table');
        await page.getByRole('button', { name: 'Sluiten' }).click();

        const answer = await fetch(new URL('api/scores', server.url));
        const world = await answer.json();
        assert.deepEqual(world.map(({ rank, name: who, score: points }) => [rank, who, points]), [[1, name, score]],
                         'the server\'s table has the game');

        // The name sent last is the one offered on the next visit.
        await page.reload();
        await toMenu(page);
        assert.equal(await page.locator('#world-name').inputValue(), name, 'the name sent last is offered');
        await table.waitFor();

        await server.stop();
        await table.click();
        await statusSays(page, offlineTable);
        assert.ok(errors.slice(quietErrors).every((error) => error.includes('Failed to load resource')),
                  `only the refused requests show: ${errors.slice(quietErrors).join('\n')}`);
        errors.splice(quietErrors);
        assert.deepEqual(await localScoreFile(page), localTable, 'the local table is untouched');
        await page.keyboard.press('3');
        const local = await waitForScreen(page, showsText('HOOGSTE SCORES'), 'the local table');
        assert.ok(local.rows.join('\n').includes(name), 'the local table has the game as always');
        assertNoErrors(errors);
    } finally {
        await browser.close();
        await server.remove();
    }
});

test('a game ended with Esc is not offered; a page of a static server offers nothing and asks nothing', async () => {
    const server = await startWorldServer();
    const site = await serveSite();
    const browser = await launchBrowser();
    try {
        for (const { where, url, world } of [
            { where: 'the world server', url: server.url, world: true },
            { where: 'a static server', url: site.url, world: false },
        ]) {
            const { page, errors } = await openGame(browser.context, url);
            const asked = [];
            page.on('request', (request) => {
                if (new URL(request.url()).pathname.startsWith('/api/')) asked.push(request.url());
            });
            await toMenu(page);
            await page.keyboard.press('1');
            await waitForScreen(page, gameShown, `the game screen from ${where}`);
            await page.keyboard.press('Escape');
            await waitForScreen(page, menuShown, `the menu after Esc from ${where}`, 3000);
            await page.getByRole('button', { name: 'Bekijk' }).waitFor();
            assert.equal(await page.getByRole('button', { name: 'Insturen' }).isVisible(), false,
                         `no "Insturen" for a game ended with Esc, from ${where}`);
            assert.equal(await page.getByRole('button', { name: 'Wereldranglijst' }).isVisible(), world,
                         `"Wereldranglijst" from ${where}: ${world}`);
            assert.equal(asked.length, world ? 1 : 0, `the requests to the API from ${where}: ${asked.join(', ')}`);
            await keepScreenshot(page, `world-esc-${world ? 'world' : 'static'}`);
            assertNoErrors(errors);
            await page.close();
        }
    } finally {
        await browser.close();
        await site.close();
        await server.remove();
    }
});

test('a ticket that does not come within 2 s: the game starts from the usual seed, the ticket unused', async () => {
    const server = await startWorldServer();
    const browser = await launchBrowser();
    try {
        const page = await browser.context.newPage();
        let held = null;
        await page.route('**/api/tickets', (route) => {
            held = route;
        });
        await page.goto(server.url);
        await toMenu(page);
        const pressed = Date.now();
        await page.keyboard.press('1');
        await waitForScreen(page, gameShown, 'the game screen without a ticket', 10000);
        const waited = Date.now() - pressed;
        assert.ok(held, 'the page asked a ticket');
        assert.ok(waited >= 1900, `the game waited for its ticket 2 s (${waited} ms)`);
        // The ticket comes after all, too late for this game.
        const late = await (await fetch(new URL('api/tickets', server.url), { method: 'POST' })).json();
        await held.fulfill({ status: 201, contentType: 'application/json', body: JSON.stringify(late) }).catch(() => {});
        await page.keyboard.press('Escape');
        await waitForScreen(page, menuShown, 'the menu after Esc', 3000);
        const games = await storedGames(page);
        assert.equal(games.length, 1, 'the game is kept as always');
        assert.notEqual(replaySeed(games[0]), late.seed.toLowerCase(), 'the late ticket\'s seed is not the game\'s');
    } finally {
        await browser.close();
        await server.remove();
    }
});
