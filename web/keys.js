// The keyboard's events as the program's keys: a Unicode character, or
// extendedKeyBase plus the scan code of an extended key, the same keys as a
// terminal gives. A key with Ctrl, Alt or Meta that the game gives no meaning
// belongs to the browser (reload, find, print, the developer tools, ...), and so
// does a modifier key pressed alone.
import { controlCodes, extendedKeyBase, scanCodes } from './program.js';

const extendedKeys = {
    ArrowUp: scanCodes.up, ArrowDown: scanCodes.down, ArrowLeft: scanCodes.left,
    ArrowRight: scanCodes.right, Home: scanCodes.home, End: scanCodes.end,
    PageUp: scanCodes.pageUp, PageDown: scanCodes.pageDown, Insert: scanCodes.insert,
    Delete: scanCodes.del,
};
for (let n = 1; n <= 10; ++n) extendedKeys[`F${n}`] = scanCodes.f1 + n - 1;

const controlKeys = {
    Enter: controlCodes.enter, Escape: controlCodes.escape,
    Backspace: controlCodes.backspace, Tab: controlCodes.tab,
};

// The Ctrl keys with a meaning: Ctrl+[ is Esc everywhere, as on a terminal; the
// name field takes Ctrl+Y (clear) and the control codes of its editing keys.
const ctrlEscape = '[';
const fieldCtrlKeys = {
    y: controlCodes.ctrlY, h: controlCodes.backspace, i: controlCodes.tab, m: controlCodes.enter,
};

export const extendedKey = (scanCode) => extendedKeyBase + scanCode;

// The program's key for a keydown event, or null for a key that is the browser's.
// inField: the program's name field is open.
export function programKeyOf(event, inField) {
    const { key } = event;
    if (event.metaKey || event.isComposing) return null;
    // Ctrl with Alt is AltGr on many layouts and types the character itself.
    const altGr = event.ctrlKey && event.altKey;
    if (event.ctrlKey && !altGr) return ctrlKeyOf(key, event.shiftKey, inField);
    if (event.altKey && !altGr) return null;
    if (key === 'Tab' && event.shiftKey) return extendedKey(scanCodes.shiftTab);
    if (key in extendedKeys) return extendedKey(extendedKeys[key]);
    if (key in controlKeys) return controlKeys[key];
    if ([...key].length !== 1) return null;
    return key.codePointAt(0);
}

function ctrlKeyOf(key, shift, inField) {
    if (key === ctrlEscape) return controlCodes.escape;
    const letter = key.toLowerCase();
    if (inField && !shift && letter in fieldCtrlKeys) return fieldCtrlKeys[letter];
    return null;
}
