// The screen's text for a screen reader: once the screen has settled, its words
// (menu, instructions, score table, messages, prompts) go to a live region,
// without the stars, box lines and blocks around them. In a game only the line
// of the star count and the score is given, not the field of stars.
const settleMs = 300;
// In a game the count changes three times a second; a reader hears it this often at most.
const gameEveryMs = 2000;
const drawing = /[*\u2500-\u259f]/gu;
const gameLine = 'Sterren :';
const anyKeyPrompt = 'Druk op een toets';
// What the end of a game shows over the field.
const gameOverLines = ['Spel over', anyKeyPrompt];

// Whether rows of screen text are a game's screen, and whether a screen waits for any key.
export const showsGame = (rows) => rows.some((row) => row.includes(gameLine));
export const waitsForAnyKey = (rows) => rows.some((row) => row.includes(anyKeyPrompt));

// The lines a reader is given for a screen of 25 rows of text.
export function readableLines(rows) {
    const text = rows.map((row) => row.replace(drawing, ' ').replace(/\s+/g, ' ').trim());
    const game = text.find((line) => line.includes(gameLine));
    if (!game) return text.filter((line) => line.length > 0);
    return [game, ...text.filter((line) => gameOverLines.some((notice) => line.includes(notice)))];
}

export class ScreenText {
    // region: an element with aria-live; rowsNow(): the screen's rows as text.
    constructor(region, rowsNow) {
        this.region = region;
        this.rowsNow = rowsNow;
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
        const lines = readableLines(this.rowsNow());
        const text = lines.join('\n');
        if (text === this.last) return;
        const inGame = lines.length === 1 && lines[0].includes(gameLine);
        const wait = this.lastAt + gameEveryMs - performance.now();
        if (inGame && wait > 0) {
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
