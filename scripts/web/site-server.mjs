// A static file server for a built site, on 127.0.0.1 (or an address asked for)
// at a free port, with other folders under paths of their own if asked: what
// `make web-run`, the browser tests and the benchmark serve the page with. It
// serves files inside the folder and nothing else (no `..` in any encoding, no
// link that leads out), answers a request it cannot read with 400 and never
// stops on one, sends WebAssembly as application/wasm, compresses what
// compresses and gives each file a validator, so a browser that has a file
// asks only whether it changed. It also counts the bytes it sends.
import { createServer } from 'node:http';
import { readFile, realpath, stat } from 'node:fs/promises';
import { extname, join, resolve, sep } from 'node:path';
import { promisify } from 'node:util';
import { brotliCompress, constants as zlib, gzip } from 'node:zlib';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.json': 'application/json',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
};
const compressible = new Set(['.html', '.js', '.mjs', '.css', '.wasm', '.webmanifest', '.json', '.svg']);
const encoders = [
    ['br', promisify(brotliCompress), { params: { [zlib.BROTLI_PARAM_QUALITY]: 9 } }],
    ['gzip', promisify(gzip), { level: 9 }],
];

class Refusal extends Error {
    constructor(status) {
        super(String(status));
        this.status = status;
    }
}

// The file a request's path names inside root, or a Refusal.
async function fileOf(root, target) {
    if (!target.startsWith('/')) throw new Refusal(400);
    let path;
    try {
        path = decodeURIComponent(target.split(/[?#]/, 1)[0]);
    } catch {
        throw new Refusal(400);
    }
    if (path.includes('\0')) throw new Refusal(400);
    const parts = path.split(/[/\\]/);
    if (parts.includes('..')) throw new Refusal(404);
    const named = join(root, ...parts, path.endsWith('/') ? 'index.html' : '');
    let real;
    try {
        real = await realpath(named);
    } catch {
        throw new Refusal(404);
    }
    if (!real.startsWith(root + sep)) throw new Refusal(404);
    const info = await stat(real);
    if (!info.isFile()) throw new Refusal(404);
    return { real, info };
}

// overrides: paths served with other bytes (a test's own score file).
// options.host: the address to listen on (127.0.0.1 unless given);
// options.mounts: other folders served under a path each ({ '/other/': folder }).
export async function createSiteServer(folder, port = 0, overrides = {}, { host = '127.0.0.1', mounts = {} } = {}) {
    const root = await realpath(resolve(folder));
    const mounted = await Promise.all(Object.entries(mounts).map(
        async ([prefix, where]) => ({ prefix, root: await realpath(resolve(where)) })));
    // The folder and the path in it that a request's path names.
    const placeOf = (target) => {
        const mount = mounted.find(({ prefix }) => target.startsWith(prefix));
        return mount ? { root: mount.root, target: target.slice(mount.prefix.length - 1) } : { root, target };
    };
    const served = [];
    const encoded = new Map();

    async function bodyOf(real, tag, encoding) {
        const key = `${real} ${tag} ${encoding}`;
        if (!encoded.has(key)) {
            const raw = await readFile(real);
            const encoder = encoders.find(([name]) => name === encoding);
            encoded.set(key, encoder ? await encoder[1](raw, encoder[2]) : raw);
        }
        return encoded.get(key);
    }

    async function answer(request, response) {
        if (request.method !== 'GET' && request.method !== 'HEAD') {
            response.writeHead(405, { Allow: 'GET, HEAD' }).end();
            return;
        }
        const path = request.url.split(/[?#]/, 1)[0];
        if (path in overrides) {
            response.writeHead(200, {
                'Content-Type': types[extname(path)] ?? 'application/octet-stream',
                'Cache-Control': 'no-store',
            });
            response.end(request.method === 'HEAD' ? undefined : overrides[path]);
            served.push({ path, bytes: overrides[path].length });
            return;
        }
        const place = placeOf(request.url);
        const { real, info } = await fileOf(place.root, place.target);
        const tag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
        const type = extname(real);
        const headers = {
            'Content-Type': types[type] ?? 'application/octet-stream',
            'Cache-Control': 'no-cache',
            ETag: tag,
            'Last-Modified': info.mtime.toUTCString(),
            'X-Content-Type-Options': 'nosniff',
        };
        const matches = request.headers['if-none-match']?.split(/\s*,\s*/).includes(tag);
        if (matches) {
            response.writeHead(304, headers).end();
            return;
        }
        let encoding = 'identity';
        if (compressible.has(type)) {
            headers.Vary = 'Accept-Encoding';
            const accepted = request.headers['accept-encoding'] ?? '';
            encoding = encoders.map(([name]) => name).find((name) => accepted.includes(name)) ?? 'identity';
            if (encoding !== 'identity') headers['Content-Encoding'] = encoding;
        }
        const body = await bodyOf(real, tag, encoding);
        headers['Content-Length'] = body.length;
        response.writeHead(200, headers);
        response.end(request.method === 'HEAD' ? undefined : body);
        served.push({ path, bytes: body.length });
    }

    const server = createServer((request, response) => {
        answer(request, response).catch((failure) => {
            const status = failure instanceof Refusal ? failure.status : 500;
            if (status === 500) console.error('site server:', failure);
            if (!response.headersSent) response.writeHead(status).end();
            else response.destroy();
        });
    });
    server.on('clientError', (_, socket) => {
        if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
        else socket.destroy();
    });
    await new Promise((done, failed) => {
        server.once('error', failed);
        server.listen(port, host, done);
    });
    const shown = host === '0.0.0.0' || host === '::' ? '127.0.0.1' : host;
    return {
        url: `http://${shown.includes(':') ? `[${shown}]` : shown}:${server.address().port}/`,
        port: server.address().port,
        served,
        close: () => new Promise((done) => {
            server.close(done);
            server.closeAllConnections?.();
        }),
    };
}
