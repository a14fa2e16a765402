"""The real server (the game's own replay check) with whole games played on the tests'
machine from the seeds of its tickets, on SQLite and on PostgreSQL: a game sent sooner than
it could have been played is refused, another seed's game, a claimed score that differs and
a damaged file are refused, and the game sent once its time has passed is taken with the
score it reached."""
import base64
import os
import subprocess
import sys
import time

from server_support import (Failure, Postgres, Scratch, Server, b64url, check, find_postgres,
                            require_postgres, run_tests)

SERVER = os.path.abspath(sys.argv[2])
MAKER = os.path.abspath(sys.argv[3])
TICK_SECONDS = 1 / 18.20648193359375


def make_game(folder, seed, keys):
    path = os.path.join(folder, f"{seed}.trv")
    done = subprocess.run([MAKER, seed, path, str(keys)], capture_output=True, text=True, timeout=120)
    check(done.returncode == 0, f"replay maker: {done.stderr}")
    score, ticks = (int(x) for x in done.stdout.split())
    return open(path, "rb").read(), score, ticks


def submit(server, ticket, name, score, replay):
    return server.request("POST", "/api/scores", {"ticket": ticket["ticket"], "name": name,
                                                  "score": score, "replay": b64url(replay)})


def real_games(_):
    if not require_postgres():
        return None
    with Scratch() as scratch, Postgres(scratch.path) as postgres:
        os.makedirs(os.path.join(scratch.path, "pg"))
        with Server(SERVER, scratch.path) as lite, \
                Server(SERVER, os.path.join(scratch.path, "pg"), database=postgres.url()) as pg:
            games = []
            for server, keys in ((lite, 1), (pg, 2)):
                ticket = server.ticket()
                issued = time.monotonic()
                replay, score, ticks = make_game(scratch.path, ticket["seed"], keys)
                check(score > 0 and len(replay) < 1500, f"game: score {score}, {len(replay)} bytes")
                games.append((server, ticket, issued, replay, score, ticks))
            other_replay = games[1][3]
            for server, ticket, issued, replay, score, ticks in games:
                status, body = submit(server, ticket, "Vroeg", score, replay)
                check(status == 422 and "longer" in body["error"], f"sent too soon: {status} {body}")
                status, body = submit(server, ticket, "Ander", games[1][4], other_replay) \
                    if server is lite else submit(server, ticket, "Ander", games[0][4], games[0][3])
                check(status == 422 and "seed" in body["error"], f"another seed: {status} {body}")
                damaged = bytearray(replay)
                damaged[len(damaged) // 2] ^= 0x40
                status, body = submit(server, ticket, "Kapot", score, bytes(damaged))
                check(status == 422 and "error" in body, f"damaged: {status} {body}")
            # The rule under test is the wall clock's: a game of N ticks may be sent once N
            # ticks less 10 s have passed since its ticket was issued.
            longest = max(g[5] * TICK_SECONDS - 10 - (time.monotonic() - g[2]) for g in games)
            if longest > 0:
                time.sleep(longest + 0.5)
            for server, ticket, issued, replay, score, ticks in games:
                status, body = submit(server, ticket, "Echt", score + 2, replay)
                check(status == 422 and "differs" in body["error"], f"claim +2: {status} {body}")
                status, body = submit(server, ticket, "Echt", score, replay)
                check(status == 201 and body["score"] == score and body["rank"] == 1,
                      f"the game: {status} {body}")
                status, table = server.request("GET", "/api/scores")
                check(status == 200 and table[0]["score"] == score and table[0]["name"] == "Echt",
                      f"table: {table}")
                status, kept = server.request("GET", f"/api/replays/{body['id']}")
                check(status == 200 and kept == replay, "the kept replay differs from the one sent")
        print(f"  ok: real games of scores {[g[4] for g in games]} verified on SQLite and PostgreSQL")


if __name__ == "__main__":
    run_tests([real_games], None)
