"""The real program gives the terminal back on every way out and tells the shell
how it ended: Ctrl+C with status 130, SIGTERM with 143, SIGHUP with 129. Ctrl+Z
suspends it to the shell with the terminal restored, and `fg` brings the screen
back intact."""
import os
import signal
import sys

from e2e_support import (Session, check_left_clean, check_terminal_restored, delivered_scores,
                         quit_from_menu, run_checks)


def ended_by(how, expected_status):
    def check(program, data_dir):
        # The program as a shell's job, so that Ctrl+C reaches the program alone.
        with Session(program, delivered_scores(data_dir), in_shell=True) as session:
            session.title_to_menu()
            if how == "Ctrl+C":
                session.send("C-c")
            else:
                os.kill(session.pid(), getattr(signal, how))
            check_left_clean(session, how, expected_status, cleared=False)
    return check


def process_state(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return "gone"


def suspended_and_resumed(program, data_dir):
    with Session(program, delivered_scores(data_dir), in_shell=True) as session:
        settings_file = os.path.join(session.workdir, "suspended-stty.txt")
        session.title_to_menu()
        program_pid = session.pid()
        session.send("C-z")
        # The shell may report the stop before the program has left the screen, which then
        # wipes the report: the program's own state tells when it has stopped.
        session.wait_for("the program to stop", lambda: process_state(program_pid) == "T")
        session.wait_for("the shell prompt after the stop",
                         lambda: any("shell$" in row for row in session.rows()))
        # Written beside and renamed, so the file is there only once stty has written it all.
        session.send("-l", f"stty -a > {settings_file}.part && mv {settings_file}.part "
                           f"{settings_file}")
        session.send("Enter")
        session.wait_for("stty to run at the shell prompt", lambda: os.path.exists(settings_file))
        with open(settings_file) as settings:
            check_terminal_restored(settings.read())
        session.send("-l", "fg")
        session.send("Enter")
        session.wait_for("the menu to come back after fg",
                         lambda: session.row(11)[32:41] == "HOOFDMENU"
                         and "9. Einde programma" in session.row(17)
                         and "*" in session.row(1))
        quit_from_menu(session, "choice 9 after fg", cleared=False)


if __name__ == "__main__":
    sys.exit(run_checks([
        ("Ctrl+C ends the program with status 130", ended_by("Ctrl+C", 130)),
        ("SIGTERM ends it with status 143", ended_by("SIGTERM", 143)),
        ("SIGHUP ends it with status 129", ended_by("SIGHUP", 129)),
        ("Ctrl+Z gives the terminal back and fg the screen", suspended_and_resumed),
    ]))
