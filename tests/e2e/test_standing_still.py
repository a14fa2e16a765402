"""A window made too small pauses the program: while the notice shows, a game
places no stars and the keys typed blind (arrows, Esc) are thrown away, so the
game goes on where it was once the window is large enough; the title screen's
Esc typed at the notice does not end the program; Ctrl+C at the notice still
ends it with the terminal given back."""
import signal
import sys
import time

from e2e_screens import check_game_screen, check_menu, check_title, wait_checked
from e2e_support import Failure, Session, check_left_clean, quit_from_menu, run_checks, score_file

NOTICE = "Maak het venster minstens 80 x 25 groot"
FIXTURE = score_file([("Een", 60), ("Twee", 50), ("Drie", 40), ("Vier", 30), ("Vijf", 20),
                      ("Zes", 10)])
# Blind keys typed at the notice: each would change the screen behind it.
BLIND_KEYS = ["Right", "Down", "Escape", "x", "Right"]
PAUSE_SECONDS = 4.0


def too_small(session, what):
    session.resize(60, 20)
    session.wait_grid(f"the notice in the 60 x 20 window ({what})",
                      lambda g: any(NOTICE in line for line in g.lines()))


def type_blind(session):
    """The blind keys spread over the pause, which ends at least PAUSE_SECONDS later."""
    started = time.monotonic()
    for key in BLIND_KEYS:
        session.send(key)
        time.sleep(PAUSE_SECONDS / len(BLIND_KEYS))
    time.sleep(max(0.0, started + PAUSE_SECONDS - time.monotonic()))


def game_stands_still(program, data_dir):
    with Session(program, FIXTURE) as session:
        session.title_to_menu()
        session.send("1")
        wait_checked(session, lambda g: check_game_screen(g, (1, 1)), "the game screen")
        grid = session.wait_grid("a few stars on the board", lambda g: star_count(g) >= 4)
        too_small(session, "a game")
        # What the screen showed just before the notice: a star may still have come
        # between that look and the resize.
        before = star_count(grid)
        type_blind(session)
        session.resize(80, 25)
        grid = wait_checked(session, lambda g: check_game_screen(g, (1, 1)),
                            "the game back at 80 x 25, the box where it was")
        after = star_count(grid)
        # About three stars a second would have come in the pause had the game run on.
        if after > before + 2:
            raise Failure(f"{after - before} stars came while the notice showed for "
                          f"{PAUSE_SECONDS:.0f} s ({before} before, {after} after)\n{grid.dump()}")
        print(f"  ok: {PAUSE_SECONDS:.0f} s at the notice: {before} stars before, {after} after, "
              "the box unmoved by the arrows typed blind, the game not ended by Esc")
        session.wait_grid("the next stars once the window is large enough",
                          lambda g: star_count(g) >= after + 2, timeout=5)
        session.send("Right")
        wait_checked(session, lambda g: check_game_screen(g, (1, 2)), "the box moved right")
        print("  ok: then the stars come again and the box moves")
        session.send("Escape")
        wait_checked(session, check_menu, "the menu after Esc")
        quit_from_menu(session)


def star_count(grid):
    text = grid.text(22, 27, 31).strip()
    return int(text) if text.lstrip("-").isdigit() else -1


def esc_at_the_title_notice(program, data_dir):
    with Session(program, FIXTURE) as session:
        session.wait_title()
        wait_checked(session, check_title, "the title screen")
        too_small(session, "the title screen")
        session.send("Escape")
        time.sleep(1.0)
        if session.ended():
            raise Failure("Esc typed at the notice ended the program from the hidden title "
                          "screen")
        session.resize(80, 25)
        wait_checked(session, check_title, "the title screen back at 80 x 25")
        print("  ok: Esc at the notice is thrown away; the title screen comes back")
        session.title_to_menu()
        quit_from_menu(session)


def ctrl_c_at_the_notice(program, data_dir):
    # The program as a shell's job, so that Ctrl+C reaches the program alone.
    with Session(program, FIXTURE, in_shell=True) as session:
        session.title_to_menu()
        too_small(session, "the menu")
        session.send("C-c")
        check_left_clean(session, "Ctrl+C at the notice", 128 + signal.SIGINT, cleared=False)


if __name__ == "__main__":
    sys.exit(run_checks([
        ("a game stands still behind the notice", game_stands_still),
        ("Esc typed at the notice on the title screen", esc_at_the_title_notice),
        ("Ctrl+C at the notice", ctrl_c_at_the_notice),
    ]))
