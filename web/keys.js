// The keyboard's events as the program's keys: a Unicode character, or
// extendedKeyBase plus the scan code of an extended key, the same keys as
// a terminal gives. Keys it does not know are left to the browser.
export const extendedKeyBase = 0x110000;

const scanCodes = {
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77,
    Home: 71, End: 79, PageUp: 73, PageDown: 81, Insert: 82, Delete: 83,
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
};
const controlKeys = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9 };
const shiftTabScanCode = 15;

// The program's key for a keydown event, or null for a key the game has no use for.
export function programKeyOf(event) {
    const { key } = event;
    if (event.metaKey || event.isComposing) return null;
    if (key === 'Tab' && event.shiftKey) return extendedKeyBase + shiftTabScanCode;
    if (key in scanCodes) return event.altKey ? null : extendedKeyBase + scanCodes[key];
    if (key in controlKeys) return event.altKey ? null : controlKeys[key];
    if ([...key].length !== 1) return null;
    // Ctrl with a letter gives its control code (Ctrl+Y: 25), as on a terminal;
    // Ctrl with Alt is AltGr on many layouts and types the character itself.
    if (event.ctrlKey && !event.altKey) {
        return /^[a-z]$/i.test(key) ? key.toUpperCase().charCodeAt(0) - 64 : null;
    }
    if (event.altKey && !event.ctrlKey) return null;
    return key.codePointAt(0);
}
