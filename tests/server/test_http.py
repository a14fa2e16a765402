"""The server over real HTTP on SQLite: each refusal of a submission with its status and
an error in JSON, bodies that are not JSON or have fields of the wrong type, a body of 10 MB,
a client that sends one byte a second while others are served, and 1,000 random bodies; the
database and the key file it makes; the rate limit per address."""
import json
import os
import random
import socket
import stat
import sys
import time

from server_support import Failure, Scratch, Server, b64url, check, fake_replay, run_tests

PROGRAM = os.path.abspath(sys.argv[1])


def error_of(status, body, wanted_status, word, what):
    check(status == wanted_status, f"{what}: status {status} {body!r}, expected {wanted_status}")
    check(isinstance(body, dict) and isinstance(body.get("error"), str) and word in body["error"],
          f"{what}: body {body!r} does not say {word!r}")


def refusals(_):
    with Scratch() as scratch, Server(PROGRAM, scratch.path, args=["--submissions-per-minute", "0"]) as server:
        used = server.ticket()
        status, body = server.submit(used, "Eerste", 5)
        check(status == 201 and body["rank"] == 1 and body["score"] == 5, f"first: {status} {body}")
        other = server.ticket()
        fresh = server.ticket()
        good = {"ticket": fresh["ticket"], "name": "Bram", "score": 10,
                "replay": b64url(fake_replay(fresh["seed"], 10, 100))}

        def but(**changes):
            body = dict(good)
            for key, value in changes.items():
                if value is None:
                    body.pop(key)
                else:
                    body[key] = value
            return json.dumps(body)

        tampered = fresh["ticket"][:20] + ("A" if fresh["ticket"][20] != "A" else "B") + fresh["ticket"][21:]
        cases = [
            ("not JSON", "{\"ticket\": ", 400, "JSON"),
            ("empty body", "", 400, "JSON"),
            ("a JSON string", "\"hallo\"", 400, "object"),
            ("the name a number", but(name=7), 400, "name"),
            ("the score a text", but(score="10"), 400, "score"),
            ("the score a fraction", but(score=10.5), 400, "score"),
            ("the ticket missing", but(ticket=None), 400, "ticket"),
            ("the replay a list", but(replay=[1, 2]), 400, "replay"),
            ("the replay not base64url", but(replay="ab+/"), 400, "base64url"),
            ("a changed ticket", but(ticket=tampered), 403, "unknown ticket"),
            ("a made-up ticket", but(ticket="AAAA"), 403, "unknown ticket"),
            ("a used ticket", json.dumps({"ticket": used["ticket"], "name": "Eerste", "score": 5,
                                          "replay": b64url(fake_replay(used["seed"], 5))}), 409, "used"),
            ("another seed's replay", but(replay=b64url(fake_replay(other["seed"], 10, 100))), 422, "seed"),
            ("a claimed score that differs", but(score=11), 422, "differs"),
            ("a game longer than its ticket", but(replay=b64url(fake_replay(fresh["seed"], 10, 10**6))),
             422, "longer"),
            ("a damaged replay", but(replay=b64url(b"\x00\x01garbage")), 422, "replay"),
            ("a name of 16 characters", but(name="ABCDEFGHIJKLMNOP"), 422, "15"),
            ("a name with a euro sign", but(name="Prijs €"), 422, "character"),
            ("a name with a new line", but(name="a\nb"), 422, "character"),
            ("a body over 64 KB", but(name="x" * (65 * 1024)), 413, "64 KB"),
        ]
        for what, body, wanted, word in cases:
            status, answer = server.request("POST", "/api/scores", body,
                                            {"Content-Type": "application/json"})
            error_of(status, answer, wanted, word, what)
        print(f"  ok: {len(cases)} refusals, each with its status and reason")

        status, body = server.request("POST", "/api/scores", good)
        check(status == 201, f"the fresh ticket after all refusals: {status} {body}")
        status, table = server.request("GET", "/api/scores")
        check(status == 200 and [row["name"] for row in table] == ["Bram", "Eerste"],
              f"table: {status} {table}")
        check(set(table[0]) == {"id", "rank", "name", "score", "date"}, f"row {table[0]}")
        status, replay = server.request("GET", f"/api/replays/{table[0]['id']}")
        check(status == 200 and replay == fake_replay(fresh["seed"], 10, 100), f"replay: {status} {replay!r}")
        for path, wanted in (("/api/replays/12345", 404), ("/api/scores?limit=101", 400),
                             ("/api/scores?limit=0", 400), ("/api/scores?limit=abc", 400),
                             ("/nothing", 404)):
            status, answer = server.request("GET", path)
            check(status == wanted and "error" in answer, f"GET {path}: {status} {answer}")
        print("  ok: the table, a replay, and GETs refused")


def big_bodies(_):
    with Scratch() as scratch, Server(PROGRAM, scratch.path) as server:
        # 10 MB announced: refused on the headers, before a byte of it is read.
        with socket.create_connection(("127.0.0.1", server.port), timeout=60) as raw:
            raw.sendall(b"POST /api/scores HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\n"
                        b"Content-Length: 10485760\r\n\r\n" + b"[" * 4096)
            answer = read_response(raw)
        check(answer.startswith(b"HTTP/1.1 413") and b'"error"' in answer, f"10 MB: {answer[:200]!r}")
        # 10 MB in chunks, with no length to refuse it by.
        with socket.create_connection(("127.0.0.1", server.port), timeout=60) as raw:
            raw.sendall(b"POST /api/scores HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n")
            chunk = b"%x\r\n%s\r\n" % (65536, b"a" * 65536)
            try:
                for _ in range(160):
                    raw.sendall(chunk)
            except (BrokenPipeError, ConnectionResetError):
                pass
            answer = read_response(raw)
        check(answer.startswith(b"HTTP/1.1 413"), f"10 MB chunked: {answer[:200]!r}")
        status, body = server.request("GET", "/api/scores")
        check(status == 200, f"after the big bodies: {status} {body}")
        print("  ok: 10 MB refused with 413, announced or chunked; the server serves on")


def read_response(raw):
    data = b""
    try:
        while True:
            chunk = raw.recv(65536)
            if not chunk:
                break
            data += chunk
            if b"\r\n\r\n" in data:
                head, _, rest = data.partition(b"\r\n\r\n")
                length = [int(line.split(b":")[1]) for line in head.split(b"\r\n")
                          if line.lower().startswith(b"content-length:")]
                if length and len(rest) >= length[0]:
                    break
    except ConnectionResetError:
        pass
    return data


def slow_client(_):
    with Scratch() as scratch, Server(PROGRAM, scratch.path, args=["--threads", "4"]) as server:
        request = (b"POST /api/scores HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\n"
                   b"Content-Length: 2\r\n\r\n{}")
        with socket.create_connection(("127.0.0.1", server.port), timeout=60) as slow:
            served = 0
            # One byte a second; between two bytes, others are served on a pool of 4 threads.
            for byte in request[:10]:
                slow.sendall(bytes([byte]))
                started = time.monotonic()
                for _ in range(5):
                    status, _ = server.request("GET", "/api/scores?limit=1")
                    check(status == 200, f"beside the slow client: {status}")
                    served += 1
                time.sleep(max(0.0, 1.0 - (time.monotonic() - started)))
            slow.sendall(request[10:])
            answer = read_response(slow)
        check(answer.startswith(b"HTTP/1.1 400") and b"ticket" in answer, f"slow client's answer {answer!r}")
        print(f"  ok: {served} requests served while a client sent a byte a second; it got its answer")


def fuzzed_bodies(_):
    rng = random.Random(20261231)
    with Scratch() as scratch, Server(PROGRAM, scratch.path, args=["--submissions-per-minute", "0"]) as server:
        ticket = server.ticket()
        valid = json.dumps({"ticket": ticket["ticket"], "name": "Fuzz", "score": 3,
                            "replay": b64url(fake_replay(ticket["seed"], 3))}).encode()
        values = [b"null", b"true", b"-0", b"1e999", b"18446744073709551616", b"-9223372036854775809",
                  b'"\\ud800"', b'"\xff\xfe"', b"[]", b"{}", b'"' + b"A" * 300 + b'"', b"[" * 5000]
        statuses = {}
        connection = server.connection()
        for i in range(1000):
            kind = i % 4
            data = bytearray(valid)
            if kind == 0:
                for _ in range(rng.randint(1, 8)):
                    data[rng.randrange(len(data))] = rng.randrange(256)
            elif kind == 1:
                data = data[:rng.randrange(len(data))]
            elif kind == 2:
                key = rng.choice([b'"ticket"', b'"name"', b'"score"', b'"replay"'])
                start = data.index(key) + len(key) + 2
                end = start
                depth = 0
                while end < len(data) and (depth or data[end:end + 1] not in (b",", b"}")):
                    depth += data[end:end + 1] == b"["
                    depth -= data[end:end + 1] == b"]"
                    end += 1
                data[start:end] = rng.choice(values)
            else:
                data = bytearray(rng.randbytes(rng.randrange(1, 2000)))
            try:
                status, body = server.request("POST", "/api/scores", bytes(data),
                                              {"Content-Type": "application/json"}, connection)
            except (ConnectionError, OSError) as error:
                raise Failure(f"body {i}: {error}; server stderr {server.stderr()}")
            # A change that leaves the submission whole (a name's letter) is taken, once.
            accepted = status == 201 and statuses.get(201, 0) == 0
            check(accepted or (400 <= status < 500 and status != 404),
                  f"body {i} {bytes(data)[:120]!r}: status {status}")
            check(isinstance(body, dict) and ("error" in body or accepted), f"body {i}: {body!r}")
            statuses[status] = statuses.get(status, 0) + 1
            if server.process.poll() is not None:
                raise Failure(f"the server ended at body {i}")
        connection.close()
        status, table = server.request("GET", "/api/scores")
        check(status == 200 and len(table) == statuses.get(201, 0), f"table after fuzzing {table}")
        print(f"  ok: 1,000 random bodies answered {dict(sorted(statuses.items()))}, never 5xx")


def files_and_rate_limit(_):
    with Scratch() as scratch:
        with Server(PROGRAM, scratch.path) as server:
            mode = stat.S_IMODE(os.stat(server.secret).st_mode)
            check(mode == 0o600, f"secret file mode {mode:o}")
            key = open(server.secret).read()
            check(os.path.exists(os.path.join(scratch.path, "world.db")), "no database file")
            answers = []
            for i in range(11):
                answers.append(server.submit(server.ticket(), "Snel", 1)[0])
            check(answers == [201] * 10 + [429], f"eleven submissions in a minute: {answers}")
            connection = server.connection()
            connection.request("POST", "/api/scores", body="{}")
            response = connection.getresponse()
            response.read()
            check(response.status == 429 and int(response.getheader("Retry-After", "0")) > 0,
                  f"429 without Retry-After: {response.status} {response.getheaders()}")
            connection.close()
            ticket = server.ticket()
        # A restarted server keeps its key: the ticket of the first is good for the second.
        with Server(PROGRAM, scratch.path) as server:
            check(open(server.secret).read() == key, "the key changed over a restart")
            status, body = server.submit(ticket, "Later", 2)
            check(status == 201 and body["rank"] == 1, f"a ticket over a restart: {status} {body}")
        print("  ok: key file mode 600 kept over a restart; the 11th submission in a minute is 429")


def site(_):
    with Scratch() as scratch:
        site_dir = os.path.join(scratch.path, "site")
        os.makedirs(site_dir)
        open(os.path.join(site_dir, "index.html"), "w").write("<!doctype html><title>t</title>")
        open(os.path.join(scratch.path, "secret.txt"), "w").write("not for you")
        with Server(PROGRAM, scratch.path, args=["--site", site_dir]) as server:
            status, body = server.request("GET", "/")
            check(status == 200 and b"<title>t</title>" in body, f"index: {status} {body!r}")
            for path in ("/../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt"):
                status, body = server.request("GET", path)
                check(status in (400, 404) and b"not for you" not in json.dumps(body).encode(),
                      f"{path}: {status} {body!r}")
            status, body = server.request("GET", "/api/scores")
            check(status == 200 and body == [], f"API beside the site: {status} {body}")
            # The page asks its own address whether its server keeps the world table.
            for method in ("HEAD", "GET"):
                connection = server.connection()
                try:
                    connection.request(method, "/")
                    response = connection.getresponse()
                    response.read()
                    named = response.getheader("Triovang-World-Api")
                    check(response.status == 200 and named == "/api/",
                          f"{method} / names the API: {response.status} {named!r}")
                finally:
                    connection.close()
        print("  ok: the site served beside the API and naming it, nothing outside it")


if __name__ == "__main__":
    run_tests([refusals, big_bodies, slow_client, fuzzed_bodies, files_and_rate_limit, site], PROGRAM)
