"""What the server's process tests share: a scratch folder, the server started in it on a
free loopback port (ready at its own "listening on" line), PostgreSQL from Debian on a private
socket in the scratch folder, HTTP requests, and the tests' own replays, which the tests'
server plays in place of the game's."""
import base64
import glob
import http.client
import json
import os
import pwd
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
READY_TIMEOUT = 120  # a loaded machine may start slowly; the line ends the wait at once


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def fake_replay(seed, score, ticks=0):
    return f"fake seed={seed} score={score} ticks={ticks}".encode()


def b64url(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


class Scratch:
    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="triovang-server-test-")

    def __enter__(self):
        return self

    def __exit__(self, *_):
        shutil.rmtree(self.path, ignore_errors=True)


class Server:
    """One server process; stopped (and waited for) on exit, killed if it will not stop."""

    def __init__(self, program, folder, database=None, args=(), secret=None, prefix=()):
        self.program = os.path.abspath(program)
        self.prefix = list(prefix)  # e.g. taskset, for the benchmark
        self.folder = folder
        self.database = database or "sqlite:" + os.path.join(folder, "world.db")
        self.args = list(args)
        self.secret = secret or os.path.join(folder, "world.key")
        self.process = None
        self.url = None

    def start(self):
        log = open(os.path.join(self.folder, "server-stderr.txt"), "ab")
        self.process = subprocess.Popen(
            [*self.prefix, self.program, "--listen", "127.0.0.1:0", "--database", self.database,
             "--secret-file", self.secret, *self.args],
            cwd=self.folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=log)
        log.close()
        line = read_line(self.process.stdout, READY_TIMEOUT)
        match = re.fullmatch(rb"listening on http://127\.0\.0\.1:(\d+)/\n", line or b"")
        if not match:
            self.process.kill()
            self.process.wait()
            raise Failure(f"server's first line {line!r}; stderr: {self.stderr()}")
        self.port = int(match.group(1))
        return self

    def stderr(self):
        try:
            return open(os.path.join(self.folder, "server-stderr.txt"), errors="replace").read()
        except OSError:
            return ""

    def stop(self):
        """Stops it with SIGTERM; it must end with status 0 (and, in a sanitizer's build,
        with no leak or fault reported)."""
        if not self.process or self.process.stdout.closed:
            return
        status = self.process.poll()
        if status is None:
            self.process.terminate()
            try:
                status = self.process.wait(timeout=60)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
                status = "no end within 60 s of SIGTERM"
        self.process.stdout.close()
        if status != 0:
            raise Failure(f"server ended with {status}: {self.stderr()[-3000:]}")

    def kill9(self):
        self.process.kill()
        self.process.wait()
        self.process.stdout.close()

    def __enter__(self):
        return self.start()

    def __exit__(self, kind, *_):
        try:
            self.stop()
        except Failure:
            if kind is None:
                raise

    def connection(self, timeout=60):
        return http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)

    def request(self, method, path, body=None, headers=None, connection=None):
        """(status, parsed JSON or bytes) on a connection of its own unless one is given."""
        own = connection is None
        connection = connection or self.connection()
        try:
            if isinstance(body, (dict, list)):
                body = json.dumps(body)
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            data = response.read()
            kind = response.getheader("Content-Type", "")
            return response.status, (json.loads(data) if kind.startswith("application/json") else data)
        finally:
            if own:
                connection.close()

    def ticket(self, connection=None):
        status, body = self.request("POST", "/api/tickets", connection=connection)
        check(status == 201, f"ticket: {status} {body}")
        return body

    def submit(self, ticket, name, score, ticks=0, connection=None, replay=None):
        body = {"ticket": ticket["ticket"], "name": name, "score": score,
                "replay": b64url(replay if replay is not None else
                                 fake_replay(ticket["seed"], score, ticks))}
        return self.request("POST", "/api/scores", body, connection=connection)


def read_line(stream, timeout):
    """The first line a process writes, or what it wrote before it ended or the time ran out."""
    line = b""
    deadline = time.monotonic() + timeout
    fd = stream.fileno()
    while not line.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0:
            break
        ready, _, _ = select.select([fd], [], [], left)
        if not ready:
            break
        chunk = os.read(fd, 1)
        if not chunk:
            break
        line += chunk
    return line


class Postgres:
    """A PostgreSQL cluster of Debian's in the scratch folder, listening on a unix socket
    there alone (no TCP port). PostgreSQL refuses to run as root, so as root it runs as the
    package's postgres user."""

    def __init__(self, folder, prefix=()):
        self.prefix = list(prefix)
        self.folder = os.path.join(folder, "postgres")
        self.data = os.path.join(self.folder, "data")
        self.socket = os.path.join(self.folder, "socket")
        self.bin = find_postgres()
        self.user = None
        if os.geteuid() == 0:
            self.user = "postgres"
            pwd.getpwnam(self.user)

    def run(self, *command, check_status=True):
        full = list(command)
        if self.user:
            full = ["runuser", "-u", self.user, "--", *full]
        done = subprocess.run(full, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=300, cwd=self.folder)
        if check_status and done.returncode != 0:
            raise Failure(f"{' '.join(command)}: {done.returncode}\n{done.stdout}\n{done.stderr}")
        return done

    def init(self):
        os.makedirs(self.socket)
        os.chmod(os.path.dirname(self.folder), 0o755)
        if self.user:
            entry = pwd.getpwnam(self.user)
            for path in (self.folder, self.socket):
                os.chown(path, entry.pw_uid, entry.pw_gid)
        self.run(os.path.join(self.bin, "initdb"), "-D", self.data, "-A", "trust", "-U",
                 "world", "--no-sync")
        return self

    def start(self):
        options = (f"-c listen_addresses='' -c unix_socket_directories='{self.socket}' "
                   "-c max_connections=300 -c fsync=on")
        # -w: pg_ctl returns once the server accepts connections.
        self.run(*self.prefix, os.path.join(self.bin, "pg_ctl"), "start", "-w", "-t", "120", "-D", self.data,
                 "-l", os.path.join(self.folder, "log.txt"), "-o", options)

    def stop(self):
        self.run(os.path.join(self.bin, "pg_ctl"), "stop", "-w", "-t", "120", "-m", "fast",
                 "-D", self.data, check_status=False)

    def url(self):
        return f"postgresql://world@/postgres?host={self.socket}"

    def query(self, sql):
        done = self.run(os.path.join(self.bin, "psql"), "-h", self.socket, "-U", "world",
                        "-d", "postgres", "-tA", "-F", "|", "-c", sql)
        return [line.split("|") for line in done.stdout.splitlines() if line]

    def __enter__(self):
        self.init()
        self.start()
        return self

    def __exit__(self, *_):
        self.stop()


def find_postgres():
    found = sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb"))
    if not found:
        return None
    return os.path.dirname(found[-1])


def require_postgres():
    """Skips the test where PostgreSQL is not installed, except in CI, where it fails."""
    if find_postgres():
        return True
    if os.environ.get("CI"):
        raise Failure("PostgreSQL (initdb) is not installed; scripts/install-deps.sh installs it")
    print("skipped: PostgreSQL is not installed")
    return False


def run_tests(tests, *args):
    failed = 0
    for test in tests:
        print(f"== {test.__name__}", flush=True)
        try:
            result = test(*args)
            if result == SKIP:
                sys.exit(SKIP)
        except Failure as failure:
            failed += 1
            print(f"FAILED {test.__name__}: {failure}", flush=True)
    print(f"{len(tests) - failed} passed, {failed} failed")
    sys.exit(1 if failed else 0)
