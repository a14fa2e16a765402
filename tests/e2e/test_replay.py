"""Replays in the terminal: a game played to "Spel over" is kept in replays/ under
its date and score; --verify plays it with no screen and prints the score the
game showed; --replay plays it on the terminal at its own speed and comes to the
same board under the same notice, then ends with status 0; Esc stops a replay at
once and gives the terminal back; a file that is no replay is refused with one
line and status 1, before the terminal is touched."""
import os
import re
import subprocess
import sys
import tempfile
import time

from e2e_screens import check_game_screen, check_menu, wait_checked
from e2e_support import (UNKNOWN, Failure, Session, check_left_clean, quit_from_menu, run_checks,
                         score_file)

# Place 6 holds a negative score, so that the game enters the table.
FIXTURE = score_file([("Eerste", 5000), ("Tweede", 400), ("Derde", 300), ("Vierde", 200),
                      ("Vijfde", 100), ("Laatste", -5)])
PRESS_A_KEY = "  Druk op een toets  "
NAME_PATTERN = re.compile(r"\d{8}-\d{6}-(\d+)\.trv")


def prompt_shows(grid):
    return grid.text(12, 29, 49) == PRESS_A_KEY


def playfield(grid):
    """Rows 3 to 22, each cell's character and colours (a blank's background
    alone): the board, the box, the status frame and the notice."""
    return [[(c.char, None if c.char == " " else c.fg, c.bg) for c in grid.rows[row - 1]]
            for row in range(3, 23)]


def same_cell(p, q):
    """A blank whose background tmux does not know (a cleared end of a row) matches
    any blank: the game and its replay may clear a row in other ways."""
    if p == q:
        return True
    return p[0] == q[0] == " " and UNKNOWN in (p[2], q[2])


def first_difference(a, b):
    for row, (x, y) in enumerate(zip(a, b), 3):
        for column, (p, q) in enumerate(zip(x, y), 1):
            if not same_cell(p, q):
                return f"row {row}, column {column}: the game showed {p}, the replay {q}"
    return None


def shown_score(grid):
    """The score in the status frame (row 22, columns 62-66), or None."""
    text = grid.text(22, 62, 66)
    return int(text) if re.fullmatch(r" *\d+", text) else None


def play_a_game(session):
    """Moves the box now and then until "Druk op een toets"; returns the screen and
    the score shown there."""
    session.title_to_menu()
    session.send("1")
    wait_checked(session, lambda g: check_game_screen(g, (1, 1)), "the game screen")
    moves = ["Right", "Down", "Right", "Down", "Left", "Up"]
    deadline = time.monotonic() + 300
    sent = 0
    while not prompt_shows(session.grid()):
        if time.monotonic() > deadline:
            raise Failure(f"no \"{PRESS_A_KEY.strip()}\" within 300 s\n{session.grid().dump()}")
        if sent < 40:
            session.send(moves[sent % len(moves)])
            sent += 1
        time.sleep(0.25)
    grid = session.grid()
    score = shown_score(grid)
    print(f"  ok: a game to \"Spel over\" with {sent} arrow keys, score {score}")
    return grid, score


def kept_game(session):
    folder = os.path.join(session.playdir, "replays")
    names = os.listdir(folder) if os.path.isdir(folder) else []
    if len(names) != 1 or not NAME_PATTERN.fullmatch(names[0]):
        raise Failure(f"replays/ should hold one game named YYYYMMDD-HHMMSS-<score>.trv; "
                      f"it holds {names}")
    with open(os.path.join(folder, names[0]), "rb") as replay:
        return names[0], replay.read()


def verify(program, path):
    done = subprocess.run([program, "--verify", path], capture_output=True, text=True,
                          timeout=60, stdin=subprocess.DEVNULL)
    return done.returncode, done.stdout, done.stderr


def replay_round_trip(program, data_dir):
    with Session(program, FIXTURE) as session:
        grid, score = play_a_game(session)
        # The replay shows this screen until the key that follows, which comes a while later.
        time.sleep(4)
        session.send("Space")
        session.wait_for("the name field of the score entry", lambda: session.cursor()[0],
                         timeout=20)
        session.send("Enter")
        session.close_screen()
        wait_checked(session, check_menu, "the menu after the score table")
        quit_from_menu(session, "choice 9 after the game")
        name, data = kept_game(session)
        if int(NAME_PATTERN.fullmatch(name).group(1)) != score:
            raise Failure(f"the kept game {name} is named for another score than {score}")
        print(f"  ok: replays/{name}, {len(data)} bytes")
        status, out, err = verify(program, os.path.join(session.playdir, "replays", name))
        if status != 0 or out.splitlines()[:1] != [str(score)]:
            raise Failure(f"--verify should print {score} on its first line with status 0; "
                          f"status {status}, stdout {out!r}, stderr {err!r}")
        print(f"  ok: --verify prints {score}, status 0")

    with tempfile.TemporaryDirectory(prefix="triovang-replay-") as folder:
        path = os.path.join(folder, name)
        with open(path, "wb") as out:
            out.write(data)
        with Session(program, FIXTURE, arguments=["--replay", path]) as session:
            replayed = session.wait_grid("the replay's \"Druk op een toets\"", prompt_shows,
                                         timeout=300)
            difference = first_difference(playfield(grid), playfield(replayed))
            if difference:
                raise Failure(f"the replay ends on another screen than the game: {difference}\n"
                              f"{replayed.dump()}")
            print("  ok: --replay comes to the game's last screen under \"Druk op een toets\"")
            check_left_clean(session, "the replay's end", 0)

        with Session(program, FIXTURE, arguments=["--replay", path]) as session:
            session.wait_grid("the replay's game screen", lambda g: shown_score(g) is not None)
            session.send("Escape")
            check_left_clean(session, "Esc during a replay", 0)

        for content, message in ((b"", "geen replay van TRIOVANG"),
                                 (data[:-7], "afgebroken"),
                                 (data[:30] + bytes([data[30] ^ 1]) + data[31:], "beschadigd")):
            with open(path, "wb") as out:
                out.write(content)
            status, out, err = verify(program, path)
            lines = err.splitlines()
            if status != 1 or out or len(lines) != 1 or message not in lines[0]:
                raise Failure(f"--verify of a bad file should say \"{message}\" on one line of "
                              f"stderr with status 1; status {status}, stdout {out!r}, "
                              f"stderr {err!r}")
            print(f"  ok: --verify refuses it: {lines[0]}")


if __name__ == "__main__":
    sys.exit(run_checks([("a game kept, verified and replayed", replay_round_trip)]))
