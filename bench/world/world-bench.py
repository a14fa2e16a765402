#!/usr/bin/env python3
"""The world table's benchmark: the real server (verifying every game with the game's own
code) on SQLite and on PostgreSQL, driven by wrk on loopback. For each database: verified
submissions a second and their p50/p99 latency at 1, 8 and 64 concurrent clients (each body a
real game from its own ticket's seed, made on the tests' machine beforehand), then the top-100
read's latency with 10^6 stored scores, and the server's memory over the run.
  world-bench.py SERVER REPLAYMAKER [SECONDS]
  world-bench.py SERVER REPLAYMAKER SECONDS --memory [MINUTES]   the memory over a long run"""
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "server"))
from server_support import Postgres, Scratch, Server, b64url, find_postgres  # noqa: E402

SERVER, MAKER = (os.path.abspath(p) for p in sys.argv[1:3])
SECONDS = int(sys.argv[3]) if len(sys.argv) > 3 else 5
HERE = os.path.dirname(os.path.abspath(__file__))
TICK_SECONDS = 1 / 18.20648193359375
LEVELS = [(1, 6000), (8, 12000), (64, 16000)]  # clients, bodies made for them
# The server runs on 4 cores, wrk and PostgreSQL on the others.
SERVER_CORES = "0-3"


def pinned():
    return ["taskset", "-c", SERVER_CORES] if os.cpu_count() > 5 else []


def others():
    return ["taskset", "-c", f"4-{os.cpu_count() - 1}"] if os.cpu_count() > 5 else []


def memory_kb(pid):
    try:
        for line in open(f"/proc/{pid}/status"):
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    except OSError:
        pass
    return 0


class MemoryWatch(threading.Thread):
    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid, self.samples, self.stopping = pid, [], threading.Event()

    def run(self):
        while not self.stopping.wait(1.0):
            self.samples.append(memory_kb(self.pid))


def make_bodies(server, folder, count):
    """count submissions, each a real game from a ticket of its own; returns the path of the
    file (a body a line) and the monotonic time by which all of them may be sent."""
    connection = server.connection()
    tickets = [server.ticket(connection) for _ in range(count)]
    connection.close()
    issued = time.monotonic()
    games = os.path.join(folder, "games")
    os.makedirs(games, exist_ok=True)
    seeds = [t["seed"] for t in tickets]
    parts = [seeds[i::os.cpu_count()] for i in range(os.cpu_count())]

    def play(part):
        done = subprocess.run([MAKER, "--each", games], input="\n".join(part) + "\n",
                              capture_output=True, text=True, check=True)
        return [line.split() for line in done.stdout.splitlines()]

    results = {}
    with concurrent.futures.ThreadPoolExecutor(len(parts)) as pool:
        for lines in pool.map(play, [p for p in parts if p]):
            for seed, score, ticks in lines:
                results[seed] = (int(score), int(ticks))
    path = os.path.join(folder, f"bodies-{count}-{time.monotonic_ns()}.txt")
    longest = 0
    with open(path, "w") as out:
        for ticket in tickets:
            score, ticks = results[ticket["seed"]]
            longest = max(longest, ticks)
            replay = open(os.path.join(games, ticket["seed"] + ".trv"), "rb").read()
            out.write(json.dumps({"ticket": ticket["ticket"], "name": "Bench", "score": score,
                                  "replay": b64url(replay)}) + "\n")
    return path, issued + longest * TICK_SECONDS - 10 + 1


def wrk(url, script, clients, env):
    threads = min(clients, 8)
    done = subprocess.run([*others(), "wrk", "-t", str(threads), "-c", str(clients), "-d", f"{SECONDS}s",
                           "--timeout", "10s", "-s", os.path.join(HERE, script), url],
                          capture_output=True, text=True, env={**os.environ, **env,
                                                                "THREADS": str(threads)})
    match = re.search(r"^RESULT (.*)$", done.stdout, re.M)
    if not match:
        raise SystemExit(f"wrk: {done.stdout}\n{done.stderr}")
    return {k: int(v) for k, v in (item.split("=") for item in match.group(1).split())}


def seed_scores(kind, target, count=10**6):
    if kind == "SQLite":
        import sqlite3
        db = sqlite3.connect(target)
        db.execute("BEGIN")
        db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                   "INSERT INTO used_tickets SELECT 'seed' || i, 0 FROM n", (count,))
        db.execute("INSERT INTO scores (ticket_id, name, score, played_ms, submitted_ms) "
                   "SELECT ticket_id, 'Speler', abs(random()) % 120, abs(random()) % 1000000000000, 0 "
                   "FROM used_tickets WHERE ticket_id LIKE 'seed%'")
        db.commit()
        db.execute("ANALYZE")
        db.close()
    else:
        target.query(f"INSERT INTO used_tickets SELECT 'seed' || g, 0 FROM generate_series(1, {count}) g")
        target.query("INSERT INTO scores (ticket_id, name, score, played_ms, submitted_ms) "
                     "SELECT ticket_id, 'Speler', (random() * 120)::int, "
                     "(random() * 1e12)::bigint, 0 FROM used_tickets WHERE ticket_id LIKE 'seed%'")
        target.query("VACUUM ANALYZE scores")


def bench(kind, server, seed_target, folder):
    url = f"http://127.0.0.1:{server.port}"
    watch = MemoryWatch(server.process.pid)
    watch.start()
    made = [make_bodies(server, folder, count) for _, count in LEVELS]
    ready_at = max(at for _, at in made)
    wait = ready_at - time.monotonic()
    print(f"  {kind}: {sum(c for _, c in LEVELS)} games made; waiting {max(0, wait):.0f} s until "
          "their tickets are as old as their games", flush=True)
    if wait > 0:
        time.sleep(wait)
    rows = []
    start_memory = memory_kb(server.process.pid)
    for (clients, count), (path, _) in zip(LEVELS, made):
        result = wrk(url, "submit.lua", clients, {"BODIES": path})
        note = " (bodies ran out)" if result["fillers"] else ""
        rows.append(f"| {kind} | submit | {clients} | {result['accepted'] / SECONDS:.0f}/s | "
                    f"{result['p50'] / 1000:.2f} ms | {result['p99'] / 1000:.2f} ms | "
                    f"{result['refused']} refused{note} |")
        print(rows[-1], flush=True)
    seed_scores(kind, seed_target)
    for clients in (1, 8):
        result = wrk(url, "read.lua", clients, {})
        rows.append(f"| {kind} | top 100 of 10^6 | {clients} | {result['requests'] / SECONDS:.0f}/s | "
                    f"{result['p50'] / 1000:.2f} ms | {result['p99'] / 1000:.2f} ms | "
                    f"{result['errors']} errors |")
        print(rows[-1], flush=True)
    watch.stopping.set()
    watch.join()
    samples = watch.samples
    rows.append(f"| {kind} | server memory (RSS) | | start of submissions {start_memory // 1024} MB, "
                f"peak {max(samples) // 1024} MB, end {samples[-1] // 1024} MB | | | |")
    print(rows[-1], flush=True)
    return rows


def memory_run(minutes):
    """The server's memory over a long run on PostgreSQL: 8 clients sending real games that it
    plays to their end (and refuses, their claimed score being off), and top-100 reads."""
    seconds = int(minutes * 60)
    with Scratch() as scratch, Postgres(scratch.path, prefix=others()) as postgres:
        folder = os.path.join(scratch.path, "server")
        os.makedirs(folder)
        with Server(SERVER, folder, database=postgres.url(),
                    args=["--submissions-per-minute", "0"], prefix=pinned()) as server:
            path, _ = make_bodies(server, folder, 200)
            lines = []
            for line in open(path):
                body = json.loads(line)
                body["score"] += 2
                lines.append(json.dumps(body))
            open(path, "w").write("\n".join(lines) + "\n")
            watch = MemoryWatch(server.process.pid)
            watch.start()
            threads = 8
            done = subprocess.run([*others(), "wrk", "-t", str(threads), "-c", "8", "-d", f"{seconds}s",
                                   "--timeout", "10s", "-s", os.path.join(HERE, "cycle.lua"),
                                   f"http://127.0.0.1:{server.port}"],
                                  capture_output=True, text=True,
                                  env={**os.environ, "BODIES": path, "THREADS": str(threads)})
            watch.stopping.set()
            watch.join()
            result = re.search(r"^RESULT (.*)$", done.stdout, re.M)
            print(f"| PostgreSQL | {minutes} min, 8 clients | {result.group(1) if result else done.stdout} |")
            samples = watch.samples
            marks = [samples[int(i * (len(samples) - 1) / 5)] // 1024 for i in range(6)]
            print(f"| PostgreSQL | RSS at each fifth of the run | {', '.join(f'{m} MB' for m in marks)} "
                  f"(peak {max(samples) // 1024} MB) |")


def main():
    if len(sys.argv) > 4 and sys.argv[4] == "--memory":
        memory_run(float(sys.argv[5]) if len(sys.argv) > 5 else 5)
        return
    print(f"world table benchmark: the server on cores {SERVER_CORES if pinned() else 'all'} of "
          f"{os.cpu_count()}, wrk and PostgreSQL on the others, loopback, {SECONDS} s a row")
    print("| database | what | clients | rate | p50 | p99 | notes |")
    print("|---|---|---|---|---|---|---|")
    with Scratch() as scratch:
        lite_folder = os.path.join(scratch.path, "sqlite")
        os.makedirs(lite_folder)
        with Server(SERVER, lite_folder, args=["--submissions-per-minute", "0"], prefix=pinned()) as server:
            bench("SQLite", server, os.path.join(lite_folder, "world.db"), lite_folder)
        if not find_postgres():
            print("PostgreSQL is not installed: its rows are missing")
            return
        with Postgres(scratch.path, prefix=others()) as postgres:
            pg_folder = os.path.join(scratch.path, "pg")
            os.makedirs(pg_folder)
            with Server(SERVER, pg_folder, database=postgres.url(),
                        args=["--submissions-per-minute", "0"], prefix=pinned()) as server:
                bench("PostgreSQL", server, postgres, pg_folder)


if __name__ == "__main__":
    main()
