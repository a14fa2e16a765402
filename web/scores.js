// The score file in the browser's storage: the program's working directory is
// a folder of the module's file system kept in IndexedDB. A first visit gets
// the delivered TRIOVANG.HS. A save is kept once the storage has taken it in
// one transaction; storage that is unavailable or full fails the save.
const folder = '/scores';
const scoreFile = 'TRIOVANG.HS';
const deliveredUrl = new URL(`./${scoreFile}`, import.meta.url);

// The answers of a save, as the program reads them.
const saved = 0;
const unavailable = 1;
const full = 2;

// The module's IndexedDB file system gives up the whole program on a browser
// without IndexedDB, so it is not asked then.
function sync(FS, fromStorage) {
    return new Promise((resolve, reject) => {
        if (typeof indexedDB === 'undefined' || !indexedDB) {
            reject(new Error('IndexedDB is not available'));
            return;
        }
        FS.syncfs(fromStorage, (error) => (error ? reject(error) : resolve()));
    });
}

function exists(FS, path) {
    try {
        FS.stat(path);
        return true;
    } catch {
        return false;
    }
}

export class ScoreStorage {
    async open(FS, IDBFS) {
        FS.mkdir(folder);
        FS.mount(IDBFS, {}, folder);
        FS.chdir(folder);
        try {
            await sync(FS, true);
        } catch (error) {
            console.warn('TRIOVANG: geen opslag voor de scores', error);
        }
        if (exists(FS, `${folder}/${scoreFile}`)) return;
        try {
            const response = await fetch(deliveredUrl);
            if (!response.ok) return;
            FS.writeFile(`${folder}/${scoreFile}`, new Uint8Array(await response.arrayBuffer()));
            await sync(FS, false);
        } catch (error) {
            console.warn('TRIOVANG: de scores zijn niet opgeslagen', error);
        }
    }

    async save(FS) {
        try {
            await sync(FS, false);
            return saved;
        } catch (error) {
            const name = error?.name ?? '';
            return name === 'QuotaExceededError' ? full : unavailable;
        }
    }
}
