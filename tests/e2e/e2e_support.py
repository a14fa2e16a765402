"""The one tmux harness of the end-to-end checks, and the pieces they share.

- Session: the real program in a private tmux server (one per session), in a
  scratch work directory that holds the score file a check asks for; the pane
  stays open after the program has ended, so the screen, the cursor and the
  terminal settings it left behind can still be read. Every wait polls with a
  deadline and fails with a clear message; close() always kills the server.
- A reader for `capture-pane -e` output that gives the 80 x 25 screen as a grid
  of cells (character, foreground, background, bold, blink), colours as the
  program's 16-colour palette numbers.
- Score-file records as the program reads and writes them, and the table a
  game's score makes of them.
- The ways out checked again and again: the exit status, the terminal given
  back (echo, canonical mode, the cursor) and the screen left empty; choice 9.
- A runner that goes through a script's checks and reports each one.
"""
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time
import traceback
from collections import namedtuple

HERE = os.path.dirname(os.path.abspath(__file__))
SCORE_FILE = "TRIOVANG.HS"
WIDTH, HEIGHT = 80, 25
# A private server of our own, even when the tests themselves run inside tmux, that
# reads and writes UTF-8 whatever locale the tests run in.
TMUX_ENVIRONMENT = {name: value for name, value in os.environ.items() if name != "TMUX"}
TMUX_ENVIRONMENT.update(LANG="C.UTF-8", LC_ALL="C.UTF-8")


class Failure(Exception):
    pass


# ---------------------------------------------------------------------------
# Reading a coloured capture

Cell = namedtuple("Cell", "char fg bg bold blink")
# tmux leaves cells at the end of a row that were cleared rather than written out of
# a capture, so their background is not known; such a cell is blank on an unknown
# background, and the checks accept it for any blank.
UNKNOWN = "unknown"
BLANK = Cell(" ", None, UNKNOWN, False, False)
CSI = re.compile(r"\x1b\[([0-9;:?]*)([A-Za-z])")
# The VT100 line-drawing set, as tmux reports it between SO and SI.
LINE_DRAWING = dict(zip("jklmnqtuvwxa`0~", "┘┐┌└┼─├┤┴┬│▒◆█·"))


def palette_number(ansi):
    """The program's palette number of a terminal colour: the PC order has blue
    and red (bits 0 and 2) the other way round from the ANSI order."""
    if ansi is None or ansi > 15:
        return ansi
    return (ansi & 0b1010) | ((ansi & 1) << 2) | ((ansi >> 2) & 1)


class _Pen:
    def __init__(self):
        self.reset()
        self.line_drawing = False

    def reset(self):
        self.fg = self.bg = None
        self.bold = self.blink = self.reverse = False

    def apply(self, parameters):
        codes = [int(c) if c else 0 for c in re.split("[;:]", parameters)] or [0]
        i = 0
        while i < len(codes):
            code = codes[i]
            if code == 0:
                self.reset()
            elif code == 1:
                self.bold = True
            elif code == 22:
                self.bold = False
            elif code in (5, 6):
                self.blink = True
            elif code == 25:
                self.blink = False
            elif code == 7:
                self.reverse = True
            elif code == 27:
                self.reverse = False
            elif 30 <= code <= 37:
                self.fg = code - 30
            elif 90 <= code <= 97:
                self.fg = code - 90 + 8
            elif code == 39:
                self.fg = None
            elif 40 <= code <= 47:
                self.bg = code - 40
            elif 100 <= code <= 107:
                self.bg = code - 100 + 8
            elif code == 49:
                self.bg = None
            elif code in (38, 48) and i + 1 < len(codes):
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    colour, i = codes[i + 2], i + 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    colour, i = 1000, i + 4  # a true colour: never one of the palette's
                else:
                    colour, i = None, i + 1
                if code == 38:
                    self.fg = colour
                else:
                    self.bg = colour
            i += 1

    def cell(self, char):
        fg, bg = palette_number(self.fg), palette_number(self.bg)
        if self.reverse:
            fg, bg = bg, fg
        return Cell(char, fg, bg, self.bold, self.blink)


class Grid:
    """The screen as tmux shows it; rows and columns count from 1."""

    def __init__(self, rows):
        self.rows = rows

    def cell(self, row, column):
        return self.rows[row - 1][column - 1]

    def text(self, row, first=1, last=WIDTH):
        return "".join(cell.char for cell in self.rows[row - 1][first - 1:last])

    def lines(self):
        return [self.text(row) for row in range(1, len(self.rows) + 1)]

    def dump(self):
        return "screen was:\n" + "\n".join(f"{n:2} |{line}" for n, line in
                                           enumerate(self.lines(), 1))


def parse_capture(text, width=WIDTH, height=HEIGHT):
    """The grid of a `capture-pane -p -e` capture. tmux states a change of
    colour or character set only where it happens, so both carry over from row
    to row."""
    pen = _Pen()
    rows = []
    for line in text.split("\n")[:height]:
        cells = []
        position = 0
        while position < len(line):
            match = CSI.match(line, position)
            if match:
                if match.group(2) == "m":
                    pen.apply(match.group(1))
                position = match.end()
                continue
            char = line[position]
            position += 1
            if char in "\x0e\x0f":
                pen.line_drawing = char == "\x0e"
            elif char == "\x1b":
                position += 1  # a two-character escape such as a character-set choice
            else:
                cells.append(pen.cell(LINE_DRAWING.get(char, char) if pen.line_drawing else char))
        rows.append((cells + [BLANK] * width)[:width])
    while len(rows) < height:
        rows.append([BLANK] * width)
    return Grid(rows)


def shown_colour(cell):
    """The foreground as the eye sees it: a terminal with 8 colours shows the
    bright half of the palette as bold."""
    if cell.bold and cell.fg is not None and cell.fg < 8:
        return cell.fg + 8
    return cell.fg


# ---------------------------------------------------------------------------
# The program in tmux

class Session:
    """The program in a tmux pane of its own, in the work directory `playdir`,
    which holds `score_bytes` as the score file (no score file when None).

    Run directly, run_and_record.py starts it and the pane then sleeps on, so
    what the program left on the terminal can be inspected. With `in_shell` the
    program is typed into an interactive shell with job control and is itself
    the shell's job (a wrapper in between would stop at Ctrl+Z before the
    program has given the terminal back, and the shell would race it); the exit
    status and terminal settings are then asked of the shell afterwards.
    `environment` sets (a text) or removes (None) variables of the program's
    environment beyond the terminal type and locale; `arguments` go on the program's
    command line."""

    def __init__(self, program, score_bytes=None, term="xterm-256color", locale="C.UTF-8",
                 in_shell=False, width=WIDTH, height=HEIGHT, environment=None, arguments=()):
        self.workdir = tempfile.mkdtemp(prefix="triovang-e2e-")
        self.playdir = os.path.join(self.workdir, "play")
        os.mkdir(self.playdir)
        self.score_path = os.path.join(self.playdir, SCORE_FILE)
        if score_bytes is not None:
            self.write_scores(score_bytes)
        self.program = os.path.abspath(program)
        self.in_shell = in_shell
        self.program_pid = None
        self.result_file = os.path.join(self.workdir, "result.txt")
        # The server's socket lives in the session's own folder and goes with it.
        self.socket = os.path.join(self.workdir, "tmux.socket")
        config = os.path.join(self.workdir, "tmux.conf")
        with open(config, "w") as out:
            out.write("set -g remain-on-exit on\nset -g status off\n")
        settings = {"TERM": term, "LANG": locale, "LC_ALL": locale, **(environment or {})}
        environment = shlex.join(
            ["env"] + [f"-u{name}" for name, value in settings.items() if value is None]
            + [f"{name}={value}" for name, value in settings.items() if value is not None])
        if in_shell:
            command = f"{environment} PS1='shell$ ' bash --norc --noprofile -i"
        else:
            recorded = shlex.join([sys.executable, os.path.join(HERE, "run_and_record.py"),
                                   self.program, self.result_file, *arguments])
            command = f"{environment} sh -c {shlex.quote(recorded + '; exec sleep 86400')}"
        self.tmux("-f", config, "new-session", "-d", "-x", str(width), "-y", str(height),
                  "-c", self.playdir, command)
        if in_shell:
            self.wait_for("the shell prompt", lambda: "shell$" in "".join(self.rows()),
                          timeout=20)
            self.send("-l", shlex.join([self.program, *arguments]))
            self.send("Enter")

    def pid(self):
        """The process id of the running program."""
        if not self.in_shell:
            self.wait_for("the program to start",
                          lambda: os.path.exists(self.result_file + ".pid"))
            with open(self.result_file + ".pid") as pid:
                return int(pid.read())
        if self.program_pid is None:
            shell = int(self.tmux("display", "-p", "#{pane_pid}"))
            self.wait_for("the program to start in the shell",
                          lambda: self._child_of(shell) is not None, timeout=20)
            self.program_pid = self._child_of(shell)
        return self.program_pid

    def wait_terminal_taken(self, timeout=20.0):
        """Waits for the program's own sign that it holds the terminal: the pane's modes
        turned raw (no canonical mode, no echo). Until then the terminal itself would echo
        what is typed. The program's process must exist first: an interactive shell's line
        editor turns the same modes off while it reads a command line."""
        self.pid()
        tty = self.tmux("display", "-p", "#{pane_tty}").strip()
        fd = os.open(tty, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            def raw():
                return not termios.tcgetattr(fd)[3] & (termios.ICANON | termios.ECHO)
            self.wait_for("the program to turn the terminal's modes raw", raw, timeout)
        finally:
            os.close(fd)
        return time.monotonic()

    def _child_of(self, parent):
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as stat:
                        fields = stat.read().rsplit(")", 1)[1].split()
                    if int(fields[1]) == parent and os.readlink(f"/proc/{entry}/exe") == \
                            os.path.realpath(self.program):
                        return int(entry)
                except OSError:
                    continue
        return None

    def wait_for_exit(self, timeout=20.0):
        """The exit status and the terminal settings (`stty -a`) once the program has ended."""
        if self.in_shell and not os.path.exists(self.result_file):
            pid = self.pid()
            deadline = time.monotonic() + timeout
            while self._running(pid):
                if time.monotonic() > deadline:
                    raise Failure(f"the program did not end within {timeout:.0f} s\n"
                                  f"{self.screen_dump()}")
                time.sleep(0.05)
            part = shlex.quote(self.result_file + ".part")
            self.send("-l", f"echo $? > {part}; stty -a >> {part}; "
                            f"mv {part} {shlex.quote(self.result_file)}")
            self.send("Enter")
        deadline = time.monotonic() + timeout
        while not os.path.exists(self.result_file):
            if time.monotonic() > deadline:
                raise Failure(f"the program did not end within {timeout:.0f} s\n"
                              f"{self.screen_dump()}")
            time.sleep(0.05)
        with open(self.result_file) as result:
            status, settings = result.read().split("\n", 1)
        return int(status), settings

    @staticmethod
    def _running(pid):
        try:
            with open(f"/proc/{pid}/stat") as stat:
                return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
        except OSError:
            return False

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def tmux(self, *args):
        done = subprocess.run(["tmux", "-u", "-S", self.socket, *args], capture_output=True,
                              env=TMUX_ENVIRONMENT)
        if done.returncode != 0:
            raise Failure(f"tmux {' '.join(args)} failed: "
                          f"{done.stderr.decode('utf-8', 'replace').strip()}")
        return done.stdout.decode("utf-8", "replace")

    def send(self, *keys):
        self.tmux("send-keys", *keys)

    def resize(self, width, height):
        self.tmux("resize-window", "-x", str(width), "-y", str(height))

    def cursor(self):
        """(visible, row, column) of the pane's cursor, 1-based."""
        flag, x, y = self.tmux("display", "-p", "#{cursor_flag} #{cursor_x} #{cursor_y}").split()
        return flag == "1", int(y) + 1, int(x) + 1

    def grid(self):
        return parse_capture(self.tmux("capture-pane", "-p", "-e"))

    def plain_capture(self):
        return self.tmux("capture-pane", "-p")

    def rows(self):
        """The visible rows of the whole pane as text, without colours, whatever its size."""
        return self.plain_capture().split("\n")

    def row(self, number):
        rows = self.rows()
        return rows[number - 1] if number <= len(rows) else ""

    def screen_dump(self):
        try:
            return "screen was:\n" + "\n".join(f"{n + 1:2} |{r}" for n, r in enumerate(self.rows()))
        except Failure as failure:
            return f"(no screen: {failure})"

    def wait_for(self, what, condition, timeout=20.0):
        """Polls condition() until it holds; fails with the screen when it does not in time."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return
            if os.path.exists(self.result_file):
                raise Failure(f"the program ended while waiting for {what}\n{self.screen_dump()}")
            time.sleep(0.05)
        raise Failure(f"timed out after {timeout:.0f} s waiting for {what}\n{self.screen_dump()}")

    def wait_grid(self, what, condition, timeout=20.0):
        """The first grid for which condition(grid) holds; fails with the last one seen."""
        deadline = time.monotonic() + timeout
        while True:
            grid = self.grid()
            if condition(grid):
                return grid
            if self.ended():
                raise Failure(f"the program ended while waiting for {what}\n{grid.dump()}")
            if time.monotonic() > deadline:
                raise Failure(f"timed out after {timeout:.0f} s waiting for {what}\n{grid.dump()}")
            time.sleep(0.05)

    def wait_text(self, row, column, text, what, timeout=20.0):
        return self.wait_grid(f"{what} ({text!r} in row {row} from column {column})",
                              lambda g: g.text(row, column, column + len(text) - 1) == text,
                              timeout)

    def wait_title(self):
        return self.wait_text(24, 30, "Druk op de spatiebalk", "the title screen")

    def press_until(self, key, what, condition, tries=6, interval=2.0):
        """Presses key until condition(grid) holds: a screen that empties the key
        queue once it is drawn may throw away a key that came just before."""
        for _ in range(tries):
            self.send(key)
            try:
                return self.wait_grid(what, condition, timeout=interval)
            except Failure:
                if self.ended():
                    raise
        return self.wait_grid(what, condition, timeout=interval)

    def title_to_menu(self):
        self.wait_title()
        return self.press_until("Space", "the main menu after Space",
                                lambda g: g.text(11, 33, 41) == "HOOFDMENU")

    def close_screen(self):
        """Closes a screen that waits for any key and returns the menu."""
        return self.press_until("x", "the main menu after a key",
                                lambda g: g.text(11, 33, 41) == "HOOFDMENU")

    def expect_cursor_hidden(self, what):
        visible, row, column = self.cursor()
        if visible:
            raise Failure(f"{what}: the cursor is visible at row {row}, column {column}; only "
                          f"the name entry shows it")

    def ended(self):
        if self.in_shell:
            return not self._running(self.pid())
        return os.path.exists(self.result_file)

    def paste_bytes(self, data):
        """Types the bytes into the pane as they are, as one paste."""
        path = os.path.join(self.workdir, "paste.bin")
        with open(path, "wb") as out:
            out.write(data)
        self.tmux("load-buffer", "-b", "input", path)
        self.tmux("paste-buffer", "-d", "-r", "-b", "input")

    def write_scores(self, data):
        with open(self.score_path, "wb") as out:
            out.write(data)

    def read_scores(self):
        with open(self.score_path, "rb") as scores:
            return scores.read()

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True,
                       env=TMUX_ENVIRONMENT)
        for folder, _, _ in os.walk(self.workdir):
            os.chmod(folder, 0o755)
        shutil.rmtree(self.workdir, ignore_errors=True)


def check_terminal_restored(settings):
    """Echo and canonical mode on in the terminal settings (`stty -a`) left behind."""
    flags = settings.split()
    for off in ("-echo", "-icanon"):
        if off in flags:
            raise Failure(f"the terminal was left with {off} after the program ended:\n{settings}")
    for on in ("echo", "icanon"):
        if on not in flags:
            raise Failure(f"stty -a shows no '{on}' after the program ended:\n{settings}")


def check_left_clean(session, how, expected_status, cleared=True):
    """After the program has ended: the exit status, echo and canonical mode back,
    a visible cursor, and (when `cleared`) nothing left on the screen."""
    status, settings = session.wait_for_exit()
    if status != expected_status:
        raise Failure(f"after {how} the exit status was {status}, expected {expected_status}")
    try:
        check_terminal_restored(settings)
    except Failure as failure:
        raise Failure(f"after {how}: {failure}")
    visible, _, _ = session.cursor()
    if not visible:
        raise Failure(f"after {how} the cursor is left hidden (tmux cursor_flag 0)")
    if cleared:
        grid = session.grid()
        if any(line.strip() for line in grid.lines()):
            raise Failure(f"after {how} the screen was not left empty\n{grid.dump()}")
    print(f"  ok: {how}: status {status}, echo and icanon on, cursor visible"
          + (", screen empty" if cleared else ""))


def quit_from_menu(session, how="choice 9", cleared=True):
    """Chooses 9 in the main menu: status 0, the terminal given back (see check_left_clean)."""
    session.send("9")
    check_left_clean(session, how, 0, cleared)


# ---------------------------------------------------------------------------
# Score files

def score_record(name, score):
    """One 19-byte record: the name in code page 437, cut or filled up with blanks
    to 15 bytes, then the score as a signed 32-bit little-endian number."""
    raw = name if isinstance(name, bytes) else name.encode("cp437")
    return raw[:15].ljust(15, b" ") + struct.pack("<i", score)


def delivered_scores(data_dir):
    """The bytes of the score file delivered with the program."""
    with open(os.path.join(data_dir, SCORE_FILE), "rb") as shipped:
        return shipped.read()


def score_file(places):
    return b"".join(score_record(name, score) for name, score in places)


def places_of(data):
    """The six places as the program reads them: missing bytes read as zeros."""
    data = data[:114].ljust(114, b"\0")
    return [(data[r * 19:r * 19 + 15], struct.unpack("<i", data[r * 19 + 15:r * 19 + 19])[0])
            for r in range(6)]


def enter_score(places, score, name):
    """The table after a game: the score takes place 6 when it beats it, then the
    exchange sort of the score entry orders the table."""
    places = list(places)
    if places[5][1] < score:
        places[5] = (name, score)
        for i in range(6):
            for j in range(i + 1, 6):
                if places[j][1] > places[i][1]:
                    places[i], places[j] = places[j], places[i]
    return places


# ---------------------------------------------------------------------------
# Running a script's checks

def run_checks(checks):
    """Runs each (title, check) as check(program, data_dir) with the script's
    arguments, going on after a failure so that one fault does not hide the
    others; returns the exit code (0 when every check passed)."""
    if shutil.which("tmux") is None:
        print("SKIP: tmux is not installed")
        return 0
    if len(sys.argv) != 3:
        print(f"usage: {sys.argv[0]} <triovang binary> <data directory>")
        return 2
    program, data_dir = sys.argv[1], sys.argv[2]
    failed = []
    for title, check in checks:
        print(f"check: {title}", flush=True)
        started = time.monotonic()
        try:
            check(program, data_dir)
        except Failure as failure:
            failed.append(title)
            print(f"FAIL: {title}: {failure}", flush=True)
            continue
        except Exception:  # a fault of the check itself must still name the check
            failed.append(title)
            print(f"FAIL: {title}: the check broke:\n{traceback.format_exc()}", flush=True)
            continue
        print(f"PASS: {title} ({time.monotonic() - started:.1f} s)", flush=True)
    if failed:
        print(f"{len(failed)} of {len(checks)} checks failed: " + "; ".join(failed))
        return 1
    print(f"all {len(checks)} checks passed")
    return 0
