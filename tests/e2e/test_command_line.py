"""The command line and the terminals the program cannot use: --help and
--version answer on standard output with status 0, without a terminal and
without touching the score file; an unknown option or an argument is refused on
standard error with status 2; without a terminal, and in a terminal that cannot
place its cursor (TERM=dumb), the program says what is wrong and ends with
status 1, leaving the terminal as it was."""
import os
import subprocess
import sys
import tempfile

from e2e_support import Failure, Session, check_terminal_restored, run_checks, score_file

FIXTURE = score_file([("Een", 6), ("Twee", 5), ("Drie", 4), ("Vier", 3), ("Vijf", 2),
                      ("Zes", 1)])


def run(program, *arguments):
    with tempfile.TemporaryDirectory() as folder:
        done = subprocess.run([os.path.abspath(program), *arguments], cwd=folder,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=10)
        left = os.listdir(folder)
    if left:
        raise Failure(f"{' '.join(arguments) or 'no arguments'}: the program left {left} behind")
    return done


def answers(program, _):
    for arguments, wanted in ((["--help"], "Gebruik: triovang"), (["-h"], "Gebruik: triovang"),
                              (["--version"], "triovang "), (["-V"], "triovang ")):
        done = run(program, *arguments)
        if done.returncode != 0 or not done.stdout.startswith(wanted) or done.stderr:
            raise Failure(f"{arguments[0]}: status {done.returncode}, stdout {done.stdout!r}, "
                          f"stderr {done.stderr!r}; expected status 0 and {wanted!r} first")
    usage = run(program, "--help").stdout
    for part in ("TRIOVANG.HS", "$HOME/.local/share", "Afsluitstatus"):
        if part not in usage:
            raise Failure(f"--help does not name {part!r}:\n{usage}")
    print("  ok: --help, -h, --version and -V answer on stdout with status 0, no terminal needed")


def refusals(program, _):
    for arguments, wanted in ((["--hulp"], "onbekende optie '--hulp'"),
                              (["--help", "-x"], "onbekende optie '-x'"),
                              (["scores"], "onverwacht argument 'scores'")):
        done = run(program, *arguments)
        if done.returncode != 2 or wanted not in done.stderr or done.stdout:
            raise Failure(f"{' '.join(arguments)}: status {done.returncode}, stderr "
                          f"{done.stderr!r}; expected status 2 and {wanted!r}")
    print("  ok: unknown options and arguments are refused on stderr with status 2")


def no_terminal(program, _):
    done = run(program)
    if done.returncode != 1 or "moet in een terminal draaien" not in done.stderr:
        raise Failure(f"without a terminal: status {done.returncode}, stderr {done.stderr!r}")
    print("  ok: without a terminal: the message and status 1")


def dumb_terminal(program, _):
    with Session(program, FIXTURE, term="dumb") as session:
        status, settings = session.wait_for_exit()
        shown = "\n".join(session.rows())
        if status != 1 or "deze terminal kan de cursor niet plaatsen" not in shown:
            raise Failure(f"TERM=dumb: status {status}, expected 1 and the message\n"
                          f"{session.screen_dump()}")
        check_terminal_restored(settings)
    print("  ok: TERM=dumb: \"deze terminal kan de cursor niet plaatsen\", status 1, "
          "the terminal as it was")


if __name__ == "__main__":
    sys.exit(run_checks([
        ("--help and --version", answers),
        ("options refused", refusals),
        ("no terminal", no_terminal),
        ("TERM=dumb", dumb_terminal),
    ]))
