// A static file server for the built site, on 127.0.0.1 at a free port; it
// also counts the bytes it sends, for the benchmark.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
};

// overrides: paths served with other bytes (a test's own score file).
export async function createSiteServer(folder, port = 0, overrides = {}) {
    const root = resolve(folder);
    const served = [];
    const server = createServer(async (request, response) => {
        const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        const file = normalize(join(root, path.endsWith('/') ? `${path}index.html` : path));
        if (!file.startsWith(root)) {
            response.writeHead(403).end();
            return;
        }
        try {
            const body = overrides[path] ?? (await readFile(file));
            response.writeHead(200, {
                'Content-Type': types[extname(file)] ?? 'application/octet-stream',
                'Cache-Control': 'no-cache',
            });
            response.end(body);
            served.push({ path, bytes: body.length });
        } catch {
            response.writeHead(404).end();
        }
    });
    await new Promise((done) => server.listen(port, '127.0.0.1', done));
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        served,
        close: () => new Promise((done) => server.close(done)),
    };
}
