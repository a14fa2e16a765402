"""The program under rough handling: the window made too small and back on the
title screen, in the menu and during a game (the notice, then the same screen), Ctrl+Z and fg in an
interactive shell during the menu and a game, strings a terminal sends of its
own accord (replies, reports, long sequences) in the menu and in a game, which
change nothing, 10,000 random bytes of input,
score files of unusual sizes and contents (names with control bytes must not
reach the terminal), a read-only score file and a read-only work directory."""
import os
import random
import sys
import time

from e2e_screens import (check_game_screen, check_instructions, check_credit_moves, check_menu,
                         check_title, check_score_table, control_characters, wait_checked)
from e2e_support import (Failure, Session, check_terminal_restored, places_of, quit_from_menu,
                         run_checks, score_file)

NOTICE = "Maak het venster minstens 80 x 25 groot"
FIXTURE = score_file([("Een", 60), ("Twee", 50), ("Drie", 40), ("Vier", 30), ("Vijf", 20),
                      ("Zes", 10)])


def stars_outside_box(grid, box):
    """Star cells of the playfield that the box at `box` does not cover: these stay
    until the game ends."""
    rows = range(5 + box[0], 8 + box[0])
    columns = range(20 + 2 * box[1], 27 + 2 * box[1])
    return {(row, column) for row in range(6, 17) for column in range(23, 56, 2)
            if grid.cell(row, column).char == "*" and not (row in rows and column in columns)}


def too_small_and_back(session, check, what):
    session.resize(60, 20)
    session.wait_grid(f"the notice in the 60 x 20 window ({what})",
                      lambda g: any(NOTICE in line for line in g.lines()))
    shown = "\n".join(session.grid().lines())
    for text in ("HOOFDMENU", "Sterren", "TRIOVANG", "spatiebalk", "HOOGSTE"):
        if text in shown:
            raise Failure(f"{what}: {text!r} is drawn into the 60 x 20 window beside the notice")
    print(f"  ok: {what}: at 60 x 20 only the notice shows")
    session.resize(80, 25)
    return wait_checked(session, check, f"{what} back at 80 x 25")


def resize_title_menu_and_game(program, data_dir):
    with Session(program, FIXTURE) as session:
        session.wait_title()
        wait_checked(session, check_title, "the title screen")
        too_small_and_back(session, check_title, "the title screen")
        check_credit_moves(session)
        print("  ok: the title screen: back at 80 x 25 the whole screen, still animated")
        session.title_to_menu()
        wait_checked(session, check_menu, "the main menu")
        too_small_and_back(session, check_menu, "the menu")
        print("  ok: the menu: back at 80 x 25 the whole menu screen as before")
        session.send("1")
        before = wait_checked(session, lambda g: check_game_screen(g, (1, 1)), "the game screen")
        after = too_small_and_back(session, lambda g: check_game_screen(g, (1, 1)), "the game")
        lost = stars_outside_box(before, (1, 1)) - stars_outside_box(after, (1, 1))
        if lost:
            raise Failure(f"after the resize the stars at (row, column) {sorted(lost)} are gone"
                          f"\n{after.dump()}")
        session.send("Right")
        wait_checked(session, lambda g: check_game_screen(g, (1, 2)), "the box moved right")
        print("  ok: the game: back at 80 x 25 the same screen, every star still there, "
              "and the box still moves")
        session.send("Escape")
        wait_checked(session, check_menu, "the menu after Esc")
        quit_from_menu(session)


def suspend_and_resume(session, what, check):
    """Ctrl+Z to the shell, which must find the terminal restored, then fg."""
    reports = sum("Stopped" in line for line in session.rows())
    session.send("C-z")
    session.wait_for(f"the shell to report the stopped job ({what})",
                     lambda: sum("Stopped" in line for line in session.rows()) > reports)
    settings_file = os.path.join(session.workdir, "suspended-stty.txt")
    # Written beside and renamed, so the file is there only once stty has written it all.
    session.send("-l", f"stty -a > {settings_file}.part && mv {settings_file}.part {settings_file}")
    session.send("Enter")
    session.wait_for("stty to run in the shell", lambda: os.path.exists(settings_file),
                     timeout=10)
    with open(settings_file) as settings:
        try:
            check_terminal_restored(settings.read())
        except Failure as failure:
            raise Failure(f"while suspended in the {what}: {failure}")
    os.remove(settings_file)
    visible, _, _ = session.cursor()
    if not visible:
        raise Failure(f"while the program is suspended in the {what} the cursor is hidden")
    print(f"  ok: Ctrl+Z in the {what}: the shell has echo, canonical mode and the cursor")
    session.send("-l", "fg")
    session.send("Enter")
    return wait_checked(session, check, f"the {what} after fg")


def suspend_menu_and_game(program, data_dir):
    with Session(program, FIXTURE, in_shell=True) as session:
        session.title_to_menu()
        wait_checked(session, check_menu, "the main menu")
        suspend_and_resume(session, "menu", check_menu)
        print("  ok: fg brings the whole menu back")
        session.send("1")
        before = wait_checked(session, lambda g: check_game_screen(g, (1, 1)), "the game screen")
        after = suspend_and_resume(session, "game", lambda g: check_game_screen(g, (1, 1)))
        lost = stars_outside_box(before, (1, 1)) - stars_outside_box(after, (1, 1))
        if lost:
            raise Failure(f"after fg the stars at (row, column) {sorted(lost)} are gone\n"
                          f"{after.dump()}")
        session.send("Down")
        wait_checked(session, lambda g: check_game_screen(g, (2, 1)), "the box moved down")
        print("  ok: fg brings the game screen back with its stars, and the box still moves")
        session.send("Escape")
        wait_checked(session, check_menu, "the menu after Esc")
        quit_from_menu(session, "choice 9 after Ctrl+Z and fg", cleared=False)


# What a terminal may send of its own accord, each in one write: a colour reply ended by
# BEL and by ESC \, a DCS reply, a CSI of 29 parameters, one of 200 digits and unknown
# sequences that end like keys. Split into characters, their 1s start a game and their
# 9s quit; taken for keys, the last ones move the box.
TERMINAL_STRINGS = [
    b"\x1b]11;rgb:1111/2222/3333\x07",
    b"\x1b]11;rgb:1111/2222/3333\x1b\\",
    b"\x1bP1$r0;1;2m\x1b\\",
    b"\x1b[" + b";".join([b"99"] * 29) + b"~",
    b"\x1b[" + b"9" * 200 + b"~",
    b"\x1b[1;2;3;4;5;6;7;9~",
    b"\x1b[1;2;3;4;5;6;7;9B",
    b"\x1b[1;2;3;4;5;6;7;9C",
    b"\x1b_G1;9;1\x1b\\",
]


def stays(session, check, what, seconds=1.0):
    """check(grid) holds throughout the next seconds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        grid = session.grid()
        try:
            check(grid)
        except Failure as failure:
            raise Failure(f"{what}: {failure}")
        if session.ended():
            raise Failure(f"{what}: the program ended")
        time.sleep(0.1)


def terminal_strings(program, data_dir):
    with Session(program, FIXTURE) as session:
        session.title_to_menu()
        wait_checked(session, check_menu, "the main menu")
        for data in TERMINAL_STRINGS:
            session.paste_bytes(data)
            stays(session, check_menu, f"{data[:24]!r}... ({len(data)} bytes) in the menu")
        print(f"  ok: the menu stays put under {len(TERMINAL_STRINGS)} terminal strings")
        session.send("2")
        wait_checked(session, check_instructions, "the instructions after the terminal strings")
        session.close_screen()
        wait_checked(session, check_menu, "the menu after the instructions")
        print("  ok: the next key, 2, is taken at once")
        session.send("1")
        wait_checked(session, lambda g: check_game_screen(g, (1, 1)), "the game screen")
        session.send("Down")
        session.send("Right")
        wait_checked(session, lambda g: check_game_screen(g, (2, 2)), "the box at (2, 2)")
        for data in TERMINAL_STRINGS:
            session.paste_bytes(data)
            stays(session, lambda g: check_game_screen(g, (2, 2)),
                  f"{data[:24]!r}... ({len(data)} bytes) in a game", seconds=0.5)
        print(f"  ok: in a game the box stays and the game goes on under the same strings")
        session.paste_bytes(TERMINAL_STRINGS[0] + b"\x1b[A")
        wait_checked(session, lambda g: check_game_screen(g, (1, 2)),
                     "the box moved up by the Up key right after a colour reply")
        print("  ok: an Up key right after a colour reply, in the same write, moves the box")
        session.send("Escape")
        wait_checked(session, check_menu, "the menu after Esc")
        quit_from_menu(session, "choice 9 after the terminal strings")


# Bytes that the terminal itself turns into signals or flow control (Ctrl+C, Ctrl+Q,
# Ctrl+S, Ctrl+Z, Ctrl+\), and the menu's quit choice: random input must not end the run.
LEFT_OUT = {0x03, 0x11, 0x13, 0x1A, 0x1C, ord("9")}


def back_to_menu(session):
    """Brings the program back to a menu that stays put for longer than the key
    queue takes to drain, whatever screen the random keys left it in."""
    deadline = time.monotonic() + 120
    quiet_since = None
    while time.monotonic() < deadline:
        if session.ended():
            status, _ = session.wait_for_exit()
            raise Failure(f"the program ended (status {status}) under random input")
        grid = session.grid()
        try:
            check_menu(grid)
            quiet_since = quiet_since or time.monotonic()
            if time.monotonic() - quiet_since > 8:
                return
        except Failure:
            quiet_since = None
            if "Sterren" in grid.text(22):
                session.send("Escape")
            elif grid.text(11, 33, 41) != "HOOFDMENU":
                session.send("x")
        time.sleep(0.5)
    raise Failure(f"the menu did not come back after the random input\n{session.grid().dump()}")


def random_input(program, data_dir):
    generator = random.Random(20240607)
    data = bytes(b for b in (generator.randrange(256) for _ in range(12000))
                 if b not in LEFT_OUT)[:10000]
    with Session(program, FIXTURE) as session:
        session.title_to_menu()
        for start in range(0, len(data), 500):
            session.paste_bytes(data[start:start + 500])
            time.sleep(0.05)
        print(f"  ok: {len(data)} random bytes typed")
        back_to_menu(session)
        session.send("2")
        wait_checked(session, check_instructions, "the instructions after the random input")
        print("  ok: the program runs on, the menu answers 2 with the instructions")
        session.close_screen()
        quit_from_menu(session, "choice 9 after the random input")
        if session.read_scores() != FIXTURE:
            raise Failure("the random input changed the score file")


def control_bytes_file():
    names = [bytes(range(1, 16)), bytes(range(16, 31)), b"\x1b[2J\x1b[31mRood\x07\x08\r\n\t",
             b"\x1b]0;titel\x07\x7f\x9b\x84\xff", b"\x1bc\x0e\x0fabc\x1b(0qqq", b"Gewoon"]
    return score_file(zip(names, [7, 6, 5, 4, 3, 2]))


def score_files(program, data_dir):
    generator = random.Random(7)
    variants = [
        ("empty (0 bytes)", b""),
        ("1 byte", b"A"),
        ("100 bytes", FIXTURE[:100]),
        ("114 bytes", FIXTURE),
        ("200 bytes", FIXTURE + bytes(range(86))),
        ("114 random bytes", bytes(generator.randrange(256) for _ in range(114))),
        ("names full of control bytes", control_bytes_file()),
    ]
    with Session(program, FIXTURE) as session:
        session.title_to_menu()
        for what, data in variants:
            session.write_scores(data)
            session.send("3")
            wait_checked(session, lambda g: check_score_table(g, places_of(data), what),
                         f"the score table from a file of {what}")
            controls = control_characters(session.plain_capture())
            if controls:
                raise Failure(f"score file of {what}: the terminal shows the control "
                              f"characters {controls}")
            if session.read_scores() != data:
                raise Failure(f"showing the table changed the score file of {what}")
            session.close_screen()
            wait_checked(session, check_menu, f"the menu after the table from {what}")
            print(f"  ok: {what}: the table as the file holds it, no control character shown, "
                  f"the file unchanged")


def read_only(program, data_dir):
    root = os.geteuid() == 0
    if root:
        print("  note: running as root, for whom chmod does not stop writing; these checks "
              "only show that read-only modes do not stop the table")
    with Session(program, FIXTURE) as session:
        session.title_to_menu()
        os.chmod(session.score_path, 0o444)
        session.send("3")
        wait_checked(session, lambda g: check_score_table(g, places_of(FIXTURE), "read-only file"),
                     "the score table from a read-only score file")
        session.close_screen()
        print("  ok: a read-only score file (mode 444) still shows its table")
        os.chmod(session.score_path, 0o644)
        os.chmod(session.playdir, 0o555)
        session.send("3")
        wait_checked(session, lambda g: check_score_table(g, places_of(FIXTURE),
                                                          "read-only directory"),
                     "the score table in a read-only work directory")
        session.close_screen()
        print("  ok: a read-only work directory (mode 555) still shows the table")
        if session.read_scores() != FIXTURE:
            raise Failure("showing the table changed the score file")
        quit_from_menu(session)


if __name__ == "__main__":
    sys.exit(run_checks([
        ("window too small and back, on the title, in the menu and a game",
         resize_title_menu_and_game),
        ("Ctrl+Z and fg in the menu and a game", suspend_menu_and_game),
        ("terminal strings in the menu and a game", terminal_strings),
        ("10,000 random bytes of input", random_input),
        ("score files of unusual sizes and contents", score_files),
        ("read-only score file and work directory", read_only),
    ]))
