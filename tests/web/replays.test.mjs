// Replays in the page: a link made from a terminal game's replay plays that game
// to its last board and then the title; a game played in the page is kept, its
// "Bekijk" ends on the same board, "Mijn spellen" lists it, and its replay
// verifies in the terminal build with the page's score.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import {
    assertNoErrors, awaits, keepScreenshot, keysMean, launchBrowser, lowTable, menuShown, nameFieldOpen,
    openGame, playFullGame, readGame, screen, serveSite, showsText, shownScreens, titleShown, toMenu,
    waitAwaiting, waitForScreen,
} from './support.mjs';

const fixtures = join(dirname(fileURLToPath(import.meta.url)), 'fixtures');
const prompt = showsText('Druk op een toets');

// RFC 4648 section 5 without padding, written here apart from the page's own.
const base64Url = (bytes) => Buffer.from(bytes).toString('base64url');

// The playfield's rows 6 to 16, columns 21 to 57: the Board, the box and the notice.
const playfield = (shot) => shot.rows.slice(5, 16).map((row) => row.slice(20, 57));

async function storedGames(page) {
    return page.evaluate(async () => {
        const database = await new Promise((resolve, reject) => {
            const request = indexedDB.open('triovang-replays', 1);
            request.onsuccess = () => resolve(request.result);
            request.onerror = () => reject(request.error);
        });
        const games = await new Promise((resolve, reject) => {
            const request = database.transaction('games').objectStore('games').getAll();
            request.onsuccess = () => resolve(request.result);
            request.onerror = () => reject(request.error);
        });
        database.close();
        return games.map((game) => ({ name: game.name, score: game.score, bytes: Array.from(game.bytes) }));
    });
}

test('a link made from a terminal replay plays the terminal game to its board, then the title', async () => {
    const expected = JSON.parse(readFileSync(join(fixtures, 'terminal-game.json'), 'utf8'));
    const bytes = readFileSync(join(fixtures, 'terminal-game.trv'));
    const site = await serveSite();
    const browser = await launchBrowser();
    try {
        const { page, errors } = await openGame(browser.context, `${site.url}#replay=${base64Url(bytes)}`);
        const end = await waitForScreen(page, prompt, 'the replay at "Druk op een toets"', 180000);
        assert.deepEqual(playfield(end), expected.playfield, 'the terminal game\'s last board');
        const game = readGame(end);
        assert.equal(game.score, expected.score);
        assert.equal(game.stars, expected.stars);
        await keepScreenshot(page, 'replay-terminal-game');
        await waitForScreen(page, titleShown, 'the title after the replay', 30000);
        assert.equal(await page.evaluate(() => location.hash), '', 'the link\'s fragment is gone');
        assertNoErrors(errors);
    } finally {
        await browser.close();
        await site.close();
    }
});

test('a page opened with a damaged replay says why and starts at the title', async () => {
    const bytes = readFileSync(join(fixtures, 'terminal-game.trv'));
    const broken = Buffer.from(bytes);
    broken[30] ^= 1;
    const site = await serveSite();
    const browser = await launchBrowser();
    try {
        const { page } = await openGame(browser.context, `${site.url}#replay=${base64Url(broken)}`);
        await waitForScreen(page, titleShown, 'the title', 30000);
        const said = await page.locator('#replay-status').textContent();
        assert.match(said, /beschadigd/);
    } finally {
        await browser.close();
        await site.close();
    }
});

test('a game in the page: kept, "Bekijk" ends on its board, listed, verified by the terminal build', async () => {
    const site = await serveSite({ '/TRIOVANG.HS': lowTable });
    const browser = await launchBrowser();
    try {
        const { page, errors } = await openGame(browser.context, site.url);
        await toMenu(page);
        assert.equal(await page.locator('#replay-bar').isVisible(), false,
                     'no buttons for replays before a game');
        await page.keyboard.press('1');
        await waitAwaiting(page, awaits(shownScreens.game, keysMean.game), 'the game');
        // A few steps at a player's pace, for the replay to play back.
        for (const key of ['ArrowRight', 'ArrowDown', 'ArrowRight', 'ArrowDown']) {
            await page.keyboard.press(key);
            await page.waitForTimeout(300);
        }
        const end = await playFullGame(page, async () => {});
        const score = readGame(end).score;
        // The replay shows this screen until the key that comes a while after it.
        await page.waitForTimeout(4000);
        await page.keyboard.press('Space');
        await waitAwaiting(page, nameFieldOpen, 'the name field of the score entry');
        await page.keyboard.press('Enter');
        await waitForScreen(page, (shot) => showsText('HOOGSTE SCORES')(shot) && prompt(shot),
                            'the score table', 15000);
        await page.keyboard.press('Space');
        await waitForScreen(page, menuShown, 'the menu after the score table', 15000);

        const games = await storedGames(page);
        assert.equal(games.length, 1, 'one game kept');
        assert.match(games[0].name, new RegExp(`^\\d{8}-\\d{6}-${score}\\.trv$`));
        const watch = page.getByRole('button', { name: 'Bekijk' });
        assert.ok(await watch.isVisible(), '"Bekijk" after the game');
        assert.ok(await page.getByRole('button', { name: 'Deel' }).isVisible(), '"Deel" after the game');
        const box = await watch.boundingBox();
        const canvas = await page.locator('#screen').boundingBox();
        assert.ok(box.y >= canvas.y + canvas.height || box.x >= canvas.x + canvas.width ||
                  box.x + box.width <= canvas.x || box.y + box.height <= canvas.y,
                  'the buttons stand beside the screen, not over it');

        await page.getByRole('button', { name: 'Mijn spellen' }).click();
        // The list opens once it has read the games kept.
        await page.locator('#replay-list').waitFor({ state: 'visible', timeout: 30000 });
        const listed = await page.locator('#replay-list li').allTextContents();
        assert.equal(listed.length, 1);
        assert.match(listed[0], new RegExp(`score ${score}`));
        await page.getByRole('button', { name: 'Sluiten' }).click();

        await Promise.all([page.waitForEvent('load'), watch.click()]);
        const replayed = await waitForScreen(page, prompt, 'the replay at "Druk op een toets"', 180000);
        assert.deepEqual(playfield(replayed), playfield(end), '"Bekijk" ends on the game\'s board');
        assert.equal(readGame(replayed).score, score);

        const program = process.env.TRIOVANG_PROGRAM;
        if (program) {
            const folder = mkdtempSync(join(tmpdir(), 'triovang-web-replay-'));
            try {
                const file = join(folder, games[0].name);
                writeFileSync(file, Buffer.from(games[0].bytes));
                const out = execFileSync(program, ['--verify', file], { encoding: 'utf8' });
                assert.equal(out.split('\n')[0], String(score), 'the terminal build verifies the page\'s score');
            } finally {
                rmSync(folder, { recursive: true, force: true });
            }
        }
        assertNoErrors(errors);
    } finally {
        await browser.close();
        await site.close();
    }
});
