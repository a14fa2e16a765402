"""The real program in a terminal: the main menu shows, "9" ends the program
with status 0, and the shell gets its echo and canonical mode back."""
import sys

from e2e_support import Session, delivered_scores, quit_from_menu, run_checks


def menu_then_quit(program, data_dir):
    with Session(program, delivered_scores(data_dir)) as session:
        session.title_to_menu()
        quit_from_menu(session)


if __name__ == "__main__":
    sys.exit(run_checks([("the menu shows and choice 9 ends the program", menu_then_quit)]))
