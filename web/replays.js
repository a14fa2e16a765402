// The page's replays: every finished game kept in the browser's storage
// (IndexedDB) under the name a terminal gives its file, which the program
// chooses and prunes (Module.page.replays); after a game the buttons "Bekijk"
// (play it again) and "Deel" (the system's share sheet, or the link copied)
// beside the screen, "Mijn spellen" (the kept games, each with both), and a
// file button. A game is played by opening the page with #replay= and the
// replay file's bytes in base64url (no padding): a shared link, a dropped or
// chosen .trv file, or a kept game all take that way; once it is over the
// fragment goes and the program starts at its title.
const databaseName = 'triovang-replays';
const storeName = 'games';
const fragmentKey = 'replay=';
const maxReplayBytes = 1 << 20;

function requestDone(request) {
    return new Promise((resolve, reject) => {
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    });
}

function openDatabase() {
    if (typeof indexedDB === 'undefined' || !indexedDB) return Promise.reject(new Error('no IndexedDB'));
    return new Promise((resolve, reject) => {
        const request = indexedDB.open(databaseName, 1);
        request.onupgradeneeded = () => request.result.createObjectStore(storeName, { keyPath: 'name' });
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
        request.onblocked = () => reject(new Error('IndexedDB is blocked'));
    });
}

// RFC 4648 section 5, without padding.
export function toBase64Url(bytes) {
    let binary = '';
    for (const byte of bytes) binary += String.fromCharCode(byte);
    return btoa(binary).replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '');
}

export function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
    const padded = text.replaceAll('-', '+').replaceAll('_', '/') + '='.repeat((4 - (text.length % 4)) % 4);
    try {
        return Uint8Array.from(atob(padded), (c) => c.charCodeAt(0));
    } catch {
        return null;
    }
}

export function replayLink(bytes) {
    return `${location.origin}${location.pathname}${location.search}#${fragmentKey}${toBase64Url(bytes)}`;
}

// "20260101-201500-42.trv" as the list shows it.
function describeName(name) {
    const match = /^(\d{4})(\d{2})(\d{2})-(\d{2})(\d{2})(\d{2})-(\d+)\.trv$/.exec(name);
    if (!match) return { date: name, score: '' };
    const [, y, mo, d, h, mi] = match;
    return { date: `${d}-${mo}-${y} ${h}:${mi}`, score: match[7] };
}

function button(text, onClick) {
    const element = document.createElement('button');
    element.type = 'button';
    element.textContent = text;
    element.addEventListener('click', onClick);
    return element;
}

export class ReplayShelf {
    constructor() {
        this.database = null;
        this.list = new Uint8Array();
        this.pending = this.readFragment();
        this.last = null;
        this.bar = document.createElement('nav');
        this.bar.id = 'replay-bar';
        this.bar.setAttribute('aria-label', 'Spellen');
        this.watchButton = button('Bekijk', () => this.last && this.watch(this.last.bytes));
        this.shareButton = button('Deel', () => this.last && this.share(this.last.bytes));
        this.watchButton.hidden = true;
        this.shareButton.hidden = true;
        this.listButton = button('Mijn spellen', () => this.showList());
        this.fileInput = document.createElement('input');
        this.fileInput.type = 'file';
        this.fileInput.accept = '.trv';
        this.fileInput.hidden = true;
        this.fileInput.addEventListener('change', () => this.playFile(this.fileInput.files[0]));
        this.fileButton = button('Open bestand', () => this.fileInput.click());
        this.status = document.createElement('span');
        this.status.id = 'replay-status';
        this.status.setAttribute('role', 'status');
        this.bar.append(this.watchButton, this.shareButton, this.listButton, this.fileButton,
                        this.fileInput, this.status);
        this.dialog = document.createElement('dialog');
        this.dialog.id = 'replay-list';
        this.dialog.setAttribute('aria-label', 'Mijn spellen');
        // The bar takes room from the screen only once there is a game to offer.
        this.bar.hidden = true;
        document.body.append(this.bar, this.dialog);
        this.games().then((games) => games.length > 0 && this.showBar(), () => {});
        document.addEventListener('dragover', (event) => event.preventDefault());
        document.addEventListener('drop', (event) => {
            event.preventDefault();
            const file = event.dataTransfer?.files?.[0];
            if (file) this.playFile(file);
        });
    }

    showBar() {
        if (!this.bar.hidden) return;
        this.bar.hidden = false;
        window.dispatchEvent(new Event('resize'));
    }

    // The room the bar takes under the screen.
    barHeight() {
        const height = this.bar.hidden ? 0 : this.bar.offsetHeight;
        document.documentElement.style.setProperty('--replay-bar-height', `${height}px`);
        return height;
    }

    // Keys typed in the list are the list's, not the game's.
    get listOpen() {
        return this.dialog.open;
    }

    readFragment() {
        const hash = location.hash.slice(1);
        if (!hash.startsWith(fragmentKey)) return null;
        return fromBase64Url(hash.slice(fragmentKey.length)) ?? new Uint8Array([0]);
    }

    async db() {
        this.database ??= await openDatabase();
        return this.database;
    }

    async games() {
        const database = await this.db();
        const store = database.transaction(storeName).objectStore(storeName);
        return (await requestDone(store.getAll())).sort((a, b) => (a.name < b.name ? 1 : -1));
    }

    // The program's calls: 0 when the game is stored.
    async keep(name, bytes, score, playedAt) {
        try {
            const database = await this.db();
            const transaction = database.transaction(storeName, 'readwrite');
            transaction.objectStore(storeName).put({ name, bytes, score, playedAt });
            await new Promise((resolve, reject) => {
                transaction.oncomplete = resolve;
                transaction.onabort = () => reject(transaction.error);
            });
            this.last = { name, bytes };
            this.watchButton.hidden = false;
            this.shareButton.hidden = false;
            this.showBar();
            return 0;
        } catch (error) {
            console.warn('TRIOVANG: spel niet bewaard', error);
            return 1;
        }
    }

    async listNames() {
        try {
            const names = (await this.games()).map((game) => game.name).join('\n');
            this.list = new TextEncoder().encode(names);
            return this.list.length;
        } catch {
            return 0;
        }
    }

    takeList() {
        return this.list;
    }

    async remove(name) {
        try {
            const database = await this.db();
            const transaction = database.transaction(storeName, 'readwrite');
            transaction.objectStore(storeName).delete(name);
            await new Promise((resolve) => {
                transaction.oncomplete = resolve;
                transaction.onabort = resolve;
            });
        } catch {
            // A game left behind is kept a while longer.
        }
    }

    pendingLength() {
        return this.pending ? this.pending.length : 0;
    }

    takePending() {
        const bytes = this.pending;
        this.pending = null;
        return bytes;
    }

    played(message) {
        history.replaceState(null, '', `${location.pathname}${location.search}`);
        this.say(message ? `Replay niet af te spelen: ${message}` : '');
        if (message) this.showBar();
    }

    say(text) {
        this.status.textContent = text;
    }

    // The page again, opened with the game.
    watch(bytes) {
        location.hash = fragmentKey + toBase64Url(bytes);
        location.reload();
    }

    async share(bytes) {
        const url = replayLink(bytes);
        try {
            if (navigator.share) {
                await navigator.share({ title: 'TRIOVANG', url });
                return;
            }
            await navigator.clipboard.writeText(url);
            this.say('Link gekopieerd');
        } catch (error) {
            if (error?.name !== 'AbortError') this.say(url);
        }
    }

    async playFile(file) {
        if (!file) return;
        if (file.size > maxReplayBytes) {
            this.say('Replay niet af te spelen: te groot voor een replay (meer dan 1 MiB)');
            return;
        }
        this.watch(new Uint8Array(await file.arrayBuffer()));
    }

    async showList() {
        this.dialog.replaceChildren();
        const heading = document.createElement('h2');
        heading.textContent = 'Mijn spellen';
        const list = document.createElement('ul');
        let games = [];
        try {
            games = await this.games();
        } catch {
            // No storage: an empty list.
        }
        for (const game of games) {
            const { date, score } = describeName(game.name);
            const item = document.createElement('li');
            const text = document.createElement('span');
            text.textContent = `${date}  score ${score}`;
            item.append(text, button('Bekijk', () => this.watch(game.bytes)),
                        button('Deel', () => this.share(game.bytes)));
            list.append(item);
        }
        if (games.length === 0) {
            const item = document.createElement('li');
            item.textContent = 'Nog geen spellen bewaard';
            list.append(item);
        }
        this.dialog.append(heading, list, button('Sluiten', () => this.dialog.close()));
        this.dialog.showModal();
    }
}
