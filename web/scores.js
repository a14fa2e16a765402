// The score file in the browser's storage: one entry of an IndexedDB store,
// read afresh at every load. A save takes the tabs' Web Lock, then gets the
// stored file and puts the new one in a single transaction, complete before
// the lock is let go: a reload shows one whole table, old or new, and a tab
// never writes back what another tab stored meanwhile. A first visit gets the
// delivered TRIOVANG.HS; where the browser keeps nothing, the game goes on
// with the delivered table and a save fails. The program's calls and the
// answers it understands come from program.js, made from its headers.
import { scoreFileName, storageAnswers as answers, storageCalls } from './program.js';

const deliveredUrl = new URL(`./${scoreFileName}`, import.meta.url);
const databaseName = 'triovang';
const storeName = 'files';
const lockName = 'triovang-scores';
// The score file's records: a name of 15 bytes of code page 437, then a 32-bit score.
const recordBytes = 19;
const nameBytes = 15;
const places = 6;

// The names of the places a save put in: those of after that before lacked.
export function enteredNames(before, after) {
    const key = (bytes, i) => Array.from(bytes.subarray(i * recordBytes, (i + 1) * recordBytes)).join(',');
    const old = [];
    for (let i = 0; i < places && (i + 1) * recordBytes <= before.length; ++i) old.push(key(before, i));
    const names = [];
    for (let i = 0; i < places && (i + 1) * recordBytes <= after.length; ++i) {
        const found = old.indexOf(key(after, i));
        if (found >= 0) old.splice(found, 1);
        else names.push(after.slice(i * recordBytes, i * recordBytes + nameBytes));
    }
    return names;
}

export { answers, storageCalls };

function requestDone(request) {
    return new Promise((resolve, reject) => {
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    });
}

// Settles when the transaction is over: complete, or aborted by an error of
// its own or of one of its requests.
function transactionDone(transaction) {
    return new Promise((resolve, reject) => {
        transaction.oncomplete = () => resolve();
        transaction.onabort = () => reject(transaction.error ?? new Error('storage transaction aborted'));
    });
}

function openDatabase() {
    if (typeof indexedDB === 'undefined' || !indexedDB) {
        return Promise.reject(new Error('IndexedDB is not available'));
    }
    return new Promise((resolve, reject) => {
        let request;
        try {
            request = indexedDB.open(databaseName, 1);
        } catch (error) {
            reject(error);
            return;
        }
        request.onupgradeneeded = () => request.result.createObjectStore(storeName);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
        request.onblocked = () => reject(new Error('IndexedDB is blocked'));
    });
}

function answerOf(error) {
    return error?.name === 'QuotaExceededError' ? answers.full : answers.unavailable;
}

export class ScoreStorage {
    constructor() {
        this.database = null;
        this.delivered = null;
        this.withoutStorage = false;
        this.lastRead = new Uint8Array(0);
        this.release = null;
        this.saving = null;
        // Told the names (code page 437 bytes) that a save put in the table.
        this.onEntered = null;
    }

    // One connection for the page's life; a failed opening is tried again at the next step.
    async connection() {
        if (!this.database) {
            this.database = await openDatabase();
            this.database.onclose = () => {
                this.database = null;
            };
        }
        return this.database;
    }

    // Runs body(store) in one transaction and returns its result once the transaction is
    // complete: a failure anywhere leaves the storage as it was.
    async transaction(mode, body) {
        const database = await this.connection();
        const transaction = database.transaction(storeName, mode);
        const done = transactionDone(transaction);
        let result;
        try {
            result = await body(transaction.objectStore(storeName));
        } catch (error) {
            try {
                transaction.abort();
            } catch {
                // already over
            }
            await done.catch(() => {});
            throw error;
        }
        await done;
        return result;
    }

    // The delivered file goes into a storage that holds no score file yet; one that
    // another tab stored first stays.
    async open() {
        let stored = false;
        try {
            await this.connection();
        } catch (error) {
            console.warn('TRIOVANG: geen opslag voor de scores', error);
            this.withoutStorage = true;
        }
        try {
            if (!this.withoutStorage) {
                stored = (await this.transaction('readonly', (store) => requestDone(store.count(scoreFileName)))) > 0;
            }
        } catch (error) {
            console.warn('TRIOVANG: geen opslag voor de scores', error);
        }
        if (stored) return;
        try {
            const response = await fetch(deliveredUrl);
            if (!response.ok) return;
            this.delivered = new Uint8Array(await response.arrayBuffer());
        } catch (error) {
            console.warn('TRIOVANG: geen geleverde scores', error);
            return;
        }
        try {
            await this.transaction('readwrite', async (store) => {
                if ((await requestDone(store.count(scoreFileName))) > 0) return;
                await requestDone(store.add({ data: this.delivered, mtime: Date.now() }, scoreFileName));
            });
        } catch (error) {
            console.warn('TRIOVANG: de scores zijn niet opgeslagen', error);
        }
    }

    // The stored file's bytes (kept for takeRead), their number as the answer; a negative
    // answer is the failure's. In a browser that gave the page no storage at all the
    // delivered file stands in; a storage that fails to read fails the step.
    async load() {
        let bytes = null;
        if (this.withoutStorage) {
            bytes = this.delivered;
        } else {
            try {
                bytes = await this.transaction('readonly', (store) => this.get(store));
            } catch (error) {
                console.warn('TRIOVANG: de scores zijn niet te lezen', error);
                this.database = null;
                return -answers.unavailable;
            }
        }
        return this.keepRead(bytes ?? this.delivered);
    }

    takeRead() {
        const bytes = this.lastRead;
        this.lastRead = new Uint8Array(0);
        return bytes;
    }

    // The save's first half: waits at most milliseconds for the tabs' lock, then opens the
    // save's transaction and gets the stored file in it (kept for takeRead); answers as load
    // does. The transaction stays open for finishSave, which the program calls before it
    // waits for anything. A browser without Web Locks has one tab's saves alone to take turns.
    async beginSave(milliseconds) {
        if (this.withoutStorage) return -answers.unavailable;
        const locked = await this.lock(milliseconds);
        if (locked !== answers.done) return -locked;
        try {
            const database = await this.connection();
            const transaction = database.transaction(storeName, 'readwrite');
            const done = transactionDone(transaction);
            done.catch(() => {});
            const store = transaction.objectStore(storeName);
            this.saving = { transaction, store, done, read: null };
            // A storage that could not take the delivered file on the first visit gets it now.
            const bytes = (await this.get(store)) ?? this.delivered;
            if (!bytes) {
                this.endSave();
                return -answers.missing;
            }
            this.saving.read = bytes;
            return this.keepRead(bytes);
        } catch (error) {
            console.warn('TRIOVANG: de scores zijn niet te lezen', error);
            this.endSave();
            this.database = null;
            return -answers.unavailable;
        }
    }

    // The save's second half: puts the bytes in the save's transaction, waits for it to
    // complete and lets the lock go.
    async finishSave(bytes) {
        const saving = this.saving;
        if (!saving) return answers.unavailable;
        try {
            saving.store.put({ data: bytes, mtime: Date.now() }, scoreFileName);
            await saving.done;
            this.tellEntered(saving.read, bytes);
            return answers.done;
        } catch (error) {
            console.warn('TRIOVANG: de scores zijn niet opgeslagen', error);
            this.database = null;
            return answerOf(error);
        } finally {
            this.endSave();
        }
    }

    // The calls the program makes, by the names it knows them by (checked against
    // storageCalls when the page starts).
    bridge() {
        return {
            open: () => this.open(),
            load: () => this.load(),
            takeRead: () => this.takeRead(),
            beginSave: (milliseconds) => this.beginSave(milliseconds),
            finishSave: (bytes) => this.finishSave(bytes),
        };
    }

    async get(store) {
        const entry = await requestDone(store.get(scoreFileName));
        return entry ? new Uint8Array(entry.data) : null;
    }

    keepRead(bytes) {
        if (!bytes) return -answers.missing;
        this.lastRead = bytes;
        return bytes.length;
    }

    // Whatever the listener does, the save it hears of is done.
    tellEntered(before, after) {
        try {
            const names = enteredNames(before ?? new Uint8Array(0), after);
            if (names.length > 0) this.onEntered?.(names);
        } catch (error) {
            console.warn('TRIOVANG: de ingevoerde naam is niet door te geven', error);
        }
    }

    // A save that ends before its put aborts its transaction, so that nothing of it stays.
    endSave() {
        const saving = this.saving;
        this.saving = null;
        if (saving) {
            try {
                saving.transaction.abort();
            } catch {
                // already over
            }
        }
        this.unlock();
    }

    // Waits at most milliseconds for the tabs' lock on the scores and holds it until unlock.
    async lock(milliseconds) {
        if (!navigator.locks) return answers.done;
        const timeout = new AbortController();
        const timer = setTimeout(() => timeout.abort(), milliseconds);
        let release;
        const held = new Promise((resolve) => {
            release = resolve;
        });
        try {
            await new Promise((granted, refused) => {
                navigator.locks
                    .request(lockName, { signal: timeout.signal }, () => {
                        granted();
                        return held;
                    })
                    .catch(refused);
            });
        } catch (error) {
            if (error?.name === 'AbortError') return answers.busy;
            console.warn('TRIOVANG: geen slot op de scores', error);
            return answers.unavailable;
        } finally {
            clearTimeout(timer);
        }
        this.release = release;
        return answers.done;
    }

    unlock() {
        this.release?.();
        this.release = null;
    }
}
