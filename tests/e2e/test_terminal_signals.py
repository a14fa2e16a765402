"""The real program gives the terminal back on every way out and tells the shell
how it ended: Ctrl+C with status 130, SIGTERM with 143, SIGHUP with 129. Ctrl+Z
suspends it to the shell with the terminal restored, and `fg` brings the screen
back intact."""
import os
import signal
import sys

from tmux_harness import Failure, ProgramInTmux, check_terminal_restored, run


def ended_by(program, data_dir, how, expected_status):
    session = ProgramInTmux(program, data_dir)
    try:
        session.wait_for_menu()
        if how == "Ctrl+C":
            session.send("C-c")
        else:
            os.kill(session.pid(), getattr(signal, how))
        status, settings = session.wait_for_exit()
        if status != expected_status:
            raise Failure(f"after {how} the exit status was {status}, not {expected_status}")
        check_terminal_restored(settings)
    finally:
        session.close()


def process_state(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return "gone"


def suspended_and_resumed(program, data_dir):
    session = ProgramInTmux(program, data_dir, in_shell=True)
    settings_file = os.path.join(session.workdir, "suspended-stty.txt")
    try:
        session.wait_for_menu()
        program_pid = session.pid()
        session.send("C-z")
        # The shell may report the stop before the program has left the screen, which then
        # wipes the report: the program's own state tells when it has stopped.
        session.wait_for("the program to stop", lambda: process_state(program_pid) == "T")
        session.wait_for("the shell prompt after the stop",
                         lambda: any("shell$" in row for row in session.rows()))
        session.send("-l", f"stty -a > {settings_file}")
        session.send("Enter")
        session.wait_for("stty to run at the shell prompt", lambda: os.path.exists(settings_file)
                         and os.path.getsize(settings_file) > 0)
        with open(settings_file) as settings:
            check_terminal_restored(settings.read())
        session.send("-l", "fg")
        session.send("Enter")
        session.wait_for("the menu to come back after fg",
                         lambda: session.row(11)[32:41] == "HOOFDMENU"
                         and "9. Einde programma" in session.row(17)
                         and "*" in session.row(1))
        session.send("9")
        status, settings = session.wait_for_exit()
        if status != 0:
            raise Failure(f"choice 9 after fg ended the program with status {status}")
        check_terminal_restored(settings)
    finally:
        session.close()


def test(program, data_dir):
    ended_by(program, data_dir, "Ctrl+C", 130)
    ended_by(program, data_dir, "SIGTERM", 143)
    ended_by(program, data_dir, "SIGHUP", 129)
    suspended_and_resumed(program, data_dir)


if __name__ == "__main__":
    sys.exit(run(test))
