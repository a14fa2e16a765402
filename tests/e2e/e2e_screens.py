"""The program's screens as the end-to-end checks expect them, cell by cell:
the starry header, the title screen and its credit line, the main menu, the
instructions, the score table and the score entry, the disk-error box and the
game screen with its lit box and the game-over notice. Each check fails with
the first cell that differs and the screen as it was seen; in a terminal
without UTF-8 the box and block characters may show as stand-ins."""
import re
import time

from e2e_support import Failure, UNKNOWN, WIDTH, shown_colour

# What a terminal without UTF-8 may show instead of a glyph (line drawing of the
# VT100 set as tmux reports it, or plain ASCII).
STAND_INS = {
    "═": "─-=", "║": "│|", "╔": "┌+", "╗": "┐+", "╚": "└+", "╝": "┘+", "╦": "┬+", "╩": "┴+",
    "─": "-", "│": "|", "┌": "+", "┐": "+", "└": "+", "┘": "+",
    "░": "▒#:.", "█": "▒#",
}
ANY = None  # an expected character that may be any one glyph (a choice left to the program)
EMPTY = "\0"  # a cell holding code 0: shown empty, never taken for a blank by the twinkle


def reads_as(seen, expected, exact):
    if expected is ANY:
        return ord(seen) >= 0x20
    if expected == EMPTY:
        return seen == " "
    return seen == expected or (not exact and seen in STAND_INS.get(expected, ""))


class Expected:
    """The cells a screen should show: (row, column) -> (character, fg, bg, blink).
    Rows that the screen owns and cells not named are expected blank on black;
    `twinkle` names the cells where a light grey star may stand instead of a blank."""

    def __init__(self, rows, twinkle=None):
        self.rows = rows
        self.cells = {}
        self.twinkle = twinkle or (lambda row, column: False)
        self.skip = set()

    def place(self, row, column, text, fg, bg=0, blink=False):
        for offset, char in enumerate(text):
            self.cells[(row, column + offset)] = (char, fg, bg, blink)

    def ignore(self, row, first, last):
        """Cells another check looks at."""
        self.skip.update((row, column) for column in range(first, last + 1))


def twinkle_area(row, column):
    """Where the menu and the score table let stars twinkle: rows 7-23, columns 1-78."""
    return 7 <= row <= 23 and 1 <= column <= 78


def check_screen(grid, expected, what, exact=True):
    """Fails at the first cell that differs from `expected`."""
    for row in expected.rows:
        for column in range(1, WIDTH + 1):
            if (row, column) in expected.skip:
                continue
            char, fg, bg, blink = expected.cells.get((row, column), (" ", 7, 0, False))
            cell = grid.cell(row, column)
            twinkling = (char == " " and cell.char == "*" and expected.twinkle(row, column))
            problem = None
            if twinkling:
                if (shown_colour(cell), cell.bg, cell.blink) != (7, 0, False):
                    problem = "a twinkle star not in light grey on black"
            elif not reads_as(cell.char, char, exact):
                problem = f"{cell.char!r} where {char!r} belongs"
            elif cell.bg != bg and not (cell.bg == UNKNOWN and cell.char == " "):
                problem = f"background {cell.bg}, expected {bg}"
            elif cell.char != " " and shown_colour(cell) != fg:
                problem = f"foreground {shown_colour(cell)}, expected {fg}"
            elif cell.char != " " and cell.blink != blink:
                problem = "blinking" if cell.blink else "not blinking"
            if problem:
                raise Failure(f"{what}: row {row}, column {column}: {problem} (seen {cell})\n"
                              f"{grid.dump()}")


def wait_checked(session, check, what, timeout=20.0):
    """The first grid that passes check(grid), retried while the program may be
    half-way through drawing; on time-out the last failure is reported."""
    deadline = time.monotonic() + timeout
    while True:
        grid = session.grid()
        try:
            check(grid)
            return grid
        except Failure as failure:
            if session.ended():
                raise Failure(f"the program ended while waiting for {what}: {failure}")
            if time.monotonic() > deadline:
                raise Failure(f"{what}, still wrong after {timeout:.0f} s: {failure}")
        time.sleep(0.1)


def control_characters(text):
    """The control characters (C0 other than the line end, DEL and C1) in a plain
    capture: none of them may reach the terminal from a score file's names."""
    return sorted({f"0x{ord(c):02x}" for c in text
                   if (ord(c) < 0x20 and c != "\n") or 0x7F <= ord(c) <= 0x9F})


# The starry header of the title, the menu and the score entry: light cyan on black.
HEADER = [
    "   * *   * * *     * *   * *     * *   * * *   * *   *     *   * * *     * * *",
    " * *   *   *     * * *     *   * * * * * * *   *   *   * *     *     * *   * *",
    "   * * * * * * * * *       * * * * *       * *   *   *       *     *   *   * *",
    "   * *   *   * * * * * *     * *     *   * * * *   *   *   * *     * *     *  ",
    " * * *   *   * *   * *   * * * * *   *   * *     * * *     *     * *   *   * *",
    " * *  *  * * *   * * * *     *   *   * * *         * * *      * *   *   * *   ",
]


def header_expected(rows=range(1, 26), twinkle=None):
    expected = Expected(rows, twinkle)
    for row, line in enumerate(HEADER, 1):
        expected.place(row, 1, line, 11)
    return expected


# Title screen
BANNER_LETTERS = [(11, 16), (19, 24), (27, 28), (31, 36), (39, 44), (47, 52), (55, 60), (63, 68)]
SPARKLE_COLOURS = {2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15}
TITLE_PROMPT = "Druk op de spatiebalk"


def check_title(grid, exact=True):
    expected = header_expected()
    expected.place(20, 1, "═" * 80, 15)
    expected.place(22, 1, "═" * 80, 15)
    expected.place(24, 30, TITLE_PROMPT, 15)
    expected.place(25, 34, "[Esc] = Einde", 7)
    for row in range(11, 18):
        expected.ignore(row, 1, WIDTH)
    expected.ignore(21, 1, WIDTH)
    check_screen(grid, expected, "title screen", exact)
    check_banner(grid, exact)
    check_credit_line(grid)


def check_banner(grid, exact):
    """Rows 11-17: blocks only inside the eight letters, each letter drawn, every
    block in one of the sparkle colours on black."""
    letter_of = {column: n for n, (first, last) in enumerate(BANNER_LETTERS)
                 for column in range(first, last + 1)}
    drawn = set()
    for row in range(11, 18):
        for column in range(1, WIDTH + 1):
            cell = grid.cell(row, column)
            if cell.char == " ":
                if cell.bg not in (0, UNKNOWN):
                    raise Failure(f"title banner: row {row}, column {column} background {cell.bg}"
                                  f"\n{grid.dump()}")
                continue
            if not reads_as(cell.char, "█", exact) or column not in letter_of:
                raise Failure(f"title banner: row {row}, column {column} shows {cell.char!r}; "
                              f"only blocks in the letters' columns belong there\n{grid.dump()}")
            if shown_colour(cell) not in SPARKLE_COLOURS or cell.bg != 0 or cell.blink:
                raise Failure(f"title banner: the block at row {row}, column {column} has "
                              f"colour {shown_colour(cell)} on {cell.bg}\n{grid.dump()}")
            drawn.add(letter_of[column])
    if len(drawn) != len(BANNER_LETTERS):
        raise Failure(f"title banner: only {len(drawn)} of the 8 letters drawn\n{grid.dump()}")


def credit_position(grid):
    """The column (0-39) at which the credit line's text starts, on a line of two
    identical copies 40 columns apart; fails when the line is not that."""
    line = grid.text(21)
    if line != line[40:] + line[:40] or not line.strip():
        raise Failure(f"title row 21 should hold two copies of the credit text 40 columns "
                      f"apart, reads {line!r}")
    half = line[:40]
    for start in range(40):
        if half[start] != " " and half[start - 1] == " ":
            return start
    raise Failure(f"title row 21 has no gap around its credit text: {line!r}")


def check_credit_line(grid):
    credit_position(grid)
    for column in range(1, WIDTH + 1):
        cell = grid.cell(21, column)
        if cell.bg not in (0, UNKNOWN) or (
                cell.char != " " and (shown_colour(cell), cell.blink) != (15, False)):
            raise Failure(f"title row 21, column {column}: {cell}, expected white on black\n"
                          f"{grid.dump()}")


def check_credit_moves(session):
    """The credit text moves right one column a step, about ten a second."""
    samples = []
    deadline = time.monotonic() + 2.0
    while time.monotonic() < deadline:
        grid = session.grid()
        try:
            samples.append((time.monotonic(), credit_position(grid)))
        except Failure:
            pass  # caught half-way through a step
        time.sleep(0.1)
    if len(samples) < 5:
        raise Failure(f"the credit line was seen whole only {len(samples)} times in 2 s")
    moved = 0
    for (_, before), (_, after) in zip(samples, samples[1:]):
        step = (after - before) % 40
        if step > 15:
            raise Failure(f"the credit text jumped from column {before + 1} to {after + 1} "
                          f"(not a move to the right)")
        moved += step
    rate = moved / (samples[-1][0] - samples[0][0])
    if not 4 <= rate <= 25:
        raise Failure(f"the credit text moved {rate:.1f} columns a second to the right, "
                      f"expected about 10 (one column every step of 0.1 s)")
    print(f"  ok: the credit text moves right, {rate:.1f} columns a second")


# Main menu
MENU_TEXTS = [(11, 33, "HOOFDMENU"), (14, 30, "1. Triovang spelen"), (15, 30, "2. Instrukties"),
              (16, 30, "3. Hoogste scores bekijken"), (17, 30, "9. Einde programma"),
              (20, 33, "Maak Uw keuze")]


def check_menu(grid, exact=True):
    expected = header_expected(twinkle=twinkle_area)
    for row, column, text in MENU_TEXTS:
        expected.place(row, column, text, 15)
    check_screen(grid, expected, "main menu", exact)


# Instructions
INSTRUCTIONS = [
    "Op het scherm ziet U eerst een leeg speelveld. In dat speelveld",
    "verschijnen sterren, stuk voor stuk komen er nieuwe sterren bij.",
    "Op het scherm verschijnt ook een verlicht vak, dat U kunt besturen",
    "met behulp van de pijltjestoetsen. Dat vak moet U steeds proberen zo",
    "te manouvreren, dat er drie sterren tegelijk in gevangen worden.",
    "Als dat lukt, verdwijnen twee van deze drie sterren weer.",
    "Vervolgens probeert U weer drie andere sterren te vangen, enzovoort.",
    "Zo moet U proberen zo veel mogelijk sterren te vangen, waarbij elke",
    "verdwijnende ster een punt oplevert.",
    "Op een gegeven moment zal het veld steeds voller worden.",
    "Zodra er zich 170 sterren op het veld bevinden, eindigt het spel.",
    "Het aantal sterren op het veld en Uw score ziet U onderaan in beeld.",
    "U kunt het spel tussentijds afbreken met de ESCAPE-toets.",
]


def check_instructions(grid, exact=True):
    """Drawn over the menu: its header stays, rows 7-24 are the instructions."""
    expected = header_expected()
    expected.place(8, 7, "INSTRUKTIES", 15)
    for row, line in enumerate(INSTRUCTIONS, 10):
        expected.place(row, 7, line, 15)
    expected.place(24, 7, "Druk op een toets", 15)
    check_screen(grid, expected, "instructions screen", exact)


# Score table, drawn over the menu (or the score entry) with the header in rows 1-6
def shown_name(raw):
    """What a name from the file shows: code page 437 glyphs, a NUL as an empty
    cell, any glyph for codes the program may render its own way."""
    shown = []
    for byte in raw:
        if byte == 0:
            shown.append(EMPTY)
        elif byte < 0x20 or byte in (0x7F, 0xFF):
            shown.append(ANY)
        else:
            shown.append(bytes([byte]).decode("cp437"))
    return shown


def score_table_expected(places, prompt=True, twinkle=True, new_entry=None):
    """The table screen's cells; with `new_entry` (a place) that row's name field is
    the empty field of the score entry."""
    expected = header_expected(twinkle=twinkle_area if twinkle else None)
    expected.place(11, 31, "HOOGSTE SCORES", 15)
    for place, (name, score) in enumerate(places, 1):
        row = 13 + place
        expected.place(row, 26, f"{place:2}.", 15)
        if place == new_entry:
            expected.place(row, 31, " " * 15, 15)
        else:
            for offset, char in enumerate(shown_name(name)):
                expected.cells[(row, 31 + offset)] = (char, 15, 0, False)
        text = str(score)
        if len(text) <= 7:
            expected.place(row, 48, text.rjust(7), 15)
        else:
            expected.ignore(row, 46, WIDTH)  # a number too wide for its picture
    if prompt:
        expected.place(22, 31, "Druk op een toets", 15)
    return expected


def check_score_table(grid, places, what="score table", exact=True):
    check_screen(grid, score_table_expected(places), what, exact)
    for place, (_, score) in enumerate(places, 1):
        if len(str(score)) > 7 and str(score) not in grid.text(13 + place, 46):
            raise Failure(f"{what}: place {place} should show the score {score} (too wide for "
                          f"its seven columns) from column 48\n{grid.dump()}")


# Disk-error box, drawn over the menu
BOX_MESSAGES = {53: "║   Bestand niet gevonden   ║ ", 70: "║   Disk schrijfbeveiligd   ║ ",
                0: "║         Disk fout         ║ "}


def check_disk_box(grid, code, exact=True):
    expected = header_expected()
    expected.place(11, 32, "HOOGSTE SCORES", 15)
    empty = "║" + " " * 27 + "║ "
    lines = ["╔" + "═" * 27 + "╗ ", empty, BOX_MESSAGES[code], empty,
             "║    (Druk op een toets)    ║ ", empty, "╚" + "═" * 27 + "╝ "]
    for row, line in enumerate(lines, 14):
        expected.place(row, 25, line, 15)
    check_screen(grid, expected, "disk-error box", exact)


# Game screen
STATUS_ROWS = {
    21: "╔" + "═" * 36 + "╦" + "═" * 34 + "╗",
    22: "║         Sterren :         0        ║         Score :         0        ║",
    23: "╚" + "═" * 36 + "╩" + "═" * 34 + "╝",
}
PLAYFIELD_ROWS = {3: "╔" + "═" * 47 + "╗", 4: "║ " + "░" * 45 + " ║",
                  5: "║ ░░ ┌" + "─" * 37 + "┐ ░░ ║", 17: "║ ░░ └" + "─" * 37 + "┘ ░░ ║",
                  18: "║ " + "░" * 45 + " ║", 19: "╚" + "═" * 47 + "╝"}
TITLE_BAR = " TRIOVANG      * * *      * * *      * * *      "


def check_game_screen(grid, box, exact=True, notice=None):
    """The game screen with the lit box at `box` (boxRow, boxColumn): frames and
    texts cell by cell, the playfield's stars in star columns only, lit exactly
    inside the box, and the star count of the status frame equal to the stars
    shown. `notice` (three lines) is the game-over notice over rows 11-13 from
    column 29, with its colours (fg, blink). Returns (stars, score)."""
    expected = Expected(range(1, 26))
    expected.place(1, 3, TITLE_BAR, 0, 7)
    for column in range(3 + len(TITLE_BAR), 76):
        expected.cells[(1, column)] = (ANY, 0, 7, False)
    for row in range(3, 20):
        expected.place(row, 4, "* * *", 10)
        expected.place(row, 70, "* * *", 10)
    for row, line in PLAYFIELD_ROWS.items():
        expected.place(row, 15, line, 11)
    for row in range(6, 17):
        expected.place(row, 15, "║ ░░ │", 11)
        expected.place(row, 58, "│ ░░ ║", 11)
        expected.ignore(row, 21, 57)
    for row, line in STATUS_ROWS.items():
        expected.place(row, 3, line, 12)
    expected.ignore(22, 27, 31)
    expected.ignore(22, 62, 66)
    check_screen(grid, expected, "game screen", exact)
    figures = {}
    for name, first in (("star count", 27), ("score", 62)):
        text = grid.text(22, first, first + 4)
        if not re.fullmatch(r" *-?\d+", text):
            raise Failure(f"game screen: the {name} in row 22, columns {first}-{first + 4} "
                          f"reads {text!r}\n{grid.dump()}")
        for column in range(first, first + 5):
            cell = grid.cell(22, column)
            if cell.bg != 0 or (cell.char != " " and shown_colour(cell) != 12):
                raise Failure(f"game screen: the {name} is not light red on black: {cell}")
        figures[name] = int(text)
    stars = check_playfield(grid, box, notice)
    if notice is None and figures["star count"] != stars:
        raise Failure(f"game screen: the status frame counts {figures['star count']} stars, "
                      f"the playfield shows {stars}\n{grid.dump()}")
    return figures["star count"], figures["score"]


def check_playfield(grid, box, notice):
    box_row, box_column = box
    lit_rows = range(5 + box_row, 8 + box_row)
    lit_columns = range(20 + 2 * box_column, 27 + 2 * box_column)
    stars = 0
    for row in range(6, 17):
        for column in range(21, 58):
            cell = grid.cell(row, column)
            if notice and 11 <= row <= 13 and 29 <= column <= 49:
                fg, blink = notice[1], notice[2]
                want = notice[0][row - 11][column - 29]
                if cell.char != want or cell.bg not in (0, UNKNOWN) or (
                        want != " " and (shown_colour(cell), cell.blink) != (fg, blink)):
                    raise Failure(f"game-over notice: row {row}, column {column} shows {cell}, "
                                  f"expected {want!r} in {fg} on 0, blink {blink}\n{grid.dump()}")
                continue
            lit = row in lit_rows and column in lit_columns
            star_column = column % 2 == 1 and 23 <= column <= 55
            where = f"playfield row {row}, column {column}"
            if cell.char == "*":
                if not star_column:
                    raise Failure(f"{where}: a star outside the star columns\n{grid.dump()}")
                stars += 1
            elif cell.char != " ":
                raise Failure(f"{where}: {cell.char!r}, only stars and blanks belong there\n"
                              f"{grid.dump()}")
            wanted = (0, 7) if lit else (15, 0)
            wrong_bg = cell.bg != wanted[1] and not (cell.bg == UNKNOWN and cell.char == " ")
            if wrong_bg or (cell.char == "*" and shown_colour(cell) != wanted[0]):
                state = "inside" if lit else "outside"
                raise Failure(f"{where} ({state} the lit box at boxRow {box_row}, boxColumn "
                              f"{box_column}) shows {cell}, expected colours {wanted[0]} on "
                              f"{wanted[1]}\n{grid.dump()}")
    return stars
