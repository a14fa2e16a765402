// Playing without a keyboard: on-screen keys beside the screen (held sideways)
// or under it (upright), and the device's own keyboard for the name field. Each
// press of an on-screen key is one key to the program; an arrow held down
// repeats as a held key does. The keys show on touch devices, or once a touch
// is seen.
import { controlCodes, scanCodes } from './program.js';
import { extendedKey } from './keys.js';

// A held arrow repeats as a keyboard's typematic does.
const repeatDelayMs = 400;
const repeatPeriodMs = 90;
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

export class TouchKeys {
    // panel: the element of the buttons; input: the text input that opens the
    // device's keyboard; send(key): hands a key to the program; shown(): the panel
    // has appeared (the screen must make room).
    constructor(panel, input, send, shown) {
        this.panel = panel;
        this.input = input;
        this.send = send;
        this.shown = shown;
        this.repeat = null;
        for (const button of panel.querySelectorAll('button')) this.wire(button);
        this.wireInput();
        const touchDevice = navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches;
        if (touchDevice) this.panel.hidden = false;
        window.addEventListener('touchstart', () => this.show(), { passive: true, capture: true });
    }

    get visible() {
        return !this.panel.hidden;
    }

    show() {
        if (this.visible) return;
        this.panel.hidden = false;
        this.shown();
    }

    // A press is one key; keeping the focus where it is keeps the device's keyboard open.
    wire(button) {
        const key = keyOfButton(button);
        const repeats = button.dataset.repeat !== undefined;
        button.addEventListener('pointerdown', (event) => {
            event.preventDefault();
            this.stopRepeat();
            this.send(key);
            if (!repeats) return;
            button.setPointerCapture?.(event.pointerId);
            const again = (delay) => {
                this.repeat = setTimeout(() => {
                    this.send(key);
                    again(repeatPeriodMs);
                }, delay);
            };
            again(repeatDelayMs);
        });
        for (const end of ['pointerup', 'pointercancel', 'lostpointercapture']) {
            button.addEventListener(end, () => this.stopRepeat());
        }
        // A keyboard's Enter or Space on a focused button is a key of its own.
        button.addEventListener('click', (event) => event.preventDefault());
        button.addEventListener('contextmenu', (event) => event.preventDefault());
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
