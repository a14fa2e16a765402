// Playing without a keyboard: on-screen keys beside the screen (held sideways)
// or under it (upright), and the device's own keyboard for the name field. Each
// press of an on-screen key is one key to the program; an arrow held down
// repeats as a held key does; a touch of two or more fingers at once presses
// nothing. In a running game the on-screen Esc ends it only at a second tap
// within two seconds, the first saying so beside it. The keys show on touch
// devices, or once a touch is seen.
import { controlCodes, keysMean, scanCodes } from './program.js';
import { extendedKey } from './keys.js';

// A held arrow repeats as a keyboard's typematic does.
const repeatDelayMs = 400;
const repeatPeriodMs = 90;
// How long the first tap on Esc in a game waits for the second.
const escapeAgainMs = 2000;
// What the name field's input holds between keys, so that the device's
// Backspace always has something to delete.
const keep = ' ';

const buttonKeys = {
    up: extendedKey(scanCodes.up),
    down: extendedKey(scanCodes.down),
    left: extendedKey(scanCodes.left),
    right: extendedKey(scanCodes.right),
    escape: controlCodes.escape,
    space: controlCodes.space,
    enter: controlCodes.enter,
};

function keyOfButton(button) {
    const name = button.dataset.key;
    return buttonKeys[name] ?? name.codePointAt(0);
}

// A touch that lands with another finger on the glass presses nothing. Fingers that
// land together come as a touchstart each, one after the other in one task, the first
// seeing only itself: so a press waits for the end of that task, and a touch that finds
// another finger on the glass takes back what is waiting.
let waitingPress = null;
export function pressAlone(event, press) {
    event.preventDefault();
    if (event.touches.length > 1) {
        if (waitingPress) waitingPress.cancelled = true;
        return false;
    }
    const own = { cancelled: false };
    waitingPress = own;
    setTimeout(() => {
        if (waitingPress === own) waitingPress = null;
        if (!own.cancelled) press();
    }, 0);
    return true;
}

export class TouchKeys {
    // panel: the element of the buttons; input: the text input that opens the
    // device's keyboard; hint: what the first tap on Esc in a game shows;
    // send(key): hands a key to the program; shown(): the panel has appeared
    // (the screen must make room).
    constructor(panel, input, hint, send, shown) {
        this.panel = panel;
        this.input = input;
        this.hint = hint;
        this.send = send;
        this.shown = shown;
        this.repeat = null;
        this.inGame = false;
        this.escapeTimer = null;
        for (const button of panel.querySelectorAll('button')) this.wire(button);
        this.wireInput();
        const touchDevice = navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches;
        if (touchDevice) this.reveal();
        window.addEventListener('touchstart', () => this.show(), { passive: true, capture: true });
    }

    get visible() {
        return !this.panel.hidden;
    }

    reveal() {
        this.panel.hidden = false;
        document.documentElement.dataset.keys = 'shown';
    }

    show() {
        if (this.visible) return;
        this.reveal();
        this.shown();
    }

    // What the program waits for: the keys that mean nothing there are dimmed.
    waiting(awaiting) {
        this.inGame = awaiting.keys === keysMean.game;
        if (!this.inGame) this.escapeDone();
        const choices = new Set([...awaiting.lines.map((line) => line.key), awaiting.tapKey]);
        const gameKeys = new Set([...['up', 'down', 'left', 'right'].map((name) => buttonKeys[name]),
                                  controlCodes.escape]);
        for (const button of this.panel.querySelectorAll('button')) {
            const key = keyOfButton(button);
            const means = {
                [keysMean.nothing]: false,
                [keysMean.choices]: choices.has(key),
                [keysMean.game]: gameKeys.has(key),
            }[awaiting.keys] ?? true;
            button.toggleAttribute('data-idle', !means);
        }
    }

    // A press is one key; keeping the focus where it is keeps the device's keyboard open.
    // Fingers come as touch events, which tell how many are on the glass; a mouse or
    // pen as pointer events.
    wire(button) {
        const key = keyOfButton(button);
        const repeats = button.dataset.repeat !== undefined;
        const press = () => {
            this.stopRepeat();
            if (key === controlCodes.escape) {
                this.escape();
                return;
            }
            this.send(key);
            if (!repeats) return;
            const again = (delay) => {
                this.repeat = setTimeout(() => {
                    this.send(key);
                    again(repeatPeriodMs);
                }, delay);
            };
            again(repeatDelayMs);
        };
        button.addEventListener('touchstart', (event) => {
            if (!pressAlone(event, press)) this.stopRepeat();
        }, { passive: false });
        button.addEventListener('pointerdown', (event) => {
            event.preventDefault();
            if (event.pointerType === 'touch') return;
            button.setPointerCapture?.(event.pointerId);
            press();
        });
        for (const end of ['touchend', 'touchcancel', 'pointerup', 'pointercancel', 'lostpointercapture']) {
            button.addEventListener(end, () => this.stopRepeat());
        }
        // A keyboard's Enter or Space on a focused button is a key of its own.
        button.addEventListener('click', (event) => event.preventDefault());
        button.addEventListener('contextmenu', (event) => event.preventDefault());
    }

    // Outside a game Esc acts at once; in one, the first tap asks for a second.
    escape() {
        if (!this.inGame || this.escapeTimer !== null) {
            this.escapeDone();
            this.send(controlCodes.escape);
            return;
        }
        this.hint.hidden = false;
        this.escapeTimer = setTimeout(() => this.escapeDone(), escapeAgainMs);
    }

    escapeDone() {
        clearTimeout(this.escapeTimer);
        this.escapeTimer = null;
        this.hint.hidden = true;
    }

    stopRepeat() {
        clearTimeout(this.repeat);
        this.repeat = null;
    }

    // The device's keyboard types into the input; each character it adds is a key,
    // each one it deletes a Backspace. Keys with a keydown of their own (Enter, and
    // every key of a real keyboard) are taken by the page's key handler instead.
    wireInput() {
        const input = this.input;
        const settle = () => {
            const text = input.value;
            if (text.length < keep.length) {
                this.send(controlCodes.backspace);
            } else {
                for (const character of text.startsWith(keep) ? text.slice(keep.length) : text) {
                    this.send(character.codePointAt(0));
                }
            }
            this.resetInput();
        };
        input.addEventListener('input', (event) => {
            if (!event.isComposing) settle();
        });
        input.addEventListener('compositionend', settle);
        input.addEventListener('focus', () => this.resetInput());
    }

    resetInput() {
        this.input.value = keep;
        this.input.setSelectionRange(keep.length, keep.length);
    }

    // The name field is open (or closed): the device's keyboard comes (or goes) with it.
    fieldOpen(open) {
        if (!this.visible) return;
        if (open && document.activeElement !== this.input) this.input.focus({ preventScroll: true });
        if (!open && document.activeElement === this.input) this.input.blur();
    }
}
