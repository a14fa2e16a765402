"""Every way out of the program gives the terminal back: after choice 9, Esc on
the title screen, and SIGINT, SIGTERM and SIGHUP sent to the program, the shell
finds echo and canonical mode on and the cursor visible, the exit status tells
how the program ended (0, or 128 + the signal's number), and the program leaves
no screen behind."""
import os
import signal
import sys

from e2e_screens import check_game_screen, check_menu, check_title, wait_checked
from e2e_support import Session, check_left_clean, delivered_scores, quit_from_menu, run_checks


def choice_nine(program, data_dir):
    with Session(program, delivered_scores(data_dir)) as session:
        session.title_to_menu()
        wait_checked(session, check_menu, "the main menu")
        quit_from_menu(session, "choice 9 in the menu")


def esc_on_title(program, data_dir):
    with Session(program, delivered_scores(data_dir)) as session:
        session.wait_title()
        wait_checked(session, check_title, "the title screen")
        session.send("Escape")
        check_left_clean(session, "Esc on the title screen", 0)


def signal_at(where, signal_number):
    def check(program, data_dir):
        with Session(program, delivered_scores(data_dir)) as session:
            session.wait_title()
            if where == "menu":
                session.title_to_menu()
            elif where == "game":
                session.title_to_menu()
                session.send("1")
                wait_checked(session, lambda g: check_game_screen(g, (1, 1)), "the game screen")
            os.kill(session.pid(), signal_number)
            name = signal.Signals(signal_number).name
            check_left_clean(session, f"{name} on the {where}", 128 + signal_number)
    return check


if __name__ == "__main__":
    sys.exit(run_checks([
        ("choice 9", choice_nine),
        ("Esc on the title screen", esc_on_title),
        ("SIGINT in the menu", signal_at("menu", signal.SIGINT)),
        ("SIGTERM during a game", signal_at("game", signal.SIGTERM)),
        ("SIGHUP on the title screen", signal_at("title screen", signal.SIGHUP)),
    ]))
