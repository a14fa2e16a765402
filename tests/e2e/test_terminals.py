"""The quick round (title screen, menu, instructions, score table, the box for a
missing score file, game screen, Esc, choice 9)
in the terminal types the program meets: xterm-256color, xterm (8 colours, the
bright colours as bold), screen and linux, and once xterm-256color in the C
locale, where the box and block characters may show as line-drawing or ASCII
stand-ins but every screen must still read. A terminal type without a terminfo
entry here is skipped."""
import os
import subprocess
import sys

from e2e_screens import (check_disk_box, check_game_screen, check_instructions, check_menu,
                         check_score_table, check_title, control_characters, wait_checked)
from e2e_support import Failure, Session, places_of, quit_from_menu, run_checks, score_file

FIXTURE = score_file([("Een", 60), ("Twee", 50), ("Drie", 40), ("Vier", 30), ("Vijf", 20),
                      ("Zes", 10)])


def known(term):
    return subprocess.run(["infocmp", term], capture_output=True).returncode == 0


def quick_round(term, locale):
    exact = "UTF-8" in locale

    def check(program, data_dir):
        if not known(term):
            print(f"  skipped: no terminfo entry for {term}")
            return
        with Session(program, FIXTURE, term=term, locale=locale) as session:
            session.wait_title()
            wait_checked(session, lambda g: check_title(g, exact), "the title screen")
            session.title_to_menu()
            wait_checked(session, lambda g: check_menu(g, exact), "the main menu")
            session.send("2")
            wait_checked(session, lambda g: check_instructions(g, exact), "the instructions")
            session.close_screen()
            session.send("3")
            wait_checked(session, lambda g: check_score_table(g, places_of(FIXTURE), exact=exact),
                         "the score table")
            session.close_screen()
            os.remove(session.score_path)
            session.send("3")
            wait_checked(session, lambda g: check_disk_box(g, 53, exact), "the disk-error box")
            session.close_screen()
            session.send("1")
            wait_checked(session, lambda g: check_game_screen(g, (1, 1), exact), "the game screen")
            controls = control_characters(session.plain_capture())
            if controls:
                raise Failure(f"the game screen shows the control characters {controls}")
            print(f"  ok: title, menu, instructions, score table, disk-error box and game screen "
                  f"read"
                  + ("" if exact else " (with stand-ins for box characters)"))
            session.send("Escape")
            wait_checked(session, lambda g: check_menu(g, exact), "the menu after Esc")
            quit_from_menu(session)
    return check


if __name__ == "__main__":
    sys.exit(run_checks([
        (f"TERM={term} {locale}", quick_round(term, locale))
        for term, locale in [("xterm-256color", "C.UTF-8"), ("xterm", "C.UTF-8"),
                             ("screen", "C.UTF-8"), ("linux", "C.UTF-8"),
                             ("xterm-256color", "C")]
    ]))
