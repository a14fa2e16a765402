// The page around the program: starts it once the page is visible and its
// window large enough, hands it the clock, the keys, the screen, the sound and
// the score storage (as Module.page), pauses it while the page is hidden or its
// window too small, and after its end offers to start again. Keys come from the
// keyboard, the on-screen keys and taps on the screen; what a tap means, and what
// a screen reader hears, is the program's word on what it waits for (the bridge's
// awaiting), never a reading of the screen's text. A server that keeps a world table
// gets the page's games offered to it (web/world.js). window.triovang lets tests and
// tools read the screen and the program's state.
import createTriovang from './triovang.js';
import { ProgramClock } from './clock.js';
import { programKeyOf } from './keys.js';
import { bridgeCalls, controlCodes, keysMean, shownScreens } from './program.js';
import { ScreenText } from './reader.js';
import { ReplayShelf } from './replays.js';
import { ScoreStorage, storageCalls } from './scores.js';
import { PageSound } from './sound.js';
import { TextScreen, columns, rows } from './screen.js';
import { TouchKeys, pressAlone } from './touch.js';
import { WorldTable, worldCalls } from './world.js';

const restartLine = 'Tik, klik of typ om TRIOVANG opnieuw te starten';
const notices = {
    window: 'Maak het venster groter: het spel heeft 80 x 25 tekens nodig. Het spel wacht.',
    turn: 'Draai het toestel een kwartslag om TRIOVANG te spelen',
    small: 'Dit scherm is te klein voor TRIOVANG',
};
// Room the on-screen keys take beside the screen when the device is held sideways
// (five rows of keys at the least size, with their gaps), for telling whether
// turning it would make the screen fit.
const sidewaysKeysWidth = 5 * 44 + 4 * 6 + 16;

const canvas = document.getElementById('screen');
const notice = document.getElementById('notice');
const screen = new TextScreen(canvas);
const clock = new ProgramClock();
const sound = new PageSound();
const storage = new ScoreStorage();
const replays = new ReplayShelf();
const world = new WorldTable(replays.bar, () => replays.showBar());
const keys = [];
const modelCells = new Uint8Array(screen.cells);
let cursor = { row: 1, column: 1, visible: false };
// The Unicode glyph of each code page 437 byte, as the program gave them.
let glyphs = new Uint32Array(256);
let state = 'starting';
// What the program waits for, as it last said.
let awaiting = { screen: shownScreens.starting, keys: keysMean.nothing, lines: [], tapKey: 0, readRows: 0 };

const stage = document.getElementById('stage');
const screenText = new ScreenText(document.getElementById('reader'), modelCells,
                                  (cells, readRows) => screen.text(cells, readRows), () => awaiting);
const touch = new TouchKeys(
    document.getElementById('keys'),
    document.getElementById('typing'),
    document.getElementById('escape-again'),
    (key) => offerKey(key),
    () => checkPause(),
);

const bridge = {
    clockSeconds: () => clock.seconds(),
    sleepUntil: (deadline, wakeOnKey) => clock.sleepUntil(deadline, wakeOnKey),
    takeKey: () => (keys.length > 0 ? keys.shift() : -1),
    keyWaiting: () => keys.length > 0,
    show(cells, row, column, visible) {
        modelCells.set(cells);
        cursor = { row, column, visible };
        screen.update(modelCells, cursor);
        screenText.changed();
    },
    awaiting(what) {
        awaiting = what;
        touch.waiting(what);
        touch.fieldOpen(what.keys === keysMean.nameField);
        screenText.awaitingChanged();
    },
    setGlyphs(codePoints) {
        glyphs = codePoints;
        screen.setGlyphs(codePoints);
        screenText.setGlyphs(codePoints);
    },
    tone: (frequency, ticks) => sound.tone(frequency, ticks),
    started() {
        state = 'running';
    },
    ended() {
        state = 'ended';
        showRestartLine();
    },
    scores: storage.bridge(),
    replays,
    world: world.bridge(),
};

// The name typed in the score entry is the one the world table is offered.
storage.onEntered = ([name]) => world.nameTyped(String.fromCodePoint(...Array.from(name, (byte) => glyphs[byte])));

window.triovang = Object.freeze({
    screen: () => screen.snapshot(modelCells),
    state: () => state,
    awaiting: () => awaiting,
});

// The program calls the page by these names, and the score storage and the world table by
// their own on their parts, bridge.scores and bridge.world; a page that lacks one, or has one
// the program does not know, must not start it.
function unmatchedCalls(part, names, prefix = '') {
    const missing = names.filter((name) => typeof part[name] !== 'function');
    const unknown = Object.keys(part).filter((name) => !names.includes(name));
    return [...missing, ...unknown].map((name) => prefix + name);
}

function checkBridge() {
    // The replays' part answers calls the program makes only where it keeps games.
    const { scores, world: worldPart, replays: replayPart, ...calls } = bridge;
    const unmatched = [...unmatchedCalls(calls, bridgeCalls), ...unmatchedCalls(scores, storageCalls, 'scores.'),
                       ...unmatchedCalls(worldPart, worldCalls, 'world.')];
    if (unmatched.length > 0) {
        throw new Error(`page calls do not match the program: ${unmatched.join(', ')}`);
    }
}

// The ended program leaves its cleared screen; the page adds one line to it.
function showRestartLine() {
    const cells = new Uint8Array(modelCells);
    for (let i = 0; i < restartLine.length && i < columns; ++i) {
        cells[2 * i] = restartLine.charCodeAt(i);
        cells[2 * i + 1] = 7;
    }
    screen.update(cells, { row: 1, column: 1, visible: false });
}

// A key for the program: kept while it runs and the page is not paused, until the
// program's console takes it into its key queue; after its end, any key starts it again.
function offerKey(key) {
    sound.start();
    if (state === 'ended') {
        location.reload();
        return;
    }
    if (state !== 'running' || clock.paused) return;
    keys.push(key);
    clock.keyArrived();
}

function onKey(event) {
    if (replays.listOpen || world.ownsKey(event)) return;
    const key = programKeyOf(event, awaiting.keys === keysMean.nameField);
    if (key === null) return;
    event.preventDefault();
    offerKey(key);
}

// A tap on the screen at a height (CSS pixels from the window's top), as the program
// waits: on a line of a choice its key, off the lines the screen's own tap key if it
// has one; any key where any key goes on; the device's keyboard for the name field;
// nothing in a game or while the program stands still.
function tapAt(clientY) {
    if (state === 'ended') {
        offerKey(controlCodes.space);
        return;
    }
    switch (awaiting.keys) {
    case keysMean.nameField:
        touch.fieldOpen(true);
        break;
    case keysMean.anyKey:
        offerKey(controlCodes.space);
        break;
    case keysMean.choices: {
        const bounds = canvas.getBoundingClientRect();
        const row = Math.floor(((clientY - bounds.top) / bounds.height) * rows) + 1;
        const line = awaiting.lines.find((l) => l.row === row);
        if (line) offerKey(line.key);
        else if (awaiting.tapKey !== 0) offerKey(awaiting.tapKey);
        break;
    }
    default:
        break;
    }
}

function onTouch(event) {
    const { clientY } = event.changedTouches[0];
    pressAlone(event, () => tapAt(clientY));
}

// A pen's tap; a mouse's click is no tap, and fingers come as touch events.
function onPen(event) {
    if (event.pointerType !== 'pen') return;
    event.preventDefault();
    tapAt(event.clientY);
}

// The room the screen has: its place in the page's layout, beside or above the keys.
function roomForScreen() {
    // The replays' bar, once shown, takes its height from the stage's.
    replays.barHeight();
    return { width: stage.clientWidth, height: stage.clientHeight };
}

function noticeText() {
    if (!touch.visible) return notices.window;
    const { innerWidth: width, innerHeight: height } = window;
    const turned = width < height && screen.fits(height - sidewaysKeysWidth, width);
    return turned ? notices.turn : notices.small;
}

// The program runs while the page is visible and its window large enough.
function checkPause() {
    const { width, height } = roomForScreen();
    const fits = screen.layout(width, height);
    notice.textContent = fits ? '' : noticeText();
    notice.hidden = fits;
    canvas.hidden = !fits;
    if (document.hidden || !fits) {
        clock.pause();
        sound.pause();
    } else {
        clock.resume();
        sound.resume();
    }
    return fits;
}

function whenRunnable() {
    return new Promise((resolve) => {
        const check = () => {
            if (document.hidden || !checkPause()) return;
            document.removeEventListener('visibilitychange', check);
            window.removeEventListener('resize', check);
            resolve();
        };
        document.addEventListener('visibilitychange', check);
        window.addEventListener('resize', check);
        check();
    });
}

function failed(reason) {
    console.error('TRIOVANG:', reason);
    document.dispatchEvent(new CustomEvent('triovang-failed'));
}

async function start() {
    window.addEventListener('keydown', onKey);
    window.addEventListener('resize', checkPause);
    document.addEventListener('visibilitychange', checkPause);
    document.addEventListener('mousedown', () => {
        sound.start();
        canvas.focus();
        if (state === 'ended') location.reload();
    });
    canvas.addEventListener('touchstart', onTouch, { passive: false });
    canvas.addEventListener('pointerdown', onPen);
    if ('serviceWorker' in navigator) {
        navigator.serviceWorker.register('service-worker.js').catch((reason) => {
            console.warn('TRIOVANG: niet offline te spelen', reason);
        });
    }
    checkPause();
    canvas.focus();
    checkBridge();
    await whenRunnable();
    await createTriovang({ page: bridge, onAbort: failed });
}

if (!document.documentElement.dataset.unfit) start().catch(failed);
