// The screens of the game in the page: title, menu with a refused key,
// instructions, the score table, the window at three sizes and too small, a
// hidden page that pauses, and the end of the program with its restart.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
    assertNoErrors, gameShown, keepScreenshot, menuShown, openGame, pageUnderTest, readGame, screen,
    sharedBrowser, showsText, textAt, titleShown, toMenu, waitForScreen,
} from './support.mjs';

const header = '   * *   * * *     * *   * *     * *   * * *   * *   *     *   * * *     * * *  ';

const shared = sharedBrowser();

// Gives the page's window a new size and returns once the page has laid itself out for it:
// its own resize handler, added before the test's, has run.
async function resizeWindow(page, width, height) {
    await page.evaluate(() => {
        window.resized = false;
        window.addEventListener('resize', () => { window.resized = true; }, { once: true });
    });
    await page.setViewportSize({ width, height });
    await page.waitForFunction(([w, h]) => window.resized && window.innerWidth === w && window.innerHeight === h,
                               [width, height], { polling: 50, timeout: 30000 });
}

describe('the screens', () => {
    test('the title screen: starry header, banner, prompts, in their colours', async () => {
        const { page, errors } = await openGame(shared.browser.context, shared.site.url);
        const shot = await waitForScreen(page, titleShown, 'the title screen');
        assert.equal(await page.evaluate(() => window.triovang.state()), 'running');
        assert.equal(shot.rows.length, 25);
        assert.ok(shot.rows.every((row) => row.length === 80));
        assert.equal(shot.rows[0], header);
        assert.ok(shot.fg[0].every((fg, i) => header[i] === ' ' || fg === 11));
        assert.equal(shot.rows[19], '═'.repeat(80));
        assert.equal(textAt(shot, 24, 30, 21), 'Druk op de spatiebalk');
        assert.equal(shot.fg[23][29], 15);
        assert.ok(shot.rows.slice(10, 17).join('').includes('█'), 'the banner in blocks');
        assert.ok(shot.bg.every((row) => row.every((bg) => bg === 0)));
        await keepScreenshot(page, 'title');
        assertNoErrors(errors);
        await page.close();
    });

    test('the main menu stays as it is on a refused key, then opens the instructions', async () => {
        const { page, errors } = await openGame(shared.browser.context, shared.site.url);
        const menu = await toMenu(page);
        assert.equal(textAt(menu, 14, 30, 18), '1. Triovang spelen');
        await keepScreenshot(page, 'menu');
        await page.keyboard.press('x');
        await page.keyboard.press('F1');
        // Time for a change the refused keys should not make to show.
        await page.waitForTimeout(300);
        // The stars twinkle on, on any blank cell; the menu's own lines stay.
        const after = await screen(page);
        const withoutStars = (shot, row) => textAt(shot, row, 30, 26).replaceAll('*', ' ').trim();
        for (const row of [11, 14, 15, 16, 17, 20]) {
            assert.equal(withoutStars(after, row), withoutStars(menu, row));
        }
        await page.keyboard.press('2');
        await waitForScreen(page, showsText('INSTRUKTIES'), 'the instructions');
        await keepScreenshot(page, 'instructions');
        await page.keyboard.press('Enter');
        await waitForScreen(page, menuShown, 'the menu after the instructions');
        assertNoErrors(errors);
        await page.close();
    });

    test('the score table shows the delivered scores', async () => {
        const { page, errors } = await openGame(shared.browser.context, shared.site.url);
        await toMenu(page);
        await page.keyboard.press('3');
        const table = await waitForScreen(page, showsText('HOOGSTE SCORES'), 'the score table');
        const text = table.rows.join('\n');
        for (const name of ['Sterrenvanger', 'Maanwandelaar', 'Nachtuil', 'Beginneling']) {
            assert.ok(text.includes(name), `${name} in the table`);
        }
        assert.ok(text.includes('148'), 'the best score');
        await keepScreenshot(page, 'scores');
        await page.keyboard.press('a');
        await waitForScreen(page, menuShown, 'the menu after the table');
        assertNoErrors(errors);
        await page.close();
    });

    test('the page at three window sizes fills the window with 8:16 cells; too small shows the notice', async () => {
        const { page, errors } = await openGame(shared.browser.context, shared.site.url);
        await waitForScreen(page, titleShown, 'the title screen');
        for (const [width, height] of [[640, 400], [1024, 768], [1920, 1080]]) {
            await resizeWindow(page, width, height);
            const box = await page.locator('canvas').boundingBox();
            const cell = Math.floor(Math.min(width / 80, height / 50));
            assert.equal(box.width, 80 * cell, `canvas width at ${width} x ${height}`);
            assert.equal(box.height, 50 * cell, `canvas height at ${width} x ${height}`);
            assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= width);
            await keepScreenshot(page, `title-${width}x${height}`);
        }
        await resizeWindow(page, 300, 200);
        assert.equal(await page.locator('#notice').isVisible(), true);
        assert.equal(await page.locator('#notice').textContent(), 'Maak het venster groter: het spel heeft 80 x 25 tekens nodig. Het spel wacht.');
        await keepScreenshot(page, 'too-small');
        await resizeWindow(page, 800, 500);
        assert.equal(await page.locator('#notice').isVisible(), false);
        await page.keyboard.press('Space');
        await waitForScreen(page, menuShown, 'the menu after the window grew again');
        assertNoErrors(errors);
        await page.close();
    });

    test('the light shade is striped evenly on whole device pixels at a scale that is not whole', async () => {
        const { page, errors } = await openGame(shared.browser.context, shared.site.url);
        await waitForScreen(page, titleShown, 'the title screen');
        // Three cells of 21 x 42 side by side, as at 1920 x 1080: every lit dot as wide
        // and as high as every other, and the dots as far apart across the cells' edges.
        const runs = await page.evaluate(async () => {
            const { drawGlyph } = await import('./glyphs.js');
            const [w, h] = [21, 42];
            const canvas = new OffscreenCanvas(3 * w, h);
            const ctx = canvas.getContext('2d');
            ctx.fillStyle = '#000';
            ctx.fillRect(0, 0, 3 * w, h);
            for (let i = 0; i < 3; ++i) drawGlyph(ctx, 0x2591, i * w, 0, w, h, '#fff', '#000');
            const { data } = ctx.getImageData(0, 0, 3 * w, h);
            const lit = (x, y) => data[4 * (y * 3 * w + x)] > 128;
            const across = [];
            const down = [];
            for (let y = 0; y < h; ++y) {
                for (let x = 0; x < 3 * w; ++x) {
                    if (lit(x, y) && (x === 0 || !lit(x - 1, y))) {
                        let end = x;
                        while (end < 3 * w && lit(end, y)) ++end;
                        across.push({ x, y, width: end - x });
                    }
                }
            }
            for (let x = 0; x < 3 * w; ++x) {
                for (let y = 0; y < h; ++y) {
                    if (lit(x, y) && (y === 0 || !lit(x, y - 1))) {
                        let end = y;
                        while (end < h && lit(x, end)) ++end;
                        down.push(end - y);
                    }
                }
            }
            return { across, down };
        });
        const inner = runs.across.filter((run) => run.x > 0 && run.x + run.width < 63);
        assert.ok(inner.length > 20, 'the shade is drawn');
        assert.deepEqual([...new Set(inner.map((run) => run.width))], [3], 'every dot 3 device pixels wide');
        assert.ok(runs.down.slice(1, -1).every((height) => height === 3), 'every dot 3 device pixels high');
        const row = runs.across.filter((run) => run.y === inner[0].y).map((run) => run.x);
        const gaps = new Set(row.slice(1).map((x, i) => x - row[i]));
        assert.equal(gaps.size, 1, `the dots evenly spaced across the cells: ${row}`);
        assertNoErrors(errors);
        await page.close();
    });

    test('a hidden page pauses the program; shown again, it goes on where it was', async () => {
        const { page, errors } = await openGame(shared.browser.context, shared.site.url, {
            initScript: { content: `(${pageUnderTest})(false, false)` },
        });
        await toMenu(page);
        await page.keyboard.press('1');
        await waitForScreen(page, (s) => s.rows[21].includes('Sterren'), 'the game screen', 5000);
        await waitForScreen(page, (s) => gameShown(s) && readGame(s).stars >= 1, 'the first star of the game');
        await page.evaluate(() => window.setHiddenForTest(true));
        const hidden = await screen(page);
        // Time for the stars a running game would add to show.
        await page.waitForTimeout(1500);
        assert.deepEqual((await screen(page)).rows, hidden.rows, 'nothing changes while hidden');
        await page.evaluate(() => window.setHiddenForTest(false));
        await waitForScreen(page, (s) => `${s.rows}` !== `${hidden.rows}`, 'the stars again once shown');
        assertNoErrors(errors);
        await page.close();
    });

    test('Esc on the title ends the program: a cleared screen, a line to start again', async () => {
        const { page, errors } = await openGame(shared.browser.context, shared.site.url);
        await waitForScreen(page, titleShown, 'the title screen');
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => window.triovang.state() === 'ended');
        const ended = await screen(page);
        assert.ok(ended.rows.every((row) => row === ' '.repeat(80)), 'the cleared screen');
        assert.ok(ended.fg.every((row) => row.every((fg) => fg === 7)));
        await keepScreenshot(page, 'ended');
        await Promise.all([page.waitForEvent('load'), page.keyboard.press('Enter')]);
        await page.waitForFunction(() => window.triovang?.state() === 'running');
        await waitForScreen(page, titleShown, 'the title screen after the restart');
        assertNoErrors(errors);
        await page.close();
    });
});
