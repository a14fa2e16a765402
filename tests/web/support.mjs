// What the browser tests share: the built site served on 127.0.0.1, Debian's
// Chromium started by playwright-core (never a downloaded browser), the page's
// scripting interface, screenshots kept as artefacts, and the errors a page
// must never show.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { chromiumFlags, chromiumPath } from '../../scripts/web/chromium.mjs';
import { createSiteServer } from '../../scripts/web/site-server.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const siteFolder = process.env.TRIOVANG_SITE ?? join(repo, 'build-web/site');
export const artefacts = process.env.TRIOVANG_ARTEFACTS ?? join(repo, 'build-web/test-artefacts');
// What the program can say it waits for, named as the built page names them (from the program's headers).
export const { shownScreens, keysMean } = await import(pathToFileURL(join(siteFolder, 'program.js')).href);

// A fresh browser profile for each browser; playwright passes --headless.
// options: more of the context's options (a phone's touch screen, no JavaScript, ...).
export async function launchBrowser(options = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'triovang-chromium-'));
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: chromiumPath,
        headless: true,
        args: chromiumFlags,
        viewport: { width: 1280, height: 800 },
        ...options,
    });
    return {
        context,
        close: async () => {
            await context.close();
            rmSync(profile, { recursive: true, force: true });
        },
    };
}

// One browser and the served site for the tests of a file (or of a describe block):
// started before them, stopped after them. options: as for launchBrowser.
export function sharedBrowser(options = {}) {
    const shared = { browser: null, site: null };
    before(async () => {
        shared.site = await serveSite();
        shared.browser = await launchBrowser(options);
    });
    after(async () => {
        await shared.browser?.close();
        await shared.site?.close();
    });
    return shared;
}

// The score file of six places (name, score), as the program stores it.
export function scoreFile(places) {
    const bytes = Buffer.alloc(places.length * 19);
    places.forEach(([name, score], i) => {
        Buffer.from(name, 'latin1').copy(bytes, i * 19, 0, 15);
        bytes.writeInt32LE(score, i * 19 + 15);
    });
    return bytes;
}

export async function serveSite(overrides = {}) {
    return createSiteServer(siteFolder, 0, overrides);
}

// A page of the game, with every console error and page error collected.
export async function openGame(context, url, { viewport, initScript } = {}) {
    const page = await context.newPage();
    const errors = [];
    page.on('console', (message) => {
        if (message.type() === 'error') errors.push(`console: ${message.text()}`);
    });
    page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
    if (viewport) await page.setViewportSize(viewport);
    if (initScript) await page.addInitScript(initScript);
    await page.goto(url);
    return { page, errors };
}

export async function screen(page) {
    return page.evaluate(() => window.triovang.screen());
}

export function screenText(shot) {
    return shot.rows.join('\n');
}

// Waits until check(screen) holds; on time-out fails with the last screen.
export async function waitForScreen(page, check, what, timeout = 15000) {
    const deadline = Date.now() + timeout;
    let shot = null;
    while (Date.now() < deadline) {
        shot = await screen(page);
        if (check(shot)) return shot;
        await page.waitForTimeout(50);
    }
    assert.fail(`${what}: not seen within ${timeout} ms; the screen:\n${shot && screenText(shot)}`);
}

export const showsText = (text) => (shot) => screenText(shot).includes(text);

// What the program says it waits for now (window.triovang.awaiting()); null before the page has started it.
export async function awaiting(page) {
    return page.evaluate(() => window.triovang?.awaiting() ?? null);
}

// A check on what the program waits for: this screen, and keys that mean this there (any, if left out).
export const awaits = (screen, keys) => (what) =>
    what !== null && what.screen === screen && (keys === undefined || what.keys === keys);

const nameOf = (names, value) => Object.keys(names).find((name) => names[name] === value) ?? value;

// Waits until check(awaiting) holds: the program's own word that it is ready for what the test
// does next (a key typed before it may be dropped or mean something else). On time-out fails
// with what the program waits for instead, and the screen.
export async function waitAwaiting(page, check, what, timeout = 30000) {
    const deadline = Date.now() + timeout;
    let last = null;
    while (Date.now() < deadline) {
        last = await awaiting(page);
        if (check(last)) return last;
        await page.waitForTimeout(50);
    }
    const said = last && `${nameOf(shownScreens, last.screen)}, keys: ${nameOf(keysMean, last.keys)}`;
    assert.fail(`${what}: not awaited within ${timeout} ms; the program waits for ${said};` +
                ` the screen:\n${screenText(await screen(page))}`);
}

// The score entry's name field open for typing.
export const nameFieldOpen = awaits(shownScreens.scoreEntry, keysMean.nameField);

export async function keepScreenshot(page, name) {
    mkdirSync(artefacts, { recursive: true });
    const path = join(artefacts, `${name}.png`);
    await page.screenshot({ path });
    return path;
}

export function assertNoErrors(errors) {
    assert.deepEqual(errors, [], 'the page showed errors');
}

// Reads text from the screen at a 1-based row and column.
export function textAt(shot, row, column, length) {
    return shot.rows[row - 1].slice(column - 1, column - 1 + length);
}

// The game screen: stars on the board of 11 x 17 cells, the lit box's top-left
// cell, the star count and the score.
export function readGame(shot) {
    const board = [];
    let box = null;
    for (let r = 1; r <= 11; ++r) {
        const row = [];
        for (let c = 1; c <= 17; ++c) {
            const column = 21 + 2 * c;
            row.push(shot.rows[5 + r - 1][column - 1] === '*');
            if (!box && shot.bg[5 + r - 1][column - 1] !== 0) box = [r, c];
        }
        board.push(row);
    }
    const number = (first) => Number.parseInt(textAt(shot, 22, first, 5), 10);
    return { board, box, stars: number(27), score: number(62) };
}

// The credit line comes with the first step of the animation, once the keys typed
// before the title have been dropped: only then does a key act on it.
export const titleShown = (shot) =>
    showsText('[Esc] = Einde')(shot) && showsText('(c) Sterwerk')(shot);
// The menu's stars twinkle on any blank cell, the ones between its words too.
export const menuShown = (shot) => screenText(shot).replaceAll('*', ' ').includes('Maak Uw keuze');

// From a fresh page to the main menu.
export async function toMenu(page) {
    await waitForScreen(page, titleShown, 'the title screen');
    await page.keyboard.press('Space');
    return waitForScreen(page, menuShown, 'the main menu');
}

const arrows = { up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight' };

// Where the box should go next: the nearest place whose 3 x 3 cells hold exactly three stars.
function nearestCapture(game) {
    let best = null;
    for (let r = 1; r <= 9; ++r) {
        for (let c = 1; c <= 15; ++c) {
            let stars = 0;
            for (let dr = 0; dr < 3; ++dr) {
                for (let dc = 0; dc < 3; ++dc) stars += game.board[r + dr - 1][c + dc - 1] ? 1 : 0;
            }
            const distance = Math.abs(r - game.box[0]) + Math.abs(c - game.box[1]);
            if (stars === 3 && (!best || distance < best.distance)) best = { r, c, distance };
        }
    }
    return best;
}

// Steers the box in a running game until a capture has scored; returns the game then.
// press(way): one step of the box, 'up', 'down', 'left' or 'right' (the arrow keys unless given).
export async function playToCapture(page, timeout = 30000, press = (way) => page.keyboard.press(arrows[way])) {
    const deadline = Date.now() + timeout;
    while (Date.now() < deadline) {
        const game = readGame(await screen(page));
        if (game.score > 0) return game;
        const target = game.box && nearestCapture(game);
        if (target && target.distance > 0) {
            const [r, c] = game.box;
            const way = target.r > r ? 'down' : target.r < r ? 'up' : target.c > c ? 'right' : 'left';
            await press(way);
        }
        // A player's pace: a step, a look at the board, the next step.
        await page.waitForTimeout(40);
    }
    assert.fail('no capture within the time');
}

export const gameShown = (shot) => shot.rows[21].includes('Sterren :');

// A score file whose sixth place any game beats.
export const lowTable = scoreFile([
    ['Sterrenvanger', 148], ['Maanwandelaar', 120], ['Nachtuil', 96], ['Vallende Ster', 74],
    ['Poolster', 50], ['Beginneling', -1],
]);

// Leaves the box alone until 170 stars stand; returns at the game-over prompt.
// choose(): starts the game from the menu (the key 1 unless given).
export async function playFullGame(page, choose = () => page.keyboard.press('1')) {
    await choose();
    await waitForScreen(page, gameShown, 'the game screen');
    return waitForScreen(page, showsText('Druk op een toets'), 'the game-over prompt', 180000);
}

// Types a character the test keyboard layout lacks (é) as a real key press of
// the browser's input, the way a keyboard with that key sends it.
export async function pressCharacter(page, character) {
    const input = await page.context().newCDPSession(page);
    const key = { key: character, text: character, unmodifiedText: character };
    await input.send('Input.dispatchKeyEvent', { type: 'keyDown', ...key });
    await input.send('Input.dispatchKeyEvent', { type: 'keyUp', key: character });
    await input.detach();
}

// A phone's touch screen at device scale 3, held upright or sideways.
export const phoneUpright = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const phoneSideways = { ...phoneUpright, viewport: { width: 844, height: 390 } };

// Runs in the page before its scripts: a page that is hidden when the test says
// so (or from the start), and every tone the page hands to its sound.
export function pageUnderTest(startHidden, hideWhenStorageOpens) {
    let hidden = startHidden;
    Object.defineProperty(document, 'hidden', { get: () => hidden });
    Object.defineProperty(document, 'visibilityState', { get: () => (hidden ? 'hidden' : 'visible') });
    window.setHiddenForTest = (value) => {
        hidden = value;
        document.dispatchEvent(new Event('visibilitychange'));
    };
    if (hideWhenStorageOpens) {
        // The score storage's database, which the program opens once it runs; the replays'
        // shelf opens one of its own (triovang-replays) as the page loads.
        const open = IDBFactory.prototype.open;
        IDBFactory.prototype.open = function (...args) {
            if (args[0] === 'triovang') window.setHiddenForTest(true);
            return open.apply(this, args);
        };
    }
    window.tones = [];
    const post = MessagePort.prototype.postMessage;
    MessagePort.prototype.postMessage = function (data, ...rest) {
        // A tone is [frequency, ticks, when it came]; the tests look at the first two.
        if (Array.isArray(data) && data.length === 3) window.tones.push(data.slice(0, 2));
        return post.call(this, data, ...rest);
    };
}
