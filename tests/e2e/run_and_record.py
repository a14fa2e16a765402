"""Runs the program in the terminal it is given and records how it ended.

Usage: run_and_record.py <program> <result file> [<argument> ...]

Writes the program's process id to <result file>.pid while it runs, then the
exit status as the shell reports it (128 + n after signal n) on the first
line of the result file and the terminal's settings afterwards (`stty -a`) below it.
This wrapper ignores Ctrl+C and Ctrl+\\ itself, so those reach only the program.
"""
import os
import signal
import subprocess
import sys


def restore_default_signals():
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    signal.signal(signal.SIGQUIT, signal.SIG_DFL)


def write_whole(path, text):
    """Writes beside the file and renames into place, so a reader never sees half of it."""
    with open(path + ".part", "w") as out:
        out.write(text)
    os.replace(path + ".part", path)


def main():
    program, result_file, arguments = sys.argv[1], sys.argv[2], sys.argv[3:]
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    signal.signal(signal.SIGQUIT, signal.SIG_IGN)
    child = subprocess.Popen([program, *arguments], preexec_fn=restore_default_signals)
    write_whole(result_file + ".pid", f"{child.pid}\n")
    status = child.wait()
    if status < 0:
        status = 128 - status
    settings = subprocess.run(["stty", "-a"], capture_output=True, text=True).stdout
    write_whole(result_file, f"{status}\n{settings}")


if __name__ == "__main__":
    main()
