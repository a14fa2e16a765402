// The score file in the browser's storage: the program's working directory is
// a folder of the module's file system whose files are kept in IndexedDB. A
// first visit gets the delivered TRIOVANG.HS. A save is kept once one
// transaction has stored the whole folder: either all of it is stored or none
// of it, and storage that is unavailable or full fails the save.
const folder = '/scores';
const scoreFile = 'TRIOVANG.HS';
const deliveredUrl = new URL(`./${scoreFile}`, import.meta.url);
const databaseName = 'triovang';
const storeName = 'files';

// The answers of a save, as the program reads them.
const saved = 0;
const unavailable = 1;
const full = 2;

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

// The regular files of the folder: name, bytes and time of the last change.
function folderFiles(FS) {
    const files = [];
    for (const name of FS.readdir(folder)) {
        const path = `${folder}/${name}`;
        const status = FS.stat(path);
        if (!FS.isFile(status.mode)) continue;
        files.push({ name, data: FS.readFile(path), mtime: status.mtime.getTime() });
    }
    return files;
}

export class ScoreStorage {
    constructor() {
        this.database = null;
    }

    // One connection for the page's life; a failed opening is tried again at the next save.
    async connection() {
        if (!this.database) {
            this.database = await openDatabase();
            this.database.onclose = () => {
                this.database = null;
            };
        }
        return this.database;
    }

    async open(FS) {
        FS.mkdir(folder);
        FS.chdir(folder);
        try {
            const database = await this.connection();
            const transaction = database.transaction(storeName, 'readonly');
            const store = transaction.objectStore(storeName);
            const [names, files] = await Promise.all([
                requestDone(store.getAllKeys()),
                requestDone(store.getAll()),
            ]);
            names.forEach((name, i) => {
                const path = `${folder}/${name}`;
                FS.writeFile(path, files[i].data);
                FS.utime(path, files[i].mtime, files[i].mtime);
            });
        } catch (error) {
            console.warn('TRIOVANG: geen opslag voor de scores', error);
        }
        if (FS.analyzePath(`${folder}/${scoreFile}`).exists) return;
        try {
            const response = await fetch(deliveredUrl);
            if (!response.ok) return;
            FS.writeFile(`${folder}/${scoreFile}`, new Uint8Array(await response.arrayBuffer()));
        } catch (error) {
            console.warn('TRIOVANG: geen geleverde scores', error);
            return;
        }
        if ((await this.save(FS)) !== saved) console.warn('TRIOVANG: de scores zijn niet opgeslagen');
    }

    // Replaces what the storage holds with the folder's files, in one transaction.
    async save(FS) {
        try {
            const files = folderFiles(FS);
            const database = await this.connection();
            const transaction = database.transaction(storeName, 'readwrite');
            const done = transactionDone(transaction);
            try {
                const store = transaction.objectStore(storeName);
                store.clear();
                for (const { name, data, mtime } of files) store.put({ data, mtime }, name);
            } catch (error) {
                transaction.abort();
                await done.catch(() => {});
                throw error;
            }
            await done;
            return saved;
        } catch (error) {
            console.warn('TRIOVANG: de scores zijn niet opgeslagen', error);
            this.database = null;
            return error?.name === 'QuotaExceededError' ? full : unavailable;
        }
    }
}
