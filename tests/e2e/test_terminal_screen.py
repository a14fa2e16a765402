"""How the real program looks in a terminal: code page 437 glyphs and the PC
palette in 16 colours with UTF-8, line drawing and bold bright colours on an
8-colour terminal without UTF-8, the hidden cursor, and the window size rules
(a notice while the window is too small, the 80 x 25 screen centred in a larger
one, the whole screen back from the program's copy after each resize)."""
import sys

from e2e_screens import wait_checked
from e2e_support import Failure, Session, delivered_scores, quit_from_menu, run_checks

TITLE_PROMPT = "Druk op de spatiebalk"
NOTICE = "Maak het venster minstens 80 x 25 groot"
# Palette numbers: the header's light cyan and the menu's white.
LIGHT_CYAN, WHITE = 11, 15


def expect_colour(cells, what, colour, bright_as_bold):
    """All cells in the bright palette colour `colour`, as a 16-colour terminal shows it
    or as an 8-colour one does (the base colour in bold)."""
    wanted = (colour - 8, True) if bright_as_bold else (colour, False)
    for cell in cells:
        got = (cell.fg, cell.bold) if bright_as_bold else (cell.fg, False)
        if got != wanted:
            raise Failure(f"{what}: {cell.char!r} shows in colour {cell.fg} (bold {cell.bold}), "
                          f"expected {wanted[0]}{' bold' if wanted[1] else ''}")


def check_title_line(grid, line_glyph, bright_as_bold):
    """Row 20 of the title screen is 80 double lines in white, when the title screen shows."""
    if TITLE_PROMPT not in grid.text(24):
        return
    row = grid.text(20)
    if row != line_glyph * 80:
        raise Failure(f"title row 20 should be 80 x {line_glyph!r}, is {row!r}")
    expect_colour(grid.rows[19], "title row 20", WHITE, bright_as_bold)


def check_menu_look(session, bright_as_bold):
    grid = session.grid()
    stars = [c for c in grid.rows[0] if c.char == "*"]
    if not stars:
        raise Failure("no stars in the header row 1")
    expect_colour(stars, "header stars (light cyan)", LIGHT_CYAN, bright_as_bold)
    expect_colour(grid.rows[10][32:41], "HOOFDMENU (white)", WHITE, bright_as_bold)
    visible, _, _ = session.cursor()
    if visible:
        raise Failure("the cursor is visible on the menu")


def look_in(term, locale, line_glyph, bright_as_bold):
    def check(program, data_dir):
        with Session(program, delivered_scores(data_dir), term=term, locale=locale) as session:
            session.wait_grid("the title screen or the menu",
                              lambda g: TITLE_PROMPT in g.text(24) or "HOOFDMENU" in g.text(11))
            # The prompt may show before the rest of the screen has reached the pane.
            wait_checked(session, lambda g: check_title_line(g, line_glyph, bright_as_bold),
                         "the title's row 20", timeout=5)
            session.title_to_menu()
            check_menu_look(session, bright_as_bold)
            quit_from_menu(session)
    return check


def menu_at(session, top, left):
    """Whether HOOFDMENU stands where screen row 11, column 33 lands with the screen's
    top-left cell at terminal row top, column left."""
    rows = session.rows()
    row = top + 10 - 1
    return len(rows) > row and rows[row][left + 31:left + 40] == "HOOFDMENU"


def resizing(program, data_dir):
    with Session(program, delivered_scores(data_dir)) as session:
        session.title_to_menu()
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
        quit_from_menu(session)


if __name__ == "__main__":
    sys.exit(run_checks([
        ("UTF-8 and 16 colours: code page 437 glyphs, the PC palette",
         look_in("xterm-256color", "C.UTF-8", "═", bright_as_bold=False)),
        ("no UTF-8 and 8 colours: line drawing, bright colours in bold",
         look_in("xterm", "C", "─", bright_as_bold=True)),
        ("the window size rules", resizing),
    ]))
