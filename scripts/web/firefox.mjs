// Debian's Firefox ESR, headless, driven through its own WebDriver BiDi (no
// driver download, no patched browser): what the page's Firefox tests and the
// benchmark start. Each browser gets a fresh profile and a private PulseAudio
// server with a null sink in a scratch folder of its own, so its sound runs as
// on a desktop and reaches no speaker; both listen on loopback or a local
// socket only, and both are stopped by close().
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import WebSocket from 'ws';

export const firefoxPath = process.env.TRIOVANG_FIREFOX ?? '/usr/bin/firefox-esr';
export const firefoxInstalled = () => existsSync(firefoxPath);

const startSeconds = 60;

// Lines of a child's output, to wait on.
function watchOutput(child, stream) {
    const seen = { text: '', waiters: [] };
    child[stream].on('data', (data) => {
        seen.text += data;
        seen.waiters = seen.waiters.filter((w) => !w(seen.text));
    });
    return (pattern, what) => new Promise((done, failed) => {
        const timer = setTimeout(() => failed(new Error(`${what}: not seen within ${startSeconds} s:\n${seen.text}`)),
                                 startSeconds * 1000);
        timer.unref();
        const check = (text) => {
            const match = pattern.exec(text);
            if (!match) return false;
            clearTimeout(timer);
            done(match);
            return true;
        };
        if (!check(seen.text)) seen.waiters.push(check);
        child.once('exit', (code) => failed(new Error(`${what}: the process ended (${code}):\n${seen.text}`)));
    });
}

// Waits until the server's socket is there; fails if it ends first or takes too long.
function socketOf(child, path) {
    return new Promise((done, failed) => {
        const deadline = Date.now() + startSeconds * 1000;
        const look = setInterval(() => {
            if (existsSync(path)) {
                clearInterval(look);
                done();
            } else if (Date.now() > deadline || child.exitCode !== null) {
                clearInterval(look);
                failed(new Error(`no socket at ${path} (${child.exitCode === null ? 'too slow' : 'it ended'})`));
            }
        }, 20);
    });
}

// SIGTERM, and SIGKILL for a process still there 10 s later, so that a stop never hangs.
function stopped(child) {
    if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
    return new Promise((done) => {
        const kill = setTimeout(() => child.kill('SIGKILL'), 10000);
        child.once('exit', () => {
            clearTimeout(kill);
            done();
        });
        child.kill('SIGTERM');
    });
}

// One BiDi session: send(method, params) answers with the result or throws the error;
// on(event, handler) for the browser's events.
class Session {
    constructor(socket) {
        this.socket = socket;
        this.next = 1;
        this.pending = new Map();
        this.handlers = new Map();
        socket.on('message', (data) => {
            const message = JSON.parse(String(data));
            if (message.id !== undefined && this.pending.has(message.id)) {
                const { done, failed } = this.pending.get(message.id);
                this.pending.delete(message.id);
                if (message.type === 'error') failed(new Error(`${message.error}: ${message.message}`));
                else done(message.result);
            } else if (message.method) {
                for (const handler of this.handlers.get(message.method) ?? []) handler(message.params);
            }
        });
        // A browser gone answers nothing more: what waits for it fails instead of hanging.
        socket.on('close', () => {
            for (const { failed } of this.pending.values()) failed(new Error('the browser closed its connection'));
            this.pending.clear();
        });
    }

    send(method, params = {}) {
        const id = this.next++;
        return new Promise((done, failed) => {
            this.pending.set(id, { done, failed });
            this.socket.send(JSON.stringify({ id, method, params }));
        });
    }

    on(event, handler) {
        if (!this.handlers.has(event)) this.handlers.set(event, []);
        this.handlers.get(event).push(handler);
    }
}

// A page of Firefox: evaluate a function in it, press keys as a keyboard does.
class FirefoxPage {
    constructor(session, context) {
        this.session = session;
        this.context = context;
    }

    async goto(url) {
        await this.session.send('browsingContext.navigate', { context: this.context, url, wait: 'complete' });
    }

    // Runs fn(...args) in the page and returns its (JSON) value.
    async evaluate(fn, ...args) {
        const result = await this.session.send('script.callFunction', {
            functionDeclaration: `async (...args) => JSON.stringify(await (${fn})(...args.map((a) => JSON.parse(a))))`,
            arguments: args.map((value) => ({ type: 'string', value: JSON.stringify(value ?? null) })),
            target: { context: this.context },
            awaitPromise: true,
            resultOwnership: 'none',
        }).catch((error) => {
            throw new Error(`in the page: ${error.message}`);
        });
        if (result.type === 'exception') throw new Error(`in the page: ${result.exceptionDetails.text}`);
        return result.result.value === undefined ? undefined : JSON.parse(result.result.value);
    }

    // Polls fn in the page until it returns a true value, which it returns.
    async waitFor(fn, what, timeout = 15000, ...args) {
        const deadline = Date.now() + timeout;
        for (;;) {
            const value = await this.evaluate(fn, ...args);
            if (value) return value;
            if (Date.now() > deadline) throw new Error(`${what}: not seen within ${timeout} ms`);
            await new Promise((done) => setTimeout(done, 50));
        }
    }

    // A key pressed and let go, through the browser's own input (a trusted event); keys
    // named as playwright names them.
    async press(name) {
        const key = { Space: ' ', ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
                      Enter: '\uE007', Escape: '\uE00C' }[name] ?? name;
        await this.session.send('input.performActions', {
            context: this.context,
            actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }] }],
        });
    }
}

// Starts a private PulseAudio and Firefox on it. preload: a function run in every page
// before its scripts. Returns { page, close }.
export async function launchFirefox({ preload } = {}) {
    const scratch = mkdtempSync(join(tmpdir(), 'triovang-firefox-'));
    const runtime = join(scratch, 'runtime');
    const profile = join(scratch, 'profile');
    for (const folder of [runtime, profile, join(scratch, 'home'), join(scratch, 'tmp')]) mkdirSync(folder, { mode: 0o700 });
    const environment = {
        PATH: process.env.PATH ?? '/usr/bin:/bin',
        HOME: join(scratch, 'home'),
        XDG_RUNTIME_DIR: runtime,
        TMPDIR: join(scratch, 'tmp'),
        LANG: 'C.UTF-8',
        MOZ_CRASHREPORTER_DISABLE: '1',
        MOZ_HEADLESS: '1',
        PULSE_SERVER: `unix:${join(runtime, 'pulse', 'native')}`,
    };
    // Sound allowed without a gesture, and none of a first start's pages and reports.
    writeFileSync(join(profile, 'user.js'), [
        'user_pref("media.autoplay.default", 0);',
        'user_pref("media.autoplay.blocking_policy", 0);',
        'user_pref("browser.shell.checkDefaultBrowser", false);',
        'user_pref("datareporting.policy.dataSubmissionEnabled", false);',
        'user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);',
        'user_pref("app.update.disabledForTesting", true);',
        'user_pref("browser.aboutwelcome.enabled", false);',
    ].join('\n'));
    const children = [];
    let socket = null;
    const close = async () => {
        socket?.terminate();
        for (const child of children.reverse()) await stopped(child);
        rmSync(scratch, { recursive: true, force: true });
    };
    try {
        const pulse = spawn('pulseaudio', [
            '-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no', '--realtime=no',
            '--high-priority=no', '--disallow-exit', '--log-target=stderr',
            '--load=module-null-sink sink_name=speaker rate=48000 channels=2',
            '--load=module-native-protocol-unix auth-anonymous=1',
        ], { env: environment, stdio: ['ignore', 'ignore', 'pipe'] });
        children.push(pulse);
        let pulseSaid = '';
        pulse.stderr.on('data', (data) => { pulseSaid = (pulseSaid + data).slice(-4096); });
        await socketOf(pulse, join(runtime, 'pulse', 'native')).catch((error) => {
            throw new Error(`PulseAudio: ${error.message}\n${pulseSaid}`);
        });
        const firefox = spawn(firefoxPath, [
            '--headless', '--no-remote', '--profile', profile, '--remote-debugging-port=0',
            '--remote-allow-hosts=127.0.0.1', 'about:blank',
        ], { env: environment, stdio: ['ignore', 'pipe', 'pipe'] });
        children.push(firefox);
        const [, address] = await watchOutput(firefox, 'stderr')(/WebDriver BiDi listening on (ws:\/\/\S+)/,
                                                                  'Firefox\'s WebDriver BiDi');
        socket = new WebSocket(`${address}/session`);
        await new Promise((done, failed) => {
            socket.once('open', done);
            socket.once('error', failed);
        });
        const session = new Session(socket);
        await session.send('session.new', { capabilities: { alwaysMatch: { acceptInsecureCerts: false } } });
        if (preload) await session.send('script.addPreloadScript', { functionDeclaration: String(preload) });
        const tree = await session.send('browsingContext.getTree', {});
        return { page: new FirefoxPage(session, tree.contexts[0].context), close };
    } catch (error) {
        await close();
        throw error;
    }
}
