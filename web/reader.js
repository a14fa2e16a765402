// The screen's text for a screen reader: once the screen has settled, its words
// (menu, instructions, score table, messages, prompts) go to a live region,
// without the stars, box lines and blocks around them. Which rows are read is
// the program's word (awaiting.readRows): in a game only the row of the star
// count and the score, not the field of stars.
import { keysMean } from './program.js';

const settleMs = 300;
// In a game the count changes three times a second; a reader hears it this often at most.
const gameEveryMs = 2000;
// What is drawn rather than written: stars, box lines, blocks.
const drawingCharacters = '[*\u2500-\u259f]';
const drawing = new RegExp(drawingCharacters, 'gu');
const drawingGlyph = new RegExp(`^${drawingCharacters}$`, 'u');
const blank = 32;

// The lines a reader is given for rows of screen text.
export function readableLines(rows) {
    return rows.map((row) => row.replace(drawing, ' ').replace(/\s+/g, ' ').trim())
        .filter((line) => line.length > 0);
}

export class ScreenText {
    // region: an element with aria-live; cells: the screen's cells (character, attribute),
    // kept up to date by the page; rowsOf(cells, readRows): rows of cells as text, those the
    // bit mask names (bit r - 1 for row r) or every row for 0; awaitingNow(): what the
    // program waits for (see the bridge's awaiting).
    constructor(region, cells, rowsOf, awaitingNow) {
        this.region = region;
        this.cells = cells;
        this.rowsOf = rowsOf;
        this.awaitingNow = awaitingNow;
        this.timer = null;
        this.last = '';
        this.lastAt = 0;
        // Each byte as a reader hears it: a drawing's byte as a blank. Until the glyphs
        // are known, every byte is heard as itself.
        this.heardAs = Uint8Array.from({ length: 256 }, (_, byte) => byte);
        // The screen's characters, as heard, when the region was last found up to date.
        this.heard = null;
    }

    setGlyphs(codePoints) {
        this.heardAs = Uint8Array.from(codePoints, (codePoint, byte) =>
            (byte === 0 || drawingGlyph.test(String.fromCodePoint(codePoint)) ? blank : byte));
        this.heard = null;
    }

    // The screen changed. Stars that twinkle change nothing a reader hears, and
    // seeing so from the cells spares the page a wake to read them.
    changed() {
        if (this.timer !== null || this.sameAsHeard()) return;
        this.timer = setTimeout(() => this.settle(), settleMs);
    }

    // What the program waits for changed, and with it perhaps the rows that are read.
    awaitingChanged() {
        this.heard = null;
        this.changed();
    }

    sameAsHeard() {
        if (this.heard === null) return false;
        for (let i = 0; i < this.heard.length; ++i) {
            if (this.heardAs[this.cells[2 * i]] !== this.heard[i]) return false;
        }
        return true;
    }

    settle() {
        this.timer = null;
        const awaiting = this.awaitingNow();
        const lines = readableLines(this.rowsOf(this.cells, awaiting.readRows));
        const text = lines.join('\n');
        if (text !== this.last) {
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
        this.heard ??= new Uint8Array(this.cells.length / 2);
        for (let i = 0; i < this.heard.length; ++i) this.heard[i] = this.heardAs[this.cells[2 * i]];
    }
}
