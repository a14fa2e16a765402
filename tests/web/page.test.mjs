// The page wherever it is opened: started small, hidden, upright on a phone or
// hidden while the score storage opens, it answers throughout and starts the
// game once it can; keys with Ctrl, Alt or Meta are the browser's unless the
// game uses them; a word instead of a black page; the game offline after one
// visit; the screen's text for a screen reader.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { pathToFileURL } from 'node:url';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import {
    assertNoErrors, gameShown, launchBrowser, menuShown, openGame, pageUnderTest, playToCapture,
    pressCharacter, readGame, screen, serveSite, sharedBrowser, showsText, siteFolder, titleShown, toMenu,
    waitForScreen,
} from './support.mjs';
import { createSiteServer } from '../../scripts/web/site-server.mjs';

// The page still answers its scripts, within a second.
async function answers(page) {
    const answer = page.evaluate(() => 'here');
    const late = new Promise((done) => setTimeout(() => done('no answer'), 1000));
    assert.equal(await Promise.race([answer, late]), 'here', 'the page answers');
}

const shared = sharedBrowser();

describe('a page that cannot start at once', () => {
    const cases = [
        {
            name: 'started in a window too small, then enlarged',
            viewport: { width: 300, height: 200 },
            blocked: async (page) => assert.equal(await page.locator('#notice').isVisible(), true),
            release: (page) => page.setViewportSize({ width: 800, height: 500 }),
        },
        {
            name: 'started hidden, then shown',
            hidden: true,
            release: (page) => page.evaluate(() => window.setHiddenForTest(false)),
        },
        {
            name: 'hidden while the score storage opens, then shown',
            hideWhenStorageOpens: true,
            release: (page) => page.evaluate(() => window.setHiddenForTest(false)),
        },
        {
            name: 'started upright on a phone at device scale 1, then turned',
            viewport: { width: 390, height: 844 },
            blocked: async (page) => assert.equal(await page.locator('#notice').textContent(),
                                                  'Draai het toestel een kwartslag om TRIOVANG te spelen'),
            release: (page) => page.setViewportSize({ width: 844, height: 390 }),
            touch: true,
        },
    ];
    for (const c of cases) {
        test(c.name, async () => {
            const own = c.touch ? await launchBrowser({ hasTouch: true, isMobile: true, viewport: c.viewport }) : null;
            const context = own?.context ?? shared.browser.context;
            try {
                const { page, errors } = await openGame(context, shared.site.url, {
                    viewport: c.viewport,
                    initScript: { content: `(${pageUnderTest})(${!!c.hidden}, ${!!c.hideWhenStorageOpens})` },
                });
                // Time for a title the page must not show yet to show, the page answering throughout.
                for (let i = 0; i < 4; ++i) {
                    await page.waitForTimeout(400);
                    await answers(page);
                }
                await c.blocked?.(page);
                assert.ok(!titleShown(await screen(page)), 'no title while it cannot be seen');
                await c.release(page);
                await waitForScreen(page, titleShown, 'the title once the page can be seen');
                await page.keyboard.press('Space');
                await waitForScreen(page, menuShown, 'the menu');
                await page.keyboard.press('1');
                await waitForScreen(page, gameShown, 'the game');
                assertNoErrors(errors);
                await page.close();
            } finally {
                await own?.close();
            }
        });
    }

    test('keys typed while the page is hidden are dropped', async () => {
        const { page, errors } = await openGame(shared.browser.context, shared.site.url, {
            initScript: { content: `(${pageUnderTest})(false, false)` },
        });
        await toMenu(page);
        await page.evaluate(() => window.setHiddenForTest(true));
        await page.keyboard.press('1');
        await page.evaluate(() => window.setHiddenForTest(false));
        // Time for the game a key kept from then would start to show.
        await page.waitForTimeout(1000);
        assert.ok(menuShown(await screen(page)), 'the menu stays: the key was dropped');
        assertNoErrors(errors);
        await page.close();
    });
});

describe('keys with Ctrl, Alt and Meta', () => {
    // Whether the page kept a key from the browser, and the tones since the last look.
    async function press(page, key) {
        await page.evaluate(() => {
            window.tones.length = 0;
            window.addEventListener('keydown', (event) => {
                window.keptFromBrowser = event.defaultPrevented;
            }, { once: true });
        });
        if ([...key].length === 1 && key.codePointAt(0) > 127) await pressCharacter(page, key);
        else await page.keyboard.press(key);
        // A key the page kept goes to the program, whose beep says it has taken it (none
        // within the time fails below). Then time for a beep too many, or one for a key
        // the page left to the browser, to show.
        if (await page.evaluate(() => window.keptFromBrowser)) {
            await page.waitForFunction(() => window.tones.length > 0, null, { polling: 10, timeout: 30000 })
                .catch(() => {});
        }
        await page.waitForTimeout(300);
        return page.evaluate(() => ({ kept: window.keptFromBrowser, tones: [...window.tones] }));
    }

    test('the browser keeps its shortcuts; the game beeps at every key it refuses', async () => {
        const { page, errors } = await openGame(shared.browser.context, shared.site.url, {
            initScript: { content: `(${pageUnderTest})(false, false)` },
        });
        await toMenu(page);
        // The first key starts the sound; its beep makes sure the tones are heard from here on.
        await press(page, 'x');
        for (const key of ['Control+r', 'Control+l', 'Control+f', 'Control+p', 'Control+d', 'Control+s',
                           'Control+Shift+I', 'Alt+ArrowLeft', 'Meta+c', 'Control', 'Alt', 'Shift']) {
            const { kept, tones } = await press(page, key);
            assert.equal(kept, false, `${key} goes to the browser`);
            assert.deepEqual(tones, [], `${key} is no key to the game`);
        }
        for (const key of ['€', 'ő', 'x', 'F1']) {
            const { kept, tones } = await press(page, key);
            assert.equal(kept, true, `${key} is the game's`);
            assert.deepEqual(tones, [[200, 1]], `${key} is refused with the beep`);
        }
        assert.ok(menuShown(await screen(page)));
        assertNoErrors(errors);
        await page.close();
    });

    test('the key queue holds 15 keys: of a burst typed while a capture waits, 15 are refused', async () => {
        const { page, errors } = await openGame(shared.browser.context, shared.site.url, {
            initScript: { content: `(${pageUnderTest})(false, false)` },
        });
        await toMenu(page);
        await page.keyboard.press('1');
        await waitForScreen(page, gameShown, 'the game screen');
        // While the capture's tune sounds the game waits a second and reads no key.
        const burst = (async () => {
            await page.waitForFunction(() => window.tones.some(([frequency]) => frequency !== 200), null,
                                       { polling: 10, timeout: 60000 });
            await page.evaluate(() => { window.tones.length = 0; });
            for (let i = 0; i < 20; ++i) await page.keyboard.press('x');
        })();
        await playToCapture(page, 60000);
        await burst;
        const refusals = () => window.tones.filter(([f, t]) => f === 200 && t === 1).length;
        // The beeps say the program has taken the keys the queue held (too few within the time
        // fail below); then time for a beep too many to show.
        await page.waitForFunction(`(${refusals})() >= 15`, null, { polling: 10, timeout: 30000 }).catch(() => {});
        await page.waitForTimeout(1000);
        const beeps = await page.evaluate(refusals);
        assert.equal(beeps, 15, 'the keys the queue held, each refused');
        assertNoErrors(errors);
        await page.close();
    });

    test('Ctrl+[ is Esc; after the end a modifier alone starts nothing, a key does', async () => {
        const { page, errors } = await openGame(shared.browser.context, shared.site.url);
        await waitForScreen(page, titleShown, 'the title screen');
        await page.keyboard.press('Control+BracketLeft');
        await page.waitForFunction(() => window.triovang.state() === 'ended');
        for (const key of ['Control', 'Alt', 'Shift', 'Meta', 'Control+r']) await page.keyboard.press(key);
        // Time for a restart the modifiers should not start to show.
        await page.waitForTimeout(500);
        assert.equal(await page.evaluate(() => window.triovang.state()), 'ended', 'no restart on a modifier');
        await Promise.all([page.waitForEvent('load'), page.keyboard.press('a')]);
        await waitForScreen(page, titleShown, 'the title after the restart');
        assertNoErrors(errors);
        await page.close();
    });
});

describe('a word instead of a black page', () => {
    const visibleText = (page, selector) => page.locator(selector).evaluate((element) => element.innerText);
    const cases = [
        {
            name: 'without JavaScript',
            options: { javaScriptEnabled: false },
            check: async (page) => assert.match(await page.locator('body').innerText(), /JavaScript nodig/),
        },
        {
            name: 'without WebAssembly',
            initScript: () => {
                delete window.WebAssembly;
            },
            check: async (page) => assert.match(await visibleText(page, '#message'), /WebAssembly/),
        },
        {
            name: 'when the program fails to load',
            options: { serviceWorkers: 'block' },
            route: (page) => page.route('**/triovang.wasm', (route) => route.abort()),
            check: async (page) => assert.match(await visibleText(page, '#message'), /kon niet laden/),
        },
        {
            name: 'opened from a file',
            url: () => pathToFileURL(join(siteFolder, 'index.html')).href,
            check: async (page) => assert.match(await visibleText(page, '#message'), /webserver/),
        },
    ];
    for (const c of cases) {
        test(c.name, async () => {
            const own = await launchBrowser(c.options);
            try {
                const page = await own.context.newPage();
                if (c.initScript) await page.addInitScript(c.initScript);
                await c.route?.(page);
                await page.goto(c.url?.() ?? shared.site.url);
                // The page marks that it cannot start the game as it shows its word; without
                // scripts the word is in the page as it loads.
                if (c.options?.javaScriptEnabled !== false) {
                    await page.waitForFunction(() => document.documentElement.dataset.unfit, null,
                                               { polling: 50, timeout: 30000 });
                }
                await c.check(page);
            } finally {
                await own.close();
            }
        });
    }
});

test('offline after one visit: the game starts and plays', async () => {
    const own = await launchBrowser();
    const ownSite = await serveSite();
    try {
        const { page, errors } = await openGame(own.context, ownSite.url);
        await waitForScreen(page, titleShown, 'the title on the first visit');
        await page.evaluate(async () => {
            const registration = await navigator.serviceWorker.ready;
            return registration.active.state;
        });
        await own.context.setOffline(true);
        await ownSite.close();
        await page.reload();
        await toMenu(page);
        await page.keyboard.press('1');
        await waitForScreen(page, (s) => gameShown(s) && readGame(s).stars >= 3, 'stars in the offline game');
        await page.keyboard.press('Escape');
        await page.keyboard.press('3');
        await waitForScreen(page, showsText('Sterrenvanger'), 'the scores offline');
        assertNoErrors(errors);
    } finally {
        await own.close();
        await ownSite.close().catch(() => {});
    }
});

test('a new build replaces the old one\'s cache once no page of the old one is open', async () => {
    const overrides = {};
    const own = await launchBrowser();
    const ownSite = await serveSite(overrides);
    try {
        const cachesOf = (page) => page.evaluate(() => caches.keys());
        const visit = async () => {
            const { page, errors } = await openGame(own.context, ownSite.url);
            await waitForScreen(page, titleShown, 'the title');
            await page.evaluate(() => navigator.serviceWorker.ready);
            return { page, errors };
        };
        const first = await visit();
        const [old] = await cachesOf(first.page);
        assert.match(old, /^triovang \/ [0-9a-f]{16}$/);
        await first.page.close();
        const worker = readFileSync(join(siteFolder, 'service-worker.js'), 'utf8');
        overrides['/service-worker.js'] = Buffer.from(worker.replace(/const version = '[^']*'/, "const version = 'next'"));
        const second = await visit();
        await second.page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
        await second.page.waitForFunction(async () => (await caches.keys()).includes('triovang / next'));
        await second.page.close();
        const third = await visit();
        await third.page.waitForFunction(async () => `${await caches.keys()}` === 'triovang / next');
        assertNoErrors([...first.errors, ...second.errors, ...third.errors]);
    } finally {
        await own.close();
        await ownSite.close();
    }
});

test('two builds under two paths of one site each keep their cache: both offline after one visit each', async () => {
    const other = mkdtempSync(join(tmpdir(), 'triovang-other-build-'));
    cpSync(siteFolder, other, { recursive: true });
    const worker = readFileSync(join(other, 'service-worker.js'), 'utf8');
    writeFileSync(join(other, 'service-worker.js'), worker.replace(/const version = '[^']*'/, "const version = 'other'"));
    const own = await launchBrowser();
    const ownSite = await createSiteServer(siteFolder, 0, {}, { mounts: { '/triovang/': siteFolder, '/other/': other } });
    const address = (path) => new URL(path, ownSite.url).href;
    try {
        const pages = [];
        for (const path of ['/triovang/', '/other/', '/triovang/']) {
            const { page, errors } = await openGame(own.context, address(path));
            await waitForScreen(page, titleShown, `the title at ${path}`);
            await page.evaluate(() => navigator.serviceWorker.ready);
            pages.push({ page, errors });
        }
        const names = await pages[0].page.evaluate(() => caches.keys());
        assert.deepEqual(names.map((name) => name.replace(/ [0-9a-f]{16}$/, ' <build>')).sort(),
                         ['triovang /other/ other', 'triovang /triovang/ <build>']);
        await own.context.setOffline(true);
        await ownSite.close();
        for (const [i, path] of ['/triovang/', '/other/'].entries()) {
            const { page } = pages[i];
            await page.reload();
            await toMenu(page);
            await page.keyboard.press('1');
            await waitForScreen(page, gameShown, `a game offline at ${path}`);
        }
        assertNoErrors(pages.flatMap(({ errors }) => errors));
    } finally {
        await own.close();
        await ownSite.close().catch(() => {});
        rmSync(other, { recursive: true, force: true });
    }
});

test('a phone can put the page on its home screen: a manifest with icons, full screen, sideways', async () => {
    const { page } = await openGame(shared.browser.context, shared.site.url);
    const manifest = await page.evaluate(async () => {
        const link = document.querySelector('link[rel="manifest"]');
        const response = await fetch(link.href);
        const body = await response.json();
        const icons = await Promise.all(body.icons.map(async (icon) => {
            const image = await fetch(new URL(icon.src, link.href));
            return { ...icon, ok: image.ok, type: image.headers.get('content-type') };
        }));
        return { ...body, icons };
    });
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'landscape');
    assert.equal(manifest.start_url, './');
    for (const size of ['192x192', '512x512']) {
        const icon = manifest.icons.find((i) => i.sizes === size);
        assert.ok(icon?.ok && icon.type === 'image/png', `an icon of ${size}`);
    }
    await page.close();
});

test('a screen reader is given the text of the screen, in a game the count and score', async () => {
    const { page, errors } = await openGame(shared.browser.context, shared.site.url);
    await toMenu(page);
    const reader = page.locator('#reader');
    await page.waitForFunction(() => document.getElementById('reader').textContent.includes('HOOFDMENU'));
    const menu = await reader.ariaSnapshot();
    for (const line of ['HOOFDMENU', '1. Triovang spelen', '2. Instrukties', '3. Hoogste scores bekijken',
                        '9. Einde programma', 'Maak Uw keuze']) {
        assert.ok(menu.includes(line), `${line} in the accessibility snapshot:\n${menu}`);
    }
    assert.ok(!menu.includes('*'), 'no stars');
    assert.equal(await reader.getAttribute('aria-live'), 'polite');
    // What the browser itself hands a screen reader: its accessibility tree holds the lines
    // (a region whose rendering the browser skips would be left out of it).
    const browserTree = await page.context().newCDPSession(page);
    const { nodes } = await browserTree.send('Accessibility.getFullAXTree');
    const heard = nodes.filter((n) => n.role?.value === 'StaticText' && !n.ignored).map((n) => n.name?.value);
    for (const line of ['HOOFDMENU', 'Maak Uw keuze']) {
        assert.ok(heard.includes(line), `${line} in the browser's accessibility tree: ${heard.join(' | ')}`);
    }
    await browserTree.detach();
    await page.keyboard.press('1');
    await page.waitForFunction(() => document.getElementById('reader').textContent.includes('Sterren'));
    const game = await reader.ariaSnapshot();
    assert.match(game, /Sterren : +\d+/);
    assert.match(game, /Score : +\d+/);
    assert.ok(!game.includes('*') && !game.includes('HOOFDMENU'), `only the count and score:\n${game}`);
    // Stars come three times a second and change only the field and the count: the reader is
    // told each new count, at most every two seconds, while the field's stars are never read.
    const countNow = () => Number(/Sterren : +(\d+)/.exec(document.getElementById('reader').textContent)?.[1]);
    const firstCount = await page.evaluate(countNow);
    await page.waitForFunction((first) => {
        const count = Number(/Sterren : +(\d+)/.exec(document.getElementById('reader').textContent)?.[1]);
        return count !== first;
    }, firstCount, { timeout: 6000 });
    assertNoErrors(errors);
    await page.close();
});
