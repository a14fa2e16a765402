"""How the real program looks in a terminal: code page 437 glyphs and the PC
palette in 16 colours with UTF-8, line drawing and bold bright colours on an
8-colour terminal without UTF-8, the hidden cursor, and the window size rules
(a notice while the window is too small, the 80 x 25 screen centred in a larger
one, the whole screen back from the program's copy after each resize)."""
import sys
import time

from tmux_harness import Failure, ProgramInTmux, check_terminal_restored, run

TITLE_PROMPT = "Druk op de spatiebalk"
NOTICE = "Maak het venster minstens 80 x 25 groot"
# Terminal colours as tmux reports them (curses order: 1 red, 4 blue; +8 bright). The PC
# palette's light cyan (11) must show as the terminal's bright cyan, its white (15) as white.
LIGHT_CYAN, WHITE = 14, 15


def expect_colour(cells, what, colour, bright_as_bold):
    """All cells in the bright terminal colour `colour`, as a 16-colour terminal shows it
    or as an 8-colour one does (the base colour in bold)."""
    wanted = (colour - 8, True) if bright_as_bold else (colour, False)
    for cell in cells:
        got = (cell.fg, cell.bold) if bright_as_bold else (cell.fg, False)
        if got != wanted:
            raise Failure(f"{what}: {cell.char!r} shows in colour {cell.fg} (bold {cell.bold}), "
                          f"expected {wanted[0]}{' bold' if wanted[1] else ''}")


def check_title_line(session, line_glyph, bright_as_bold):
    """Row 20 of the title screen is 80 double lines in white, when the title screen shows."""
    if TITLE_PROMPT not in session.row(24):
        return
    cells = session.cells(20)
    row = "".join(cell.char for cell in cells)
    if row != line_glyph * 80:
        raise Failure(f"title row 20 should be 80 x {line_glyph!r}, is {row!r}")
    expect_colour(cells, "title row 20", WHITE, bright_as_bold)


def check_menu_look(session, bright_as_bold):
    stars = [c for c in session.cells(1) if c.char == "*"]
    if not stars:
        raise Failure("no stars in the header row 1")
    expect_colour(stars, "header stars (light cyan)", LIGHT_CYAN, bright_as_bold)
    expect_colour(session.cells(11)[32:41], "HOOFDMENU (white)", WHITE, bright_as_bold)
    visible, _, _ = session.cursor()
    if visible:
        raise Failure("the cursor is visible on the menu")


def wait_for_title_or_menu(session):
    session.wait_for("the title screen or the menu",
                     lambda: TITLE_PROMPT in session.row(24) or "HOOFDMENU" in session.row(11))
    time.sleep(0.3)


def look_in(program, data_dir, term, locale, line_glyph, bright_as_bold):
    session = ProgramInTmux(program, data_dir, term=term, locale=locale)
    try:
        wait_for_title_or_menu(session)
        check_title_line(session, line_glyph, bright_as_bold)
        session.wait_for_menu()
        check_menu_look(session, bright_as_bold)
        session.send("9")
        status, settings = session.wait_for_exit()
        if status != 0:
            raise Failure(f"choice 9 ended the program with status {status}")
        check_terminal_restored(settings)
    finally:
        session.close()


def menu_at(session, top, left):
    """Whether HOOFDMENU stands where screen row 11, column 33 lands with the screen's
    top-left cell at terminal row top, column left."""
    rows = session.rows()
    row = top + 10 - 1
    return len(rows) > row and rows[row][left + 31:left + 40] == "HOOFDMENU"


def resizing(program, data_dir):
    session = ProgramInTmux(program, data_dir)
    try:
        session.wait_for_menu()
        session.resize(60, 20)
        session.wait_for("the notice that the window is too small",
                         lambda: any(NOTICE in row for row in session.rows()))
        if any("HOOFDMENU" in row for row in session.rows()):
            raise Failure("the menu is drawn into a window that is too small")
        session.resize(100, 31)
        session.wait_for("the menu centred in a 100 x 31 window (from row 4, column 11)",
                         lambda: menu_at(session, 4, 11))
        session.resize(80, 25)
        session.wait_for("the menu back at row 11, column 33", lambda: menu_at(session, 1, 1))
        header = session.row(1)
        if "*" not in header:
            raise Failure(f"the header did not come back after the resize: {header!r}")
        session.send("9")
        status, settings = session.wait_for_exit()
        if status != 0:
            raise Failure(f"choice 9 ended the program with status {status}")
        check_terminal_restored(settings)
    finally:
        session.close()


def test(program, data_dir):
    look_in(program, data_dir, "xterm-256color", "C.UTF-8", "═", bright_as_bold=False)
    look_in(program, data_dir, "xterm", "C", "─", bright_as_bold=True)
    resizing(program, data_dir)


if __name__ == "__main__":
    sys.exit(run(test))
