#!/usr/bin/env node
// The web page's benchmark (the web part of `make bench`): the built site in
// Debian's headless Chromium. Measures the time from the start of the load to
// the complete title screen, the CPU of the page's renderer process (and of
// Chromium's audio service beside it) at the main menu and in a game left
// alone, the same at the menu on a phone-sized touch screen (844 x 390 at device
// scale 3, the on-screen keys beside the screen), and the bytes the page loads on a
// first visit, gzipped (later loads come from its service worker). Each CPU figure is taken once
// the screen has settled: the browser compiles the program's busiest functions
// anew in its first seconds on a screen, which is no cost of a screen left alone,
// and no sooner than the browser's own collections after its start are over.
// Beside each screen it measures a yardstick over the same seconds, in browsers of
// its own started with the page's: a bare page (bench/web/yardstick/) that changes
// one cell-sized rectangle of a canvas as often as that screen changed, as a plain
// and as an offscreen canvas, so the report shows the page's CPU beside the least a
// page costs for its frames.
// Beside the game it measures the same page without Web Audio, in a browser of its own
// too, so that the report shows how much of the game's figure is its capture tunes.
// The phone's game is measured too, and the CPU of the seconds after a key, while
// the page keeps its sound running. Last, the time from a key to the first sample
// of its beep, rendered by the page's audio worklet, in Chromium and in Debian's
// Firefox ESR (bench/web/beep-latency.mjs): dated by the sample's place in the
// stream, and by when the browser rendered its block (a burst of blocks at once).
// Usage: node bench/web/web-bench.mjs [site folder] [seconds per CPU figure]
import { readFileSync, readdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { createSiteServer } from '../../scripts/web/site-server.mjs';
import { chromiumFlags, chromiumPath } from '../../scripts/web/chromium.mjs';
import { firefoxInstalled, launchFirefox } from '../../scripts/web/firefox.mjs';
import { recordTones } from '../../scripts/web/tone-recorder.mjs';
import { beepLatency, summary } from './beep-latency.mjs';

const site = process.argv[2] ?? 'build-web/site';
const cpuSeconds = Number(process.argv[3] ?? 20);
const loads = 5;
const settleMs = 5000;
// A fresh browser's JavaScript engine collects garbage while its page idles, some 30 s and
// again some 65 s after it started, about 0.2 s of work in all (V8's memory reducer: the
// same with the bare yardstick page, and none of it with --js-flags=--no-memory-reducer).
// A figure taken over it would count the browser's start as the screen's cost (or the
// yardstick's), so no figure starts before.
const startedBrowserMs = 80000;
const ticksPerSecond = 100; // USER_HZ of /proc/<pid>/stat
const rateSeconds = 5;
const blinkHalfPeriodMs = 267; // as web/screen.js
const yardstickFolder = join(dirname(fileURLToPath(import.meta.url)), 'yardstick');

function processes() {
    const found = [];
    for (const entry of readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            // Chromium's child processes rewrite their command line into one string.
            const cmdline = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0').join(' ');
            const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            found.push({ pid: Number(entry), ppid: Number(fields[1]), cmdline,
                         cpu: Number(fields[11]) + Number(fields[12]) });
        } catch {
            // gone meanwhile
        }
    }
    return found;
}

// The browser's renderer and audio service processes: descendants of the one
// started with this profile.
function browserProcesses(profile) {
    const all = processes();
    const root = all.find((p) => p.cmdline.includes(`--user-data-dir=${profile}`) &&
                                 !p.cmdline.includes('--type='));
    const family = new Set([root?.pid]);
    let grown = true;
    while (grown) {
        grown = false;
        for (const p of all) {
            if (!family.has(p.pid) && family.has(p.ppid)) {
                family.add(p.pid);
                grown = true;
            }
        }
    }
    const members = all.filter((p) => family.has(p.pid));
    return {
        renderers: members.filter((p) => p.cmdline.includes('--type=renderer')),
        audio: members.filter((p) => p.cmdline.includes('audio.mojom')),
    };
}

// CPU of the processes over a time, in ticks: each one's own growth, so that a
// process that ends or starts meanwhile does not count what it used before.
function cpuBetween(before, after) {
    const at = new Map(before.map((p) => [p.pid, p.cpu]));
    return after.reduce((sum, p) => sum + p.cpu - (at.get(p.pid) ?? 0), 0);
}

// CPU of each browser's renderers and of its audio service over the same time, in % of one core.
async function cpuOver(profiles, seconds) {
    const before = profiles.map(browserProcesses);
    const start = performance.now();
    await new Promise((done) => setTimeout(done, seconds * 1000));
    const after = profiles.map(browserProcesses);
    const elapsed = (performance.now() - start) / 1000;
    const percent = (b, a) => (100 * cpuBetween(b, a)) / ticksPerSecond / elapsed;
    return profiles.map((_, i) => ({ renderer: percent(before[i].renderers, after[i].renderers),
                                    audio: percent(before[i].audio, after[i].audio) }));
}

const titleComplete = () => {
    const shot = window.triovang?.screen();
    const text = shot?.rows.join('\n') ?? '';
    return text.includes('[Esc] = Einde') && text.includes('██████') ? performance.now() : false;
};

// How often the screen changes while left alone, in changes per second: the
// cells polled every 10 ms for a while (after a CPU figure, never during one),
// and while anything blinks, each phase of the blinking besides.
const changeRate = (seconds) => new Promise((done) => {
    let last = JSON.stringify(window.triovang.screen());
    let changes = 0;
    let blinking = false;
    const poll = setInterval(() => {
        const shot = window.triovang.screen();
        blinking ||= shot.blink.some((row) => row.some(Boolean));
        const now = JSON.stringify(shot);
        if (now !== last) ++changes;
        last = now;
    }, 10);
    setTimeout(() => {
        clearInterval(poll);
        done({ changes: changes / seconds, blinking });
    }, seconds * 1000);
});

// A game left alone captures at random, each capture with its tune (the page's sound
// running for it): its figures are taken over twice as long, and the captures counted
// (each scores 2) from the score before and after.
const gameSeconds = 2 * cpuSeconds;
const scoreNow = () => Number(/Score : +(\d+)/.exec(window.triovang.screen().rows[21])?.[1] ?? NaN);
const pointsPerCapture = 2;

// The page as a browser without Web Audio gets it: silent, with the same timing.
const withoutWebAudio = () => {
    delete window.AudioContext;
    delete window.AudioWorkletNode;
};

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The settle after a screen appeared, and no sooner than the browser's start is over.
const settled = (page, launchedAt) =>
    page.waitForTimeout(Math.max(settleMs, launchedAt + startedBrowserMs - performance.now()));

const server = await createSiteServer(site);
const yardstickServer = await createSiteServer(yardstickFolder);
// A browser of its own at the desk's 1280 x 800, its profile in a scratch folder; its CPU
// is told apart from the others' by that profile.
async function launchAtDesk(name) {
    const profile = mkdtempSync(join(tmpdir(), `triovang-bench-${name}`));
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: chromiumPath, headless: true, args: chromiumFlags,
        viewport: { width: 1280, height: 800 },
    });
    return { profile, context };
}

const launchedAt = performance.now();
const { profile, context } = await launchAtDesk('');
// The yardsticks, as an offscreen and as a plain canvas, each in a browser of its own started
// with the page's and measured over the same seconds as the page: what else the machine
// does meanwhile weighs on both alike. Each changes as often as the screen measured changed.
const yardsticks = [];
// The browsers started beside the page's: the yardsticks' and the silent page's.
const beside = [];
const yardsticksAt = (rate) =>
    Promise.all(yardsticks.map((y) => y.page.evaluate((perSecond) => window.yardstick.setRate(perSecond), rate)));
const closeBeside = async () => {
    yardsticks.length = 0;
    for (const y of beside.splice(0)) {
        await y.context.close();
        rmSync(y.profile, { recursive: true, force: true });
    }
};
try {
    for (const offscreen of [true, false]) {
        const yardstick = await launchAtDesk('yardstick-');
        yardstick.page = await yardstick.context.newPage();
        yardsticks.push(yardstick);
        beside.push(yardstick);
        await yardsticks.at(-1).page.goto(`${yardstickServer.url}?rate=0&offscreen=${offscreen ? 1 : 0}`);
    }
    // The silent page, loaded once, goes the page's way to its game, in step with it.
    const silentBrowser = await launchAtDesk('silent-');
    beside.push(silentBrowser);
    const silent = await silentBrowser.context.newPage();
    await silent.addInitScript(withoutWebAudio);
    await silent.goto(server.url);
    await silent.waitForFunction(titleComplete, null, { polling: 'raf', timeout: 10000 });
    await silent.keyboard.press('Space');
    await silent.waitForFunction(() => window.triovang.screen().rows.join('').includes('Maak Uw keuze'));

    const page = await context.newPage();
    const titles = [];
    let firstVisit = [];
    for (let i = 0; i < loads; ++i) {
        server.served.length = 0;
        await page.goto(server.url);
        const done = await page.waitForFunction(titleComplete, null, { polling: 'raf', timeout: 10000 });
        titles.push((await done.jsonValue()) / 1000);
        // The first visit's files, each once: the page fetches them and its service worker
        // asks for the same files again to keep them.
        if (i === 0) firstVisit = [...new Set(server.served.map((file) => file.path))];
    }
    const fileOf = (path) => join(site, path === '/' ? 'index.html' : path);
    const bytes = firstVisit.reduce((sum, path) => sum + readFileSync(fileOf(path)).length, 0);
    const gzipped = firstVisit.reduce((sum, path) => sum + gzipSync(readFileSync(fileOf(path))).length, 0);

    // Each screen's rate of change is measured first, for the yardsticks to follow it.
    const framesOf = (rate) => rate.changes + (rate.blinking ? 1000 / blinkHalfPeriodMs : 0);
    const measured = [profile, ...yardsticks.map((y) => y.profile)];
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.triovang.screen().rows.join('').includes('Maak Uw keuze'));
    const menuRate = await page.evaluate(changeRate, rateSeconds);
    await yardsticksAt(framesOf(menuRate));
    await settled(page, launchedAt);
    const [menu, menuOffscreen, menuCanvas] = await cpuOver(measured, cpuSeconds);
    const inGame = () => window.triovang.screen().rows[21].includes('Sterren :');
    await Promise.all([page, silent].map((p) => p.keyboard.press('1')));
    await Promise.all([page, silent].map((p) => p.waitForFunction(inGame)));
    const gameRate = await page.evaluate(changeRate, rateSeconds);
    await yardsticksAt(framesOf(gameRate));
    await page.waitForTimeout(settleMs);
    const scoresBefore = await Promise.all([page, silent].map((p) => p.evaluate(scoreNow)));
    const [game, gameOffscreen, gameCanvas, gameSilent] = await cpuOver([...measured, silentBrowser.profile], gameSeconds);
    game.captures = ((await page.evaluate(scoreNow)) - scoresBefore[0]) / pointsPerCapture;
    gameSilent.captures = ((await silent.evaluate(scoreNow)) - scoresBefore[1]) / pointsPerCapture;
    await closeBeside();
    const yardstickFigures = {
        menu: { rate: framesOf(menuRate), offscreen: menuOffscreen, canvas: menuCanvas },
        game: { rate: framesOf(gameRate), offscreen: gameOffscreen, canvas: gameCanvas },
    };
    // The seconds after a key (the arrow into the wall, refused with a beep), while the
    // page keeps its sound running for the next one.
    await page.keyboard.press('ArrowLeft');
    const [soundKept] = await cpuOver([profile], 4);

    // The menu on a phone held sideways, its keys beside the screen, in a browser of its own.
    const phoneProfile = mkdtempSync(join(tmpdir(), 'triovang-bench-phone-'));
    const phoneLaunchedAt = performance.now();
    const phone = await chromium.launchPersistentContext(phoneProfile, {
        executablePath: chromiumPath, headless: true, args: chromiumFlags,
        viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    });
    let phoneMenu;
    let phoneGame;
    try {
        const phonePage = await phone.newPage();
        await phonePage.goto(server.url);
        await phonePage.waitForFunction(titleComplete, null, { polling: 'raf', timeout: 10000 });
        await phonePage.getByRole('button', { name: 'Spatie', exact: true }).tap();
        await phonePage.waitForFunction(() => window.triovang.screen().rows.join('').includes('Maak Uw keuze'));
        await settled(phonePage, phoneLaunchedAt);
        [phoneMenu] = await cpuOver([phoneProfile], cpuSeconds);
        await phonePage.getByRole('button', { name: '1', exact: true }).tap();
        await phonePage.waitForFunction(() => window.triovang.screen().rows[21].includes('Sterren :'));
        await phonePage.waitForTimeout(settleMs + 1000);
        const phoneScoreBefore = await phonePage.evaluate(scoreNow);
        [phoneGame] = await cpuOver([phoneProfile], gameSeconds);
        phoneGame.captures = ((await phonePage.evaluate(scoreNow)) - phoneScoreBefore) / pointsPerCapture;
    } finally {
        await phone.close();
        rmSync(phoneProfile, { recursive: true, force: true });
    }

    // Key to beep in both browsers, each a fresh one.
    const beeps = {};
    {
        const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: chromiumFlags });
        try {
            const beepPage = await (await browser.newContext()).newPage();
            await beepPage.addInitScript(recordTones);
            beeps.Chromium = await beepLatency({
                goto: (url) => beepPage.goto(url),
                evaluate: (fn, arg) => beepPage.evaluate(fn, arg),
                press: (key) => beepPage.keyboard.press(key),
            }, server.url);
        } finally {
            await browser.close();
        }
    }
    if (firefoxInstalled()) {
        const firefox = await launchFirefox({ preload: recordTones });
        try {
            beeps['Firefox ESR'] = await beepLatency(firefox.page, server.url);
        } finally {
            await firefox.close();
        }
    }

    const row = (figure, unit, value, target) => console.log(`| ${figure} | ${unit} | ${value} | ${target} |`);
    console.log(`\nWeb page in headless Chromium (${(await context.browser()?.version()) ?? 'chromium'}), ` +
                `${loads} loads, CPU over ${cpuSeconds} s each (a game ${gameSeconds} s)\n`);
    console.log('| figure | unit | web page | target |');
    console.log('|---|---|---|---|');
    row('load to full title screen, median (min-max)', 's',
        `${median(titles).toFixed(3)} (${Math.min(...titles).toFixed(3)}-${Math.max(...titles).toFixed(3)})`, '≤ 1.5');
    row('CPU, main menu left alone: renderer (audio service)', '% of one core',
        `${menu.renderer.toFixed(2)} (${menu.audio.toFixed(2)})`, '≤ 2');
    row(`CPU, game left alone, ${gameSeconds} s: renderer (audio service) / captures, each with its tune`,
        '% of one core / captures', `${game.renderer.toFixed(2)} (${game.audio.toFixed(2)}) / ${game.captures}`, '≤ 1');
    for (const [name, figure] of [['main menu', menu], ['game', game]]) {
        const y = yardstickFigures[name === 'game' ? 'game' : 'menu'];
        row(`yardstick at the ${name}'s ${y.rate.toFixed(1)} changes/s: offscreen / plain canvas`, '% of one core',
            `${y.offscreen.renderer.toFixed(2)} / ${y.canvas.renderer.toFixed(2)}`, '');
        row(`${name}: page / yardstick, offscreen (plain canvas)`, 'ratio',
            `${(figure.renderer / y.offscreen.renderer).toFixed(2)} (${(figure.renderer / y.canvas.renderer).toFixed(2)})`,
            name === 'game' ? '≤ 1.5' : '≤ 1.2');
    }
    row(`CPU, the same game without Web Audio (silent), over the same ${gameSeconds} s: renderer / captures`,
        '% of one core / captures', `${gameSilent.renderer.toFixed(2)} / ${gameSilent.captures}`, '');
    row('game without Web Audio: page / yardstick, offscreen (plain canvas)', 'ratio',
        `${(gameSilent.renderer / yardstickFigures.game.offscreen.renderer).toFixed(2)} ` +
        `(${(gameSilent.renderer / yardstickFigures.game.canvas.renderer).toFixed(2)})`, '');
    row('CPU, main menu left alone on a phone, 844 x 390 at scale 3: renderer (audio service)', '% of one core',
        `${phoneMenu.renderer.toFixed(2)} (${phoneMenu.audio.toFixed(2)})`, '');
    row(`CPU, game left alone on a phone, 844 x 390 at scale 3, ${gameSeconds} s: renderer (audio service) / captures`,
        '% of one core / captures',
        `${phoneGame.renderer.toFixed(2)} (${phoneGame.audio.toFixed(2)}) / ${phoneGame.captures}`, '≤ 1');
    row('CPU, game, the 4 s after a key while the sound keeps running: renderer (audio service)', '% of one core',
        `${soundKept.renderer.toFixed(2)} (${soundKept.audio.toFixed(2)})`, '');
    for (const [browser, figures] of Object.entries(beeps)) {
        const s = summary(figures);
        const r = summary({ ...figures, ...figures.rendered });
        row(`${browser}: key to the beep's first sample in a game, ${s.keys} keys 0.15-3 s apart, by its place ` +
            'in the stream: median (min-max)', 'ms', `${s.median} (${s.min}-${s.max})`, '≤ 30');
        row(`${browser}: spread of those / merged beeps / keys left out, come while the game waited after a capture`,
            'ms / beeps / keys', `${s.spread} / ${s.merged} / ${s.inCapture}`, '≤ 10 / 0 /');
        row(`${browser}: the same, ${r.keys} keys, by when its block was rendered: median (min-max) / spread`, 'ms',
            `${r.median} (${r.min}-${r.max}) / ${r.spread}`, '');
        row(`${browser}: the first key's beep (the sound starting) / a key after 7 s of silence (waking it)`, 'ms',
            `${s.first} / ${figures.afterSilence}`, '');
    }
    row('page loaded on a first visit: files / bytes / gzipped', 'bytes',
        `${firstVisit.length} / ${bytes} / ${gzipped}`, 'gzipped ≤ 307200');
} finally {
    await closeBeside();
    await context.close();
    await server.close();
    await yardstickServer.close();
    rmSync(profile, { recursive: true, force: true });
}
