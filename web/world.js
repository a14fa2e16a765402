// The world table of the server that served the page, when it keeps one: such a server
// serves the page's files with the header worldApiHeader, whose value is where its API is
// (doc/world-api.md); a page served without it, by any static web server, asks nothing and
// shows nothing of this. With it, every game asks a ticket when it starts and plays from
// the ticket's seed (the program's calls, Module.page.world); once a game is over, the
// replays' bar beside the screen offers "Insturen" with a name field, which sends the game
// with the name (the one typed in the score entry, or the one sent last), and
// "Wereldranglijst", which shows the table as a table. What fails is said in one line
// there; the local score table is never touched by any of it.
import { worldApiHeader, worldCalls } from './program.js';
import { toBase64Url } from './replays.js';

export { worldCalls };

const nameKey = 'triovang-world-name';
const longestName = 15;
// A send waits this long for the server's answer; the table as long.
const answerWait = 10000;
const offline = 'geen verbinding met de server.';

// The player's words for a status the server refused with; its own reason follows them.
function refusalWords(status) {
    switch (status) {
    case 403: return 'het spel heeft geen geldig kaartje (te oud of onbekend)';
    case 409: return 'dit spel is al eerder ingestuurd';
    case 413: return 'het spel is te groot';
    case 422: return 'de server heeft het spel geweigerd';
    case 429: return 'te veel spellen in een minuut; probeer het zo weer';
    case 503: return 'de wereldranglijst is even niet bereikbaar; probeer het later weer';
    default: return status >= 500 ? `de server heeft een fout (${status})` : `de server weigert (${status})`;
    }
}

async function reasonOf(response) {
    try {
        const body = await response.json();
        return typeof body?.error === 'string' ? body.error : '';
    } catch {
        return '';
    }
}

// What failed, as the line under the screen says it.
async function failureLine(what, failure) {
    if (!(failure instanceof Response)) return `${what} lukt niet: ${offline}`;
    const reason = await reasonOf(failure);
    return `${what} lukt niet: ${refusalWords(failure.status)}${reason ? ` (${reason})` : ''}.`;
}

// A request to the API that gives up after milliseconds: its answer when it is a success,
// else it throws the refused Response or the network's error.
async function request(url, options, milliseconds) {
    const timeout = new AbortController();
    const timer = setTimeout(() => timeout.abort(), milliseconds);
    try {
        const response = await fetch(url, { ...options, cache: 'no-store', signal: timeout.signal });
        if (!response.ok) throw response;
        return response;
    } finally {
        clearTimeout(timer);
    }
}

function button(text, onClick) {
    const element = document.createElement('button');
    element.type = 'button';
    element.textContent = text;
    element.addEventListener('click', onClick);
    return element;
}

// "2027-01-15T08:00:00Z" as a Dutch date.
function shownDate(iso) {
    const date = new Date(iso);
    if (Number.isNaN(date.getTime())) return iso;
    return date.toLocaleDateString('nl-NL', { day: '2-digit', month: '2-digit', year: 'numeric' });
}

export class WorldTable {
    // bar: the replays' bar the controls join; showBar(): lets the bar take its room.
    constructor(bar, showBar) {
        this.api = null;
        this.showBar = showBar;
        // The ticket of the game in play, then the finished game waiting to be sent.
        this.current = null;
        this.pending = null;
        this.found = this.findApi();

        this.form = document.createElement('form');
        this.form.id = 'world-send';
        this.form.hidden = true;
        const label = document.createElement('label');
        label.textContent = 'Naam voor de wereldranglijst ';
        this.nameField = document.createElement('input');
        this.nameField.type = 'text';
        this.nameField.id = 'world-name';
        this.nameField.maxLength = longestName;
        this.nameField.autocomplete = 'off';
        this.nameField.spellcheck = false;
        this.nameField.value = this.savedName();
        label.append(this.nameField);
        this.sendButton = document.createElement('button');
        this.sendButton.type = 'submit';
        this.sendButton.textContent = 'Insturen';
        this.form.append(label, this.sendButton);
        this.form.addEventListener('submit', (event) => {
            event.preventDefault();
            this.send();
        });
        this.tableButton = button('Wereldranglijst', () => this.showTable());
        this.tableButton.hidden = true;
        this.status = document.createElement('span');
        this.status.id = 'world-status';
        this.status.setAttribute('role', 'status');
        bar.append(this.form, this.tableButton, this.status);

        this.dialog = document.createElement('dialog');
        this.dialog.id = 'world-table';
        this.dialog.setAttribute('aria-label', 'Wereldranglijst');
        document.body.append(this.dialog);
    }

    // The page's own address asked again, past the offline cache (which keeps only GETs),
    // for the header; a page without a network asks nothing.
    async findApi() {
        if (navigator.onLine === false) return null;
        try {
            const response = await fetch(new URL('./', location.href), { method: 'HEAD', cache: 'no-store' });
            const path = response.headers.get(worldApiHeader);
            if (path) {
                this.api = new URL(path, location.href);
                this.tableButton.hidden = false;
            }
        } catch {
            // No network now: no world table this visit.
        }
        return this.api;
    }

    // Keys typed in the name field or in the table are theirs, not the game's.
    ownsKey(event) {
        return this.dialog.open || event.target === this.nameField;
    }

    savedName() {
        try {
            return localStorage.getItem(nameKey) ?? '';
        } catch {
            return '';
        }
    }

    // The name the player typed in the score entry: the one to offer now.
    nameTyped(name) {
        const trimmed = name.replace(/ +$/, '');
        if (trimmed) this.nameField.value = trimmed;
    }

    say(text) {
        this.status.textContent = text;
    }

    // The program's calls, by the names it knows them by (checked against worldCalls when
    // the page starts).
    bridge() {
        return {
            ticket: (milliseconds) => this.ticket(milliseconds),
            takeSeed: () => this.current.seed,
            finished: (bytes, score) => this.finished(bytes, score),
        };
    }

    // 1 when a ticket came within milliseconds (the page's check for the header counts).
    async ticket(milliseconds) {
        this.current = null;
        const deadline = performance.now() + milliseconds;
        const api = await Promise.race([this.found, new Promise((done) => setTimeout(done, milliseconds))]);
        const left = deadline - performance.now();
        if (!api || left <= 0) return 0;
        try {
            const response = await request(new URL('tickets', api), { method: 'POST' }, left);
            const body = await response.json();
            if (typeof body?.ticket !== 'string' || !/^[0-9a-f]{16}$/i.test(body?.seed ?? '')) return 0;
            const seed = [Number.parseInt(body.seed.slice(0, 8), 16), Number.parseInt(body.seed.slice(8), 16)];
            this.current = { ticket: body.ticket, seed };
            return 1;
        } catch {
            return 0;
        }
    }

    finished(bytes, score) {
        if (!this.current) return;
        this.pending = { ticket: this.current.ticket, bytes, score };
        this.current = null;
        this.form.hidden = false;
        this.tableButton.hidden = false;
        this.say('');
        this.showBar();
    }

    async send() {
        const game = this.pending;
        if (!game) return;
        const name = this.nameField.value.replace(/ +$/, '');
        if (!name) {
            this.say('Insturen lukt niet: typ eerst een naam.');
            this.nameField.focus();
            return;
        }
        this.sendButton.disabled = true;
        this.say('Bezig met insturen...');
        try {
            const response = await request(new URL('scores', this.api), {
                method: 'POST',
                headers: { 'Content-Type': 'application/json' },
                body: JSON.stringify({ ticket: game.ticket, name, score: game.score, replay: toBase64Url(game.bytes) }),
            }, answerWait);
            const { rank } = await response.json();
            try {
                localStorage.setItem(nameKey, name);
            } catch {
                // The name is offered again only while the page is open.
            }
            this.pending = null;
            this.form.hidden = true;
            this.say(`Ingestuurd: plaats ${rank} op de wereldranglijst.`);
        } catch (failure) {
            // A game the table will never take is not offered again.
            if (failure instanceof Response && (failure.status === 403 || failure.status === 409)) {
                this.pending = null;
                this.form.hidden = true;
            }
            this.say(await failureLine('Insturen', failure));
        } finally {
            this.sendButton.disabled = false;
        }
    }

    async showTable() {
        let rows;
        try {
            const response = await request(new URL('scores', this.api), {}, answerWait);
            rows = await response.json();
            if (!Array.isArray(rows)) throw new Error('no table');
        } catch (failure) {
            this.say(await failureLine('Wereldranglijst', failure));
            return;
        }
        this.say('');
        const table = document.createElement('table');
        const caption = table.createCaption();
        caption.textContent = 'Wereldranglijst';
        const head = table.createTHead().insertRow();
        for (const title of ['Plaats', 'Naam', 'Score', 'Datum']) {
            const cell = document.createElement('th');
            cell.scope = 'col';
            cell.textContent = title;
            head.append(cell);
        }
        const body = table.createTBody();
        for (const row of rows) {
            const line = body.insertRow();
            for (const text of [row.rank, row.name, row.score, shownDate(row.date)]) {
                line.insertCell().textContent = String(text ?? '');
            }
        }
        if (rows.length === 0) {
            const cell = body.insertRow().insertCell();
            cell.colSpan = 4;
            cell.textContent = 'Nog geen scores op de wereldranglijst';
        }
        const close = button('Sluiten', () => this.dialog.close());
        this.dialog.replaceChildren(table, close);
        this.dialog.showModal();
    }
}
