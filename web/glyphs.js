// Box lines, blocks and shades drawn as rectangles on the cell's own pixels,
// so that lines and blocks join their neighbours without a gap at any size.
// Every other glyph comes from the browser's monospace font.

// Arms of each box-drawing character: up, right, down, left; 1 single, 2 double.
const boxArms = new Map([
    [0x2500, [0, 1, 0, 1]], [0x2502, [1, 0, 1, 0]], [0x250c, [0, 1, 1, 0]],
    [0x2510, [0, 0, 1, 1]], [0x2514, [1, 1, 0, 0]], [0x2518, [1, 0, 0, 1]],
    [0x251c, [1, 1, 1, 0]], [0x2524, [1, 0, 1, 1]], [0x252c, [0, 1, 1, 1]],
    [0x2534, [1, 1, 0, 1]], [0x253c, [1, 1, 1, 1]],
    [0x2550, [0, 2, 0, 2]], [0x2551, [2, 0, 2, 0]], [0x2552, [0, 2, 1, 0]],
    [0x2553, [0, 1, 2, 0]], [0x2554, [0, 2, 2, 0]], [0x2555, [0, 0, 1, 2]],
    [0x2556, [0, 0, 2, 1]], [0x2557, [0, 0, 2, 2]], [0x2558, [1, 2, 0, 0]],
    [0x2559, [2, 1, 0, 0]], [0x255a, [2, 2, 0, 0]], [0x255b, [1, 0, 0, 2]],
    [0x255c, [2, 0, 0, 1]], [0x255d, [2, 0, 0, 2]], [0x255e, [1, 2, 1, 0]],
    [0x255f, [2, 1, 2, 0]], [0x2560, [2, 2, 2, 0]], [0x2561, [1, 0, 1, 2]],
    [0x2562, [2, 0, 2, 1]], [0x2563, [2, 0, 2, 2]], [0x2564, [0, 2, 1, 2]],
    [0x2565, [0, 1, 2, 1]], [0x2566, [0, 2, 2, 2]], [0x2567, [1, 2, 0, 2]],
    [0x2568, [2, 1, 0, 1]], [0x2569, [2, 2, 0, 2]], [0x256a, [1, 2, 1, 2]],
    [0x256b, [2, 1, 2, 1]], [0x256c, [2, 2, 2, 2]],
]);

// Blocks as fractions of the cell: left, top, right, bottom.
const blocks = new Map([
    [0x2580, [0, 0, 1, 0.5]], [0x2584, [0, 0.5, 1, 1]], [0x2588, [0, 0, 1, 1]],
    [0x258c, [0, 0, 0.5, 1]], [0x2590, [0.5, 0, 1, 1]],
]);

// Shades as which dots of their pattern are lit; the patterns repeat every few
// dots, so neighbouring cells continue them without a seam.
const shades = new Map([
    [0x2591, (x, y) => x % 4 === (y % 2) * 2],
    [0x2592, (x, y) => (x + y) % 2 === 0],
    [0x2593, (x, y) => x % 4 !== (y % 2) * 2],
]);

export function drawnByHand(codePoint) {
    return boxArms.has(codePoint) || blocks.has(codePoint) || shades.has(codePoint);
}

// Draws the glyph into the cell at (x0, y0) of w x h pixels; the cell's background
// is already there and is the colour that carves double lines.
export function drawGlyph(ctx, codePoint, x0, y0, w, h, foreground, background) {
    ctx.fillStyle = foreground;
    if (blocks.has(codePoint)) {
        const [l, t, r, b] = blocks.get(codePoint);
        const left = x0 + Math.round(l * w);
        const top = y0 + Math.round(t * h);
        ctx.fillRect(left, top, x0 + Math.round(r * w) - left, y0 + Math.round(b * h) - top);
    } else if (shades.has(codePoint)) {
        drawShade(ctx, shades.get(codePoint), x0, y0, w, h);
    } else {
        drawBox(ctx, boxArms.get(codePoint), x0, y0, w, h, foreground, background);
    }
}

// A shade's dots are squares of whole device pixels, as thick as a box line, laid
// on one grid over the whole screen: evenly striped at every scale.
function drawShade(ctx, lit, x0, y0, w, h) {
    const d = Math.max(1, Math.round(w / 8));
    const x1 = x0 + w;
    const y1 = y0 + h;
    for (let y = Math.floor(y0 / d); y * d < y1; ++y) {
        const top = Math.max(y0, y * d);
        const bottom = Math.min(y1, (y + 1) * d);
        for (let x = Math.floor(x0 / d); x * d < x1; ++x) {
            if (!lit(x, y)) continue;
            const left = Math.max(x0, x * d);
            ctx.fillRect(left, top, Math.min(x1, (x + 1) * d) - left, bottom - top);
        }
    }
}

// Double lines are a thick bar with its middle carved out in the background
// colour; where double arms meet, their carved channels open the corners.
function drawBox(ctx, [up, right, down, left], x0, y0, w, h, foreground, background) {
    const t = Math.max(1, Math.round(w / 8));
    const d = t;
    const x1 = x0 + w;
    const y1 = y0 + h;
    const vx = x0 + Math.floor((w - t) / 2);
    const hy = y0 + Math.floor((h - t) / 2);
    const across = Math.max(up, down);
    const along = Math.max(left, right);
    const rect = (l, tp, r, b) => ctx.fillRect(l, tp, r - l, b - tp);
    const outerL = vx - d;
    const outerR = vx + d + t;
    const outerT = hy - d;
    const outerB = hy + d + t;

    ctx.fillStyle = foreground;
    if (right === 2) rect(across === 2 ? outerL : vx, outerT, x1, outerB);
    if (left === 2) rect(x0, outerT, across === 2 ? outerR : vx + t, outerB);
    if (down === 2) rect(outerL, along === 2 ? outerT : hy, outerR, y1);
    if (up === 2) rect(outerL, y0, outerR, along === 2 ? outerB : hy + t);

    ctx.fillStyle = background;
    const channelT = hy - d + t;
    const channelB = hy + d;
    const channelL = vx - d + t;
    const channelR = vx + d;
    if (right === 2) rect(across === 1 ? vx + t : channelL, channelT, x1, channelB);
    if (left === 2) rect(x0, channelT, across === 1 ? vx : channelR, channelB);
    if (down === 2) rect(channelL, along === 1 ? hy + t : channelT, channelR, y1);
    if (up === 2) rect(channelL, y0, channelR, along === 1 ? hy : channelB);

    ctx.fillStyle = foreground;
    if (right === 1) rect(across === 2 ? outerL : vx, hy, x1, hy + t);
    if (left === 1) rect(x0, hy, across === 2 ? outerR : vx + t, hy + t);
    if (down === 1) rect(vx, along === 2 ? outerT : hy, vx + t, y1);
    if (up === 1) rect(vx, y0, vx + t, along === 2 ? outerB : hy + t);
}
