"""The real program in a terminal: the main menu shows, "9" ends the program
with status 0, and the shell gets its echo and canonical mode back."""
import sys

from tmux_harness import Failure, ProgramInTmux, check_terminal_restored, run


def test(program, data_dir):
    session = ProgramInTmux(program, data_dir)
    try:
        session.wait_for_menu()
        session.send("9")
        status, settings = session.wait_for_exit()
        if status != 0:
            raise Failure(f"choice 9 ended the program with status {status}, not 0")
        check_terminal_restored(settings)
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(run(test))
