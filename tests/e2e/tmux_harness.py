"""Drives the real program in a private tmux server for the end-to-end tests.

The program runs under run_and_record.py in a detached tmux session of a given
size (by default with TERM=xterm-256color and a UTF-8 locale), started directly
or typed into an interactive shell with job control, in a scratch directory
that holds a copy of the delivered score file when there is one. Every wait
polls with a deadline and fails with a clear message; close() always kills the
tmux server.
"""
import itertools
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# A private server of our own, even when the tests themselves run inside tmux, that
# reads and writes UTF-8 whatever locale the tests run in.
TMUX_ENVIRONMENT = {name: value for name, value in os.environ.items() if name != "TMUX"}
TMUX_ENVIRONMENT.update(LANG="C.UTF-8", LC_ALL="C.UTF-8")
SCORE_FILE = "TRIOVANG.HS"
SESSION_NUMBERS = itertools.count(1)


class Failure(Exception):
    pass


SGR = re.compile(r"\x1b\[([0-9;]*)m")
# What the VT100 line-drawing set shows for the characters tmux reports between SO and SI.
LINE_DRAWING = dict(zip("jklmnqtuvwxa`0~", "┘┐┌└┼─├┤┴┬│▒◆█·"))


class Cell:
    """One screen cell as tmux shows it: the glyph (line drawing as its Unicode
    piece), its foreground (a terminal colour 0-15, None for the default), bold
    and blink."""

    def __init__(self, char, fg, bold, blink):
        self.char, self.fg, self.bold, self.blink = char, fg, bold, blink


def parse_coloured_capture(text):
    """The cells of every row of `capture-pane -e` output. tmux states a change of
    colour only where it happens, so the colours carry over from row to row."""
    rows = []
    fg, bold, blink = None, False, False
    line_drawing = False
    for line in text.split("\n"):
        cells = []
        position = 0
        while position < len(line):
            match = SGR.match(line, position)
            if match:
                fg, bold, blink = apply_sgr(match.group(1), fg, bold, blink)
                position = match.end()
                continue
            char = line[position]
            position += 1
            if char in "\x0e\x0f":
                line_drawing = char == "\x0e"
            elif char != "\x1b":
                shown = LINE_DRAWING.get(char, char) if line_drawing else char
                cells.append(Cell(shown, fg, bold, blink))
        rows.append(cells)
    return rows


def apply_sgr(parameters, fg, bold, blink):
    codes = [int(c) if c else 0 for c in parameters.split(";")]
    i = 0
    while i < len(codes):
        code = codes[i]
        if code == 0:
            fg, bold, blink = None, False, False
        elif code == 1:
            bold = True
        elif code == 22:
            bold = False
        elif code == 5:
            blink = True
        elif code == 25:
            blink = False
        elif 30 <= code <= 37:
            fg = code - 30
        elif 90 <= code <= 97:
            fg = code - 90 + 8
        elif code == 39:
            fg = None
        elif code in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            if code == 38:
                fg = codes[i + 2]
            i += 2
        i += 1
    return fg, bold, blink


def tmux_missing():
    return shutil.which("tmux") is None


class ProgramInTmux:
    def __init__(self, program, data_dir, width=80, height=25, term="xterm-256color",
                 locale="C.UTF-8", in_shell=False):
        self.workdir = tempfile.mkdtemp(prefix="triovang-e2e-")
        shipped = os.path.join(data_dir, SCORE_FILE)
        if os.path.exists(shipped):
            shutil.copy(shipped, os.path.join(self.workdir, SCORE_FILE))
        self.result_file = os.path.join(self.workdir, "result.txt")
        self.socket_path = None
        # A fresh server for every session: a killed one may still hold its socket name.
        self.socket = f"triovang-e2e-{os.getpid()}-{next(SESSION_NUMBERS)}"
        config = os.path.join(self.workdir, "tmux.conf")
        with open(config, "w") as out:
            out.write("set -g remain-on-exit on\nset -g status off\n")
        environment = f"env TERM={term} LANG={locale} LC_ALL={locale}"
        recorded = shlex.join([sys.executable, os.path.join(HERE, "run_and_record.py"),
                               os.path.abspath(program), self.result_file])
        if in_shell:
            command = f"{environment} PS1='shell$ ' bash --norc --noprofile -i"
        else:
            command = f"{environment} {recorded}"
        self.tmux("-f", config, "new-session", "-d", "-x", str(width), "-y", str(height),
                  "-c", self.workdir, command)
        self.socket_path = self.tmux("display", "-p", "#{socket_path}").strip()
        if in_shell:
            self.wait_for("the shell prompt", lambda: "shell$" in self.row(1), timeout=10)
            self.send("-l", recorded)
            self.send("Enter")

    def tmux(self, *args):
        done = subprocess.run(["tmux", "-L", self.socket, *args], capture_output=True, text=True,
                              env=TMUX_ENVIRONMENT)
        if done.returncode != 0:
            raise Failure(f"tmux {' '.join(args)} failed: {done.stderr.strip()}")
        return done.stdout

    def rows(self):
        """The visible rows as text, without colours."""
        return self.tmux("capture-pane", "-p").split("\n")

    def cells(self, number):
        """The cells of one row (1-based) with their colours."""
        rows = parse_coloured_capture(self.tmux("capture-pane", "-p", "-e"))
        return rows[number - 1] if number <= len(rows) else []

    def pid(self):
        """The process id of the running program."""
        self.wait_for("the program to start", lambda: os.path.exists(self.result_file + ".pid"))
        with open(self.result_file + ".pid") as pid:
            return int(pid.read())

    def row(self, number):
        rows = self.rows()
        return rows[number - 1] if number <= len(rows) else ""

    def send(self, *keys):
        self.tmux("send-keys", *keys)

    def resize(self, width, height):
        self.tmux("resize-window", "-x", str(width), "-y", str(height))

    def cursor(self):
        """(visible, row, column) of the pane's cursor, 1-based."""
        flag, x, y = self.tmux("display", "-p", "#{cursor_flag} #{cursor_x} #{cursor_y}").split()
        return flag == "1", int(y) + 1, int(x) + 1

    def wait_for(self, what, condition, timeout=20.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return
            if os.path.exists(self.result_file):
                raise Failure(f"the program ended while waiting for {what}\n{self.screen_dump()}")
            time.sleep(0.05)
        raise Failure(f"timed out after {timeout:.0f} s waiting for {what}\n{self.screen_dump()}")

    def wait_for_menu(self, left=1, top=1):
        """Waits for the main menu, passing the title screen with Space when it shows."""
        def menu_shown():
            rows = self.rows()
            if len(rows) >= top + 23 and "Druk op de spatiebalk" in rows[top + 22]:
                self.send("Space")
                time.sleep(0.3)
                return False
            return len(rows) >= top + 10 and rows[top + 9][left + 31:left + 40] == "HOOFDMENU"
        self.wait_for("the main menu (HOOFDMENU in row 11 from column 33)", menu_shown)

    def wait_for_exit(self, timeout=20.0):
        """The exit status and the terminal settings once the program has ended."""
        deadline = time.monotonic() + timeout
        while not os.path.exists(self.result_file):
            if time.monotonic() > deadline:
                raise Failure(f"the program did not end within {timeout:.0f} s\n{self.screen_dump()}")
            time.sleep(0.05)
        with open(self.result_file) as result:
            status, settings = result.read().split("\n", 1)
        return int(status), settings

    def screen_dump(self):
        try:
            return "screen was:\n" + "\n".join(f"{n + 1:2} |{r}" for n, r in enumerate(self.rows()))
        except Failure as failure:
            return f"(no screen: {failure})"

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True,
                       env=TMUX_ENVIRONMENT)
        # tmux leaves the socket behind when its server is killed.
        if self.socket_path and os.path.exists(self.socket_path):
            os.unlink(self.socket_path)
        shutil.rmtree(self.workdir, ignore_errors=True)


def check_terminal_restored(settings):
    flags = settings.split()
    for off in ("-echo", "-icanon"):
        if off in flags:
            raise Failure(f"the terminal was left with {off} after the program ended:\n{settings}")
    for on in ("echo", "icanon"):
        if on not in flags:
            raise Failure(f"stty -a shows no '{on}' after the program ended:\n{settings}")


def run(test):
    """Runs test(program, data_dir) with the command-line arguments; returns the exit code."""
    if tmux_missing():
        print("SKIP: tmux is not installed")
        return 0
    if len(sys.argv) != 3:
        print(f"usage: {sys.argv[0]} <triovang binary> <data directory>")
        return 2
    try:
        test(sys.argv[1], sys.argv[2])
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    print("PASS")
    return 0
