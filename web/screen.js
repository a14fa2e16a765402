// The 80 x 25 text screen on a canvas, drawn straight from the program's cells:
// 16 text colours on 8 backgrounds, blinking characters and the cursor drawn
// as a colour text screen does, cells of 8:16 scaled by whole device pixels to
// fill the window. Only cells that changed are drawn again, once the program
// has handed the browser back its event loop. Where the browser can, the canvas
// is drawn as an offscreen canvas: its frames go to the screen without a frame
// of the page around it, which halves what each change costs the machine.
import { drawGlyph, drawnByHand } from './glyphs.js';
import { screenColumns, screenRows } from './program.js';

export const rows = screenRows;
export const columns = screenColumns;
// The narrowest cell, in device pixels, that is still legible (a cell is twice
// as high); below it the notice shows.
const smallestCellWidth = 6;
const blinkHalfPeriodMs = 267;
const cursorHalfPeriodMs = 133;

const palette = [
    '#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
    '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff',
];

export class TextScreen {
    constructor(canvas) {
        this.canvas = canvas;
        this.surface = canvas.transferControlToOffscreen ? canvas.transferControlToOffscreen() : canvas;
        this.ctx = this.surface.getContext('2d', { alpha: false });
        this.cells = new Uint8Array(rows * columns * 2);
        for (let i = 0; i < rows * columns; ++i) {
            this.cells[2 * i] = 32;
            this.cells[2 * i + 1] = 7;
        }
        this.shown = null;
        this.glyphs = Array.from({ length: 256 }, (_, i) => i);
        this.cursor = { row: 1, column: 1, visible: false };
        this.cellWidth = 0;
        this.cellHeight = 0;
        this.blinkOn = true;
        this.cursorOn = true;
        this.blinkTimer = null;
        this.drawPending = false;
    }

    setGlyphs(codePoints) {
        this.glyphs = Array.from(codePoints);
        this.redrawAll();
    }

    // The program's cells (character, attribute) and cursor.
    update(cells, cursor) {
        this.cells.set(cells);
        this.cursor = cursor;
        this.request();
    }

    // The widest whole cell, in device pixels, for a room of CSS pixels.
    static cellWidthFor(width, height) {
        const ratio = window.devicePixelRatio || 1;
        return Math.min(Math.floor((width * ratio) / columns), Math.floor((height * ratio) / (rows * 2)));
    }

    // Whether the screen is legible in a room of CSS pixels.
    fits(width, height) {
        return TextScreen.cellWidthFor(width, height) >= smallestCellWidth;
    }

    // Sizes the canvas for a room of CSS pixels; false when it is too small.
    layout(width, height) {
        const ratio = window.devicePixelRatio || 1;
        const cellWidth = TextScreen.cellWidthFor(width, height);
        if (cellWidth < smallestCellWidth) return false;
        if (cellWidth !== this.cellWidth) {
            this.cellWidth = cellWidth;
            this.cellHeight = 2 * cellWidth;
            this.surface.width = columns * cellWidth;
            this.surface.height = rows * this.cellHeight;
            this.canvas.style.width = `${this.surface.width / ratio}px`;
            this.canvas.style.height = `${this.surface.height / ratio}px`;
            this.fontFor(cellWidth);
            this.redrawAll();
        }
        return true;
    }

    fontFor(cellWidth) {
        const ctx = this.ctx;
        ctx.font = '100px monospace';
        const advance = ctx.measureText('M').width || 60;
        const size = Math.min(1.6 * cellWidth, (100 * cellWidth) / advance);
        this.font = `${size.toFixed(2)}px monospace`;
    }

    redrawAll() {
        this.shown = null;
        this.request();
    }

    // One drawing for all that changed while the program ran; the program
    // runs until it sleeps, so the drawing follows at once when it does.
    request() {
        if (this.drawPending) return;
        this.drawPending = true;
        queueMicrotask(() => this.draw());
    }

    draw() {
        this.drawPending = false;
        if (this.cellWidth === 0) return;
        const ctx = this.ctx;
        ctx.font = this.font;
        ctx.textAlign = 'center';
        ctx.textBaseline = 'middle';
        const shown = this.shown;
        let blinking = false;
        for (let i = 0; i < rows * columns; ++i) {
            const ch = this.cells[2 * i];
            const attr = this.cells[2 * i + 1];
            const cursorHere = this.cursorCell() === i;
            const look = this.lookOf(ch, attr, cursorHere);
            if (attr & 0x80) blinking = true;
            if (shown && shown[i] === look) continue;
            this.drawCell(i, ch, attr, cursorHere);
            if (shown) shown[i] = look;
        }
        if (!shown) {
            this.shown = new Array(rows * columns);
            for (let i = 0; i < rows * columns; ++i) {
                const i2 = 2 * i;
                this.shown[i] = this.lookOf(this.cells[i2], this.cells[i2 + 1], this.cursorCell() === i);
            }
        }
        this.keepBlinking(blinking || this.cursor.visible);
    }

    cursorCell() {
        if (!this.cursor.visible) return -1;
        return (this.cursor.row - 1) * columns + (this.cursor.column - 1);
    }

    // What a cell shows now, as one number: its character, colours, blink phase and cursor.
    lookOf(ch, attr, cursorHere) {
        const hidden = attr & 0x80 && !this.blinkOn ? 1 : 0;
        const cursor = cursorHere && this.cursorOn ? 1 : 0;
        return ch | ((attr & 0x7f) << 8) | (hidden << 15) | (cursor << 16);
    }

    drawCell(i, ch, attr, cursorHere) {
        const ctx = this.ctx;
        const w = this.cellWidth;
        const h = this.cellHeight;
        const x0 = (i % columns) * w;
        const y0 = Math.floor(i / columns) * h;
        const foreground = palette[attr & 0x0f];
        const background = palette[(attr >> 4) & 0x07];
        ctx.fillStyle = background;
        ctx.fillRect(x0, y0, w, h);
        if (!(attr & 0x80) || this.blinkOn) {
            const codePoint = this.glyphs[ch];
            if (drawnByHand(codePoint)) {
                drawGlyph(ctx, codePoint, x0, y0, w, h, foreground, background);
            } else if (codePoint > 32) {
                ctx.fillStyle = foreground;
                ctx.fillText(String.fromCodePoint(codePoint), x0 + w / 2, y0 + h / 2 + h / 32);
            }
        }
        if (cursorHere && this.cursorOn) {
            const t = Math.max(1, Math.round(h / 8));
            ctx.fillStyle = foreground;
            ctx.fillRect(x0, y0 + h - t - Math.round(h / 16), w, t);
        }
    }

    // Blinking characters and the cursor change phase on a timer that runs only
    // while something on the screen blinks.
    keepBlinking(needed) {
        if (!needed) {
            clearTimeout(this.blinkTimer);
            this.blinkTimer = null;
            return;
        }
        if (this.blinkTimer !== null) return;
        const tick = () => {
            const now = performance.now();
            this.blinkOn = Math.floor(now / blinkHalfPeriodMs) % 2 === 0;
            this.cursorOn = Math.floor(now / cursorHalfPeriodMs) % 2 === 0;
            const period = this.cursor.visible ? cursorHalfPeriodMs : blinkHalfPeriodMs;
            this.blinkTimer = setTimeout(tick, period - (now % period) + 1);
            this.request();
        };
        this.blinkTimer = setTimeout(tick, 0);
    }

    // A screen of cells as its rows of text: every row, or those the bit mask
    // readRows names (bit r - 1 for row r).
    text(cells, readRows = 0) {
        const lines = [];
        for (let r = 0; r < rows; ++r) {
            if (readRows !== 0 && !((readRows >>> r) & 1)) continue;
            let line = '';
            for (let c = 0; c < columns; ++c) {
                const ch = cells[2 * (r * columns + c)];
                line += ch === 0 ? ' ' : String.fromCodePoint(this.glyphs[ch]);
            }
            lines.push(line);
        }
        return lines;
    }

    // A screen of cells as text and colours.
    snapshot(cells) {
        const result = { rows: [], fg: [], bg: [], blink: [] };
        for (let r = 0; r < rows; ++r) {
            let text = '';
            const fg = [];
            const bg = [];
            const blink = [];
            for (let c = 0; c < columns; ++c) {
                const i = 2 * (r * columns + c);
                const ch = cells[i];
                const attr = cells[i + 1];
                text += ch === 0 ? ' ' : String.fromCodePoint(this.glyphs[ch]);
                fg.push(attr & 0x0f);
                bg.push((attr >> 4) & 0x07);
                blink.push((attr & 0x80) !== 0);
            }
            result.rows.push(text);
            result.fg.push(fg);
            result.bg.push(bg);
            result.blink.push(blink);
        }
        return result;
    }
}
