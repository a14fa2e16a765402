// The server of `make web-run`, as a real process on a scratch site: requests it
// cannot read, paths that climb out of the site in every encoding and a link that
// points out are answered (400 or 404) while it stays up, and nothing outside
// the site is sent; WebAssembly goes out as application/wasm, compressed, with a
// validator that spares a second download.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gunzipSync } from 'node:zlib';
import { after, before, test } from 'node:test';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const secret = 'not for the web';
const wasm = Buffer.concat([Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]), Buffer.alloc(4000)]);

let scratch;
let server;
let origin;
before(async () => {
    scratch = mkdtempSync(join(tmpdir(), 'triovang-server-'));
    const site = join(scratch, 'site');
    mkdirSync(site);
    mkdirSync(join(scratch, 'site-secret'));
    writeFileSync(join(scratch, 'site-secret', 'x.txt'), secret);
    writeFileSync(join(scratch, 'secret.txt'), secret);
    writeFileSync(join(site, 'index.html'), '<!doctype html><title>site</title>');
    writeFileSync(join(site, 'game.wasm'), wasm);
    symlinkSync(join(scratch, 'secret.txt'), join(site, 'link.txt'));
    symlinkSync(join(scratch, 'site-secret'), join(site, 'folder-link'));
    server = spawn(process.execPath, [join(repo, 'scripts/serve-web.mjs'), site], { stdio: ['ignore', 'pipe', 'inherit'] });
    // The address to open is the last line the server prints.
    origin = await new Promise((done, fail) => {
        let printed = '';
        server.stdout.on('data', (data) => {
            printed += data;
            const url = /\nhttp:\/\/127\.0\.0\.1:\d+\/\n$/.exec(printed);
            if (url) done(url[0].trim().slice(0, -1));
        });
        server.on('exit', (code) => fail(new Error(`the server ended with ${code}`)));
    });
});
after(() => {
    server?.kill('SIGTERM');
    rmSync(scratch, { recursive: true, force: true });
});

// A request as raw bytes, as a client that does not clean its path up sends it.
function raw(line) {
    const { hostname, port } = new URL(origin);
    return new Promise((done, fail) => {
        const socket = connect(Number(port), hostname, () => {
            socket.write(`${line}\r\nHost: ${hostname}\r\nConnection: close\r\n\r\n`);
        });
        let answer = '';
        socket.on('data', (data) => { answer += data; });
        socket.on('end', () => done({ status: Number(/^HTTP\/1\.1 (\d+)/.exec(answer)?.[1]), answer }));
        socket.on('error', fail);
    });
}

function get(path, headers = {}) {
    return new Promise((done, fail) => {
        request(`${origin}${path}`, { headers }, (response) => {
            const chunks = [];
            response.on('data', (chunk) => chunks.push(chunk));
            response.on('end', () => done({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
        }).on('error', fail).end();
    });
}

test('bad requests and paths out of the site are answered, nothing outside is sent, the server stays up', async () => {
    const cases = [
        ['GET // HTTP/1.1', [200, 404]],
        ['GET /% HTTP/1.1', [400]],
        ['GET /%E0%A4%A HTTP/1.1', [400]],
        ['GET /..%2fsite-secret%2fx.txt HTTP/1.1', [404]],
        ['GET /%2e%2e/site-secret/x.txt HTTP/1.1', [404]],
        ['GET /..%5csite-secret%5cx.txt HTTP/1.1', [404]],
        ['GET /../site-secret/x.txt HTTP/1.1', [404]],
        ['GET /%00 HTTP/1.1', [400]],
        ['GET /link.txt HTTP/1.1', [404]],
        ['GET /folder-link/x.txt HTTP/1.1', [404]],
        ['GET http://elsewhere/ HTTP/1.1', [400]],
        ['GET * HTTP/1.1', [400]],
        ['DELETE /index.html HTTP/1.1', [405]],
        ['GARBAGE', [400]],
    ];
    for (const [line, statuses] of cases) {
        const { status, answer } = await raw(line);
        assert.ok(statuses.includes(status), `${line}: ${status}`);
        assert.ok(!answer.includes(secret), `${line}: nothing outside the site`);
    }
    assert.equal(server.exitCode, null, 'the server is still running');
    assert.equal((await get('/')).status, 200);
});

test('WebAssembly as application/wasm, compressed, and a validator for the second load', async () => {
    const first = await get('/game.wasm', { 'Accept-Encoding': 'gzip' });
    assert.equal(first.status, 200);
    assert.equal(first.headers['content-type'], 'application/wasm');
    assert.equal(first.headers['content-encoding'], 'gzip');
    assert.ok(first.body.length < wasm.length / 4, 'compressed');
    assert.ok(gunzipSync(first.body).equals(wasm));
    assert.ok(first.headers.etag && first.headers['last-modified']);
    const again = await get('/game.wasm', { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    const plain = await get('/game.wasm');
    assert.ok(plain.body.equals(wasm), 'uncompressed to a client that does not ask');
});
