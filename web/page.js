// The page around the program: starts it once the page is visible, hands it
// the clock, the keys, the screen, the sound and the score storage (as
// Module.page), pauses it while the page is hidden or its window too small,
// and after its end offers to start again. window.triovang lets tests and
// tools read the screen and the program's state.
import createTriovang from './triovang.js';
import { ProgramClock } from './clock.js';
import { programKeyOf } from './keys.js';
import { ScoreStorage } from './scores.js';
import { PageSound } from './sound.js';
import { TextScreen, columns } from './screen.js';

const keyQueueCapacity = 64;
const restartLine = 'Druk op een toets of klik om TRIOVANG opnieuw te starten';

const canvas = document.getElementById('screen');
const notice = document.getElementById('notice');
const screen = new TextScreen(canvas);
const clock = new ProgramClock();
const sound = new PageSound();
const storage = new ScoreStorage();
const keys = [];
const modelCells = new Uint8Array(screen.cells);
let state = 'starting';

const bridge = {
    clockSeconds: () => clock.seconds(),
    sleepUntil: (deadline, wakeOnKey) => clock.sleepUntil(deadline, wakeOnKey),
    takeKey: () => (keys.length > 0 ? keys.shift() : -1),
    keyWaiting: () => keys.length > 0,
    show(cells, row, column, visible) {
        modelCells.set(cells);
        screen.update(modelCells, { row, column, visible });
    },
    setGlyphs: (codePoints) => screen.setGlyphs(codePoints),
    tone: (frequency, ticks) => sound.tone(frequency, ticks),
    started() {
        state = 'running';
    },
    ended() {
        state = 'ended';
        showRestartLine();
    },
    scores: storage,
};

window.triovang = Object.freeze({
    screen: () => screen.snapshot(modelCells),
    state: () => state,
});

// The ended program leaves its cleared screen; the page adds one line to it.
function showRestartLine() {
    const cells = new Uint8Array(modelCells);
    for (let i = 0; i < restartLine.length && i < columns; ++i) {
        cells[2 * i] = restartLine.charCodeAt(i);
        cells[2 * i + 1] = 7;
    }
    screen.update(cells, { row: 1, column: 1, visible: false });
}

function onKey(event) {
    sound.start();
    if (state === 'ended') {
        event.preventDefault();
        location.reload();
        return;
    }
    const key = programKeyOf(event);
    if (key === null) return;
    event.preventDefault();
    if (state !== 'running') return;
    if (keys.length < keyQueueCapacity) keys.push(key);
    clock.keyArrived();
}

// The program runs while the page is visible and its window large enough.
function checkPause() {
    const fits = screen.layout();
    notice.hidden = fits;
    canvas.hidden = !fits;
    if (document.hidden || !fits) {
        clock.pause();
        sound.pause();
    } else {
        clock.resume();
        sound.resume();
    }
}

function whenVisible() {
    if (!document.hidden) return Promise.resolve();
    return new Promise((resolve) => {
        const listener = () => {
            if (document.hidden) return;
            document.removeEventListener('visibilitychange', listener);
            resolve();
        };
        document.addEventListener('visibilitychange', listener);
    });
}

window.addEventListener('keydown', onKey);
window.addEventListener('resize', checkPause);
document.addEventListener('visibilitychange', checkPause);
document.addEventListener('mousedown', () => {
    sound.start();
    canvas.focus();
    if (state === 'ended') location.reload();
});
checkPause();
canvas.focus();

await whenVisible();
createTriovang({ page: bridge });
