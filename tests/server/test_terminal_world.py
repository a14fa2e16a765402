"""The terminal with --world: a whole game played in tmux is sent to the real server when it
ends, on SQLite and on PostgreSQL; the program's last line names its world rank, and the
table holds the game with the score the screen showed, under the name given."""
import os
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from e2e_screens import check_menu, wait_checked  # noqa: E402
from e2e_support import Failure as E2eFailure, Session  # noqa: E402
from server_support import (Failure, Postgres, Scratch, Server, check, require_postgres,  # noqa: E402
                            run_tests)
from test_full_game import FIXTURE, play_until_full  # noqa: E402

SERVER = os.path.abspath(sys.argv[2])
GAME = os.path.abspath(sys.argv[4])
NAME = "Zoë W"


def play_for_the_world(server, what):
    url = f"http://127.0.0.1:{server.port}/"
    with Session(GAME, FIXTURE, in_shell=True, arguments=["--world", url, "--name", NAME]) as session:
        session.title_to_menu()
        session.send("1")
        score, _ = play_until_full(session)
        session.wait_grid("the blinking prompt",
                          lambda g: g.text(12, 29, 49) == "  Druk op een toets  ", timeout=15)
        session.send("x")
        # Whatever the score entry shows (the fixture's table may take the score) ends with Enter.
        session.press_until("Enter", "the menu after the game", check_menu_shown, tries=8)
        session.send("9")
        session.wait_for(f"{what}: the world's line after the end",
                         lambda: any("op de wereldranglijst" in row or "niet ingestuurd" in row
                                     or "geweigerd" in row for row in session.rows()), timeout=30)
        line = next(row for row in session.rows() if row.startswith("Spel 1"))
        check(line.strip() == f"Spel 1 (score {score}): plaats 1 op de wereldranglijst",
              f"{what}: the program's line {line!r}")
    status, table = server.request("GET", "/api/scores")
    check(status == 200 and len(table) == 1 and table[0]["name"] == NAME and table[0]["score"] == score,
          f"{what}: the table {table}, the screen's score {score}")
    print(f"  ok: {what}: the game of score {score} sent, ranked and in the table as {NAME!r}")


def check_menu_shown(grid):
    return grid.text(11, 33, 41) == "HOOFDMENU"


def terminal_games(_):
    if not require_postgres():
        return None
    faults = []
    with Scratch() as scratch, Postgres(scratch.path) as postgres:
        os.makedirs(os.path.join(scratch.path, "pg"))
        with Server(SERVER, scratch.path) as lite, \
                Server(SERVER, os.path.join(scratch.path, "pg"), database=postgres.url()) as pg:
            def play(server, what):
                try:
                    play_for_the_world(server, what)
                except (Failure, E2eFailure) as failure:
                    faults.append(f"{what}: {failure}")

            # Both games at once: each is a minute of real play.
            games = [threading.Thread(target=play, args=(lite, "SQLite")),
                     threading.Thread(target=play, args=(pg, "PostgreSQL"))]
            for game in games:
                game.start()
            for game in games:
                game.join()
    check(not faults, "; ".join(faults))


if __name__ == "__main__":
    run_tests([terminal_games], None)
