"""The installed game as a player meets it: the command `triovang`, typed in a
home directory of the player's own (as user `uid` when given), shows the
delivered score table at menu choice 3; a game played well enough to enter the
table leaves its score in ~/.local/share/triovang/, which the command made (mode
700, owned by the player), and the next start shows it there.

Usage: play_installed.py <directory holding the command> <home directory>
                         <delivered score file> [uid]"""
import os
import shlex
import shutil
import stat
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from e2e_screens import check_game_screen, check_score_table, wait_checked  # noqa: E402
from e2e_support import (Failure, Session, enter_score, places_of, quit_from_menu,  # noqa: E402
                         run_checks)

NAME = "Nieuwe Speler"
GAME_OVER = "      Spel over      "
PRESS_A_KEY = "  Druk op een toets  "
# Enough to beat the delivered table's place 6; the bot stops hunting beyond it.
WANTED_SCORE = 30


def player_command(workdir, command_dir, home, uid):
    """A script that starts `triovang` from PATH in the home directory, as the player:
    a clean environment as a login would give it, and the player's own user. Its
    temporary folder is one in the home, so that what the sound library makes there
    goes with the home."""
    path = os.path.join(workdir, "as-player.sh")
    temporary = os.path.join(home, "tmp")
    os.makedirs(temporary, exist_ok=True)
    switch = ""
    if uid is not None:
        os.chown(temporary, uid, uid)
        switch = f"setpriv --reuid={uid} --regid={uid} --clear-groups "
    environment = " ".join(shlex.quote(f"{k}={v}") for k, v in {
        "HOME": home, "TMPDIR": temporary, "PATH": f"{command_dir}:/usr/bin:/bin",
        "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}.items())
    with open(path, "w") as out:
        out.write("#!/bin/sh\n"
                  f"cd {shlex.quote(home)} || exit 1\n"
                  f'exec {switch}env -i TERM="$TERM" {environment} triovang\n')
    os.chmod(path, 0o755)
    return path


def score_of(grid):
    text = grid.text(22, 62, 66).strip()
    return int(text) if text.lstrip("-").isdigit() else None


def stars_of(grid):
    """The board's stars as (row 1-11, column 1-17)."""
    return {(row, column) for row in range(1, 12) for column in range(1, 18)
            if grid.cell(5 + row, 21 + 2 * column).char == "*"}


def in_box(stars, box):
    return sum((row, column) in stars for row in range(box[0], box[0] + 3)
               for column in range(box[1], box[1] + 3))


def step_towards(box, target):
    if box[0] != target[0]:
        return ("Down", (box[0] + 1, box[1])) if target[0] > box[0] else ("Up", (box[0] - 1, box[1]))
    return ("Right", (box[0], box[1] + 1)) if target[1] > box[1] else ("Left", (box[0], box[1] - 1))


def play_for_a_place(session):
    """Steers the box onto three stars at a time until the score is WANTED_SCORE,
    then leaves the game to fill up; returns the score at "Spel over"."""
    box = (1, 1)
    deadline = time.monotonic() + 400
    while True:
        if time.monotonic() > deadline:
            raise Failure(f"no \"Spel over\" within 400 s\n{session.grid().dump()}")
        grid = session.grid()
        if grid.text(12, 29, 49) == GAME_OVER:
            return score_of(grid)
        score = score_of(grid)
        if score is None or score >= WANTED_SCORE:
            time.sleep(0.2)
            continue
        stars = stars_of(grid)
        if in_box(stars, box) == 3:
            time.sleep(0.3)  # the capture and its pause of a second
            continue
        targets = [(row, column) for row in range(1, 10) for column in range(1, 16)
                   if in_box(stars, (row, column)) == 3]
        if not targets:
            time.sleep(0.1)
            continue
        target = min(targets, key=lambda t: abs(t[0] - box[0]) + abs(t[1] - box[1]))
        key, box = step_towards(box, target)
        session.send(key)
        time.sleep(0.08)


def check_home(home, uid):
    folder = os.path.join(home, ".local", "share", "triovang")
    info = os.stat(folder)
    if stat.S_IMODE(info.st_mode) != 0o700:
        raise Failure(f"{folder} has mode {stat.S_IMODE(info.st_mode):o}, not 700")
    scores = os.path.join(folder, "TRIOVANG.HS")
    if uid is not None and (info.st_uid != uid or os.stat(scores).st_uid != uid):
        raise Failure(f"{folder} or its score file is not the player's (uid {uid})")
    return scores


def installed_game(command_dir, home, delivered, uid):
    def check(program, _):
        with open(delivered, "rb") as shipped:
            table = places_of(shipped.read())
        with Session(program) as session:
            session.title_to_menu()
            session.send("3")
            wait_checked(session, lambda g: check_score_table(g, table), "the delivered table")
            print("  ok: the first start shows the delivered table at menu 3")
            session.close_screen()
            session.send("1")
            wait_checked(session, lambda g: check_game_screen(g, (1, 1)), "the game screen")
            score = play_for_a_place(session)
            if score is None or score <= table[5][1]:
                raise Failure(f"the game ended with the score {score}, not enough for the table")
            print(f"  ok: a game with the score {score}")
            marker = b"-" * 15
            entered = enter_score(table, score, marker)
            session.wait_grid("the prompt after \"Spel over\"",
                              lambda g: g.text(12, 29, 49) == PRESS_A_KEY, timeout=15)
            session.send("Space")
            session.wait_for("the name entry with its cursor",
                             lambda: session.grid().text(11, 31, 44) == "HOOGSTE SCORES"
                             and session.cursor()[0], timeout=10)
            session.send("-l", NAME)
            session.send("Enter")
            final = [(NAME.encode("cp437").ljust(15) if n == marker else n, s)
                     for n, s in entered]
            wait_checked(session, lambda g: check_score_table(g, final), "the table with the name")
            session.close_screen()
            quit_from_menu(session)
        scores = check_home(home, uid)
        print(f"  ok: {scores} made for the player, its directory mode 700")
        with Session(program) as session:
            session.title_to_menu()
            session.send("3")
            wait_checked(session, lambda g: check_score_table(g, final), "the table on the next start")
            print("  ok: the next start shows the new score in the table")
            session.close_screen()
            quit_from_menu(session)
    return check


def main():
    command_dir, home, delivered = (os.path.abspath(a) for a in sys.argv[1:4])
    uid = int(sys.argv[4]) if len(sys.argv) > 4 else None
    workdir = tempfile.mkdtemp(prefix="triovang-player-")
    try:
        program = player_command(workdir, command_dir, home, uid)
        sys.argv[1:] = [program, os.path.dirname(delivered)]
        return run_checks([("the installed game keeps a player's scores",
                            installed_game(command_dir, home, delivered, uid))])
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
