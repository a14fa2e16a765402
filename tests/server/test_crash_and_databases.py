"""The server against its databases as they fail: killed with SIGKILL during a stream of
submissions (every one answered 201 is in the table after a restart, none twice), on SQLite
and on PostgreSQL; two servers on one PostgreSQL database sending at once, some with the same
tickets (every accepted score once, every ticket used once); PostgreSQL restarted under a
running server (503 meanwhile, then served again without a restart of the server)."""
import http.client
import json
import os
import sqlite3
import sys
import threading

from server_support import (Failure, Postgres, Scratch, Server, check, require_postgres,
                            run_tests)

PROGRAM = os.path.abspath(sys.argv[1])
NO_LIMIT = ["--submissions-per-minute", "0"]


def stream_until_killed(server, clients=4, before_kill=60):
    """Submits from several clients until the server is killed after before_kill answers of
    201; returns {ticket: id} of every 201 and the tickets whose answer never came."""
    accepted = {}
    unanswered = []
    lock = threading.Lock()
    enough = threading.Event()
    faults = []

    def client(number):
        connection = server.connection(timeout=60)
        for i in range(100000):
            if enough.is_set() and server.process.poll() is not None:
                break
            try:
                ticket = server.ticket(connection)
            except (OSError, http.client.HTTPException, Failure, ValueError):
                break
            try:
                status, body = server.submit(ticket, f"K{number}-{i}", i % 50, connection=connection)
            except (OSError, http.client.HTTPException, ValueError):
                with lock:
                    unanswered.append(ticket["ticket"])
                break
            with lock:
                if status != 201:
                    faults.append(f"client {number}: {status} {body}")
                    break
                accepted[ticket["ticket"]] = body["id"]
                if len(accepted) >= before_kill:
                    enough.set()
        connection.close()

    threads = [threading.Thread(target=client, args=(n,)) for n in range(clients)]
    for thread in threads:
        thread.start()
    enough.wait(timeout=300)
    server.kill9()
    for thread in threads:
        thread.join()
    check(not faults, f"refused before the kill: {faults}")
    check(len(accepted) >= before_kill, f"only {len(accepted)} accepted before the kill")
    return accepted, unanswered


def kill_during_stream_sqlite(_):
    with Scratch() as scratch:
        server = Server(PROGRAM, scratch.path, args=NO_LIMIT).start()
        try:
            accepted, unanswered = stream_until_killed(server)
        finally:
            server.stop()
        with Server(PROGRAM, scratch.path, args=NO_LIMIT) as again:
            status, table = again.request("GET", "/api/scores?limit=100")
            check(status == 200, f"after restart: {status}")
            database = sqlite3.connect(os.path.join(scratch.path, "world.db"))
            rows = database.execute("SELECT id, ticket_id FROM scores").fetchall()
            database.close()
            found = check_tickets(again, rows, accepted, unanswered, "SQLite")
        print(f"  ok: {len(accepted)} answered 201 before SIGKILL, all there after a restart, "
              f"none twice ({found} rows, {len(unanswered)} unanswered)")


def check_tickets(server, rows, accepted, unanswered, what):
    """Every 201 is stored under its id; every stored row is one sent; a ticket whose answer
    never came is stored or usable, never half."""
    stored_ids = [row[0] for row in rows]
    check(len(stored_ids) == len(set(stored_ids)), f"{what}: an id twice")
    tickets = [row[1] for row in rows]
    check(len(tickets) == len(set(tickets)), f"{what}: a ticket twice")
    for ticket, score_id in accepted.items():
        status, replay = server.request("GET", f"/api/replays/{score_id}")
        check(status == 200, f"{what}: the score {score_id} answered 201 is gone ({status})")
    check(len(rows) >= len(accepted) and len(rows) <= len(accepted) + len(unanswered),
          f"{what}: {len(rows)} rows for {len(accepted)} accepted, {len(unanswered)} unanswered")
    return len(rows)


def kill_during_stream_postgres(_):
    if not require_postgres():
        return None
    with Scratch() as scratch, Postgres(scratch.path) as postgres:
        server = Server(PROGRAM, scratch.path, database=postgres.url(), args=NO_LIMIT).start()
        try:
            accepted, unanswered = stream_until_killed(server)
        finally:
            server.stop()
        with Server(PROGRAM, scratch.path, database=postgres.url(), args=NO_LIMIT) as again:
            rows = [(int(a), b) for a, b in postgres.query("SELECT id, ticket_id FROM scores")]
            found = check_tickets(again, rows, accepted, unanswered, "PostgreSQL")
        print(f"  ok: {len(accepted)} answered 201 before SIGKILL, all there after a restart, "
              f"none twice ({found} rows)")


def two_servers_one_database(_):
    if not require_postgres():
        return None
    with Scratch() as scratch, Postgres(scratch.path) as postgres:
        first_folder = os.path.join(scratch.path, "a")
        second_folder = os.path.join(scratch.path, "b")
        os.makedirs(first_folder)
        os.makedirs(second_folder)
        secret = os.path.join(scratch.path, "shared.key")
        with Server(PROGRAM, first_folder, database=postgres.url(), args=NO_LIMIT, secret=secret) as one, \
                Server(PROGRAM, second_folder, database=postgres.url(), args=NO_LIMIT, secret=secret) as two:
            results = []
            lock = threading.Lock()
            barrier = threading.Barrier(8)

            def client(number):
                mine, other = (one, two) if number % 2 else (two, one)
                connection_mine = mine.connection()
                connection_other = other.connection()
                barrier.wait(timeout=120)
                for i in range(40):
                    ticket = mine.ticket(connection_mine)
                    # The same ticket to both servers at once: one of them may take it.
                    answers = [None, None]

                    def send(index, server, connection):
                        answers[index] = server.submit(ticket, f"T{number}", i, connection=connection)

                    racer = threading.Thread(target=send, args=(1, other, connection_other))
                    racer.start()
                    send(0, mine, connection_mine)
                    racer.join()
                    with lock:
                        results.append((ticket["ticket"], answers))
                connection_mine.close()
                connection_other.close()

            threads = [threading.Thread(target=client, args=(n,)) for n in range(8)]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join()
            accepted = {}
            for ticket, answers in results:
                statuses = sorted(status for status, _ in answers)
                check(statuses == [201, 409], f"one ticket sent to two servers: {answers}")
                accepted[ticket] = next(body["id"] for status, body in answers if status == 201)
            rows = postgres.query("SELECT s.id, s.ticket_id, (SELECT count(*) FROM used_tickets u "
                                  "WHERE u.ticket_id = s.ticket_id) FROM scores s")
            check(len(rows) == len(accepted) == 320, f"{len(rows)} rows for {len(accepted)} accepted")
            check(sorted(int(r[0]) for r in rows) == sorted(accepted.values()), "ids differ")
            check(all(r[2] == "1" for r in rows), "a ticket used more than once")
            used = postgres.query("SELECT count(*) FROM used_tickets")[0][0]
            check(int(used) == 320, f"{used} tickets used for 320 scores")
        print("  ok: 320 tickets, each sent to two servers at once: each taken once, each score once")


def postgres_restart(_):
    if not require_postgres():
        return None
    with Scratch() as scratch, Postgres(scratch.path) as postgres:
        with Server(PROGRAM, scratch.path, database=postgres.url(), args=NO_LIMIT) as server:
            status, body = server.submit(server.ticket(), "Voor", 1)
            check(status == 201, f"before: {status} {body}")
            postgres.stop()
            ticket = server.ticket()
            status, body = server.submit(ticket, "Tijdens", 2)
            check(status == 503 and "error" in body, f"while the database is down: {status} {body}")
            status, body = server.request("GET", "/api/scores")
            check(status == 503, f"table while down: {status} {body}")
            postgres.start()
            # The first request after the restart may meet a connection the restart broke;
            # a handful of tries at most, each answered at once.
            for attempt in range(5):
                status, body = server.submit(ticket, "Na", 2)
                if status == 201:
                    break
                check(status == 503, f"after the restart: {status} {body}")
            check(status == 201, f"not recovered after 5 tries: {status} {body}")
            status, table = server.request("GET", "/api/scores")
            check(status == 200 and [r["name"] for r in table] == ["Na", "Voor"], f"table {table}")
        print("  ok: 503 while PostgreSQL was down, served again after its restart")


if __name__ == "__main__":
    run_tests([kill_during_stream_sqlite, kill_during_stream_postgres, two_servers_one_database,
               postgres_restart], PROGRAM)
