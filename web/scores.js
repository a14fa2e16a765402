// The score file in the browser's storage: each file is one entry of an
// IndexedDB store, read afresh whenever the program opens it and stored by a
// single put, so that a reload shows one whole table, old or new, and a tab
// never writes back what another tab stored meanwhile. A first visit gets the
// delivered TRIOVANG.HS; where the browser keeps nothing, the game goes on
// with the delivered table and a save fails. Saves of the page's tabs take
// turns through a Web Lock.
const scoreFile = 'TRIOVANG.HS';
const deliveredUrl = new URL(`./${scoreFile}`, import.meta.url);
const databaseName = 'triovang';
const storeName = 'files';
const lockName = 'triovang-scores';

// What the storage answers the program: the same numbers as the program's
// StorageAnswers.h (src/scores/web).
export const answers = Object.freeze({ done: 0, unavailable: 1, full: 2, missing: 3, busy: 4 });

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
                stored = (await this.transaction('readonly', (store) => requestDone(store.count(scoreFile)))) > 0;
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
                if ((await requestDone(store.count(scoreFile))) > 0) return;
                await requestDone(store.add({ data: this.delivered, mtime: Date.now() }, scoreFile));
            });
        } catch (error) {
            console.warn('TRIOVANG: de scores zijn niet opgeslagen', error);
        }
    }

    // The file's bytes as stored now (kept for takeRead), their number as the answer; a
    // negative answer is the failure's. In a browser that gave the page no storage at all the
    // delivered file stands in; a storage that fails to read fails the step.
    async read(name) {
        let bytes = null;
        if (this.withoutStorage) {
            bytes = name === scoreFile ? this.delivered : null;
        } else {
            try {
                const entry = await this.transaction('readonly', (store) => requestDone(store.get(name)));
                bytes = entry ? new Uint8Array(entry.data) : null;
            } catch (error) {
                console.warn('TRIOVANG: de scores zijn niet te lezen', error);
                this.database = null;
                return -answers.unavailable;
            }
        }
        // A storage that could not take the delivered file on the first visit.
        if (!bytes && name === scoreFile) bytes = this.delivered;
        if (!bytes) return -answers.missing;
        this.lastRead = bytes;
        return bytes.length;
    }

    takeRead() {
        const bytes = this.lastRead;
        this.lastRead = new Uint8Array(0);
        return bytes;
    }

    // Waits at most milliseconds for the tabs' lock on the scores and holds it until
    // unlock. A browser without Web Locks has one tab's saves alone to take turns.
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

    // Stores the bytes under name in one transaction; answers once it is complete.
    async store(name, bytes) {
        if (this.withoutStorage) return answers.unavailable;
        try {
            await this.transaction('readwrite', (store) => {
                store.put({ data: bytes, mtime: Date.now() }, name);
            });
            return answers.done;
        } catch (error) {
            console.warn('TRIOVANG: de scores zijn niet opgeslagen', error);
            this.database = null;
            return answerOf(error);
        }
    }
}
