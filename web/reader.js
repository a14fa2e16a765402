// The screen's text for a screen reader: once the screen has settled, its words
// (menu, instructions, score table, messages, prompts) go to a live region,
// without the stars, box lines and blocks around them. Which rows are read is
// the program's word (awaiting.readRows): in a game only the row of the star
// count and the score, not the field of stars.
import { keysMean } from './program.js';

const settleMs = 300;
// In a game the count changes three times a second; a reader hears it this often at most.
const gameEveryMs = 2000;
const drawing = /[*\u2500-\u259f]/gu;

// The lines a reader is given for rows of screen text.
export function readableLines(rows) {
    return rows.map((row) => row.replace(drawing, ' ').replace(/\s+/g, ' ').trim())
        .filter((line) => line.length > 0);
}

export class ScreenText {
    // region: an element with aria-live; rowsNow(readRows): the screen's rows as text,
    // those the bit mask names (bit r - 1 for row r) or every row for 0;
    // awaitingNow(): what the program waits for (see the bridge's awaiting).
    constructor(region, rowsNow, awaitingNow) {
        this.region = region;
        this.rowsNow = rowsNow;
        this.awaitingNow = awaitingNow;
        this.timer = null;
        this.last = '';
        this.lastAt = 0;
    }

    changed() {
        if (this.timer !== null) return;
        this.timer = setTimeout(() => this.settle(), settleMs);
    }

    settle() {
        this.timer = null;
        const awaiting = this.awaitingNow();
        const lines = readableLines(this.rowsNow(awaiting.readRows));
        const text = lines.join('\n');
        if (text === this.last) return;
        const wait = this.lastAt + gameEveryMs - performance.now();
        if (awaiting.keys === keysMean.game && wait > 0) {
            this.timer = setTimeout(() => this.settle(), wait);
            return;
        }
        this.last = text;
        this.lastAt = performance.now();
        this.region.replaceChildren(
            ...lines.map((line) => Object.assign(document.createElement('p'), { textContent: line })),
        );
    }
}
