// The program's clock: seconds since local midnight of the day the page was
// opened, counted on the steady clock, standing still while the page is paused.
// Sleeps end at a reading of this clock, or early on a key when asked to; every
// sleep hands the browser its event loop, one whose deadline has passed included,
// and none ends while the page is paused.
export class ProgramClock {
    constructor() {
        const now = new Date();
        const midnight = new Date(now.getFullYear(), now.getMonth(), now.getDate());
        this.origin = (now - midnight) / 1000 - performance.now() / 1000;
        this.pausedMs = 0;
        this.pausedAt = null;
        this.sleeper = null;
        this.timer = null;
    }

    get paused() {
        return this.pausedAt !== null;
    }

    seconds() {
        const at = this.pausedAt ?? performance.now();
        return this.origin + (at - this.pausedMs) / 1000;
    }

    pause() {
        if (this.paused) return;
        this.pausedAt = performance.now();
        clearTimeout(this.timer);
    }

    resume() {
        if (!this.paused) return;
        this.pausedMs += performance.now() - this.pausedAt;
        this.pausedAt = null;
        this.arm();
    }

    sleepUntil(deadline, wakeOnKey) {
        return new Promise((resolve) => {
            this.sleeper = { deadline, wakeOnKey, resolve };
            this.arm();
        });
    }

    // A key came: it ends a sleep that waits for one, unless the page is paused.
    keyArrived() {
        if (this.sleeper?.wakeOnKey && !this.paused) this.wake();
    }

    // fromTimer: called by the sleep's own timer, a task of its own already.
    arm(fromTimer = false) {
        clearTimeout(this.timer);
        if (!this.sleeper || this.paused) return;
        const ms = (this.sleeper.deadline - this.seconds()) * 1000;
        if (ms <= 0) {
            // Through a task of its own, so that the page's events are handled first.
            if (fromTimer) this.wake();
            else this.timer = setTimeout(() => this.wake(), 0);
            return;
        }
        // The browser drops a delay's fraction of a millisecond and would wake
        // the program early, only to sleep it again; rounded up, a sleep is one wake.
        this.timer = setTimeout(() => this.arm(true), Math.ceil(ms));
    }

    wake() {
        const sleeper = this.sleeper;
        this.sleeper = null;
        clearTimeout(this.timer);
        sleeper?.resolve();
    }
}
