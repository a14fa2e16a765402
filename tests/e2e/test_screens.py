"""The program's screens in a 80 x 25 xterm-256color terminal, checked cell by
cell (character, colour, blink): the animated title screen, the main menu, the
instructions, the score table read from a score file of our own, the box for a
missing score file, and the game screen at its start, with moves of the lit
box, refusals at all four edges and Esc back to the menu; Esc in a game and "1" in
the menu 100 ms later, both acted on."""
import os
import sys
import time

from e2e_screens import (check_disk_box, check_game_screen, check_instructions, check_credit_moves,
                         check_menu, check_score_table, check_title, wait_checked)
from e2e_support import Failure, Session, places_of, run_checks, score_file, shown_colour

# Names and scores that exercise the table: a glyph beyond ASCII, a name of 15
# characters, a blank name, a negative score and one of seven digits.
FIXTURE = score_file([("Zo\u00eb", 1234567), ("Vijftien tekens", 800), ("", 20),
                      ("Nul", 0), ("Min twee", -2), ("A", -999999)])


def title_screen(program, data_dir):
    with Session(program, FIXTURE) as session:
        session.wait_title()
        shape = banner_blocks(wait_checked(session, check_title, "the title screen"))
        session.expect_cursor_hidden("the title screen")
        print("  ok: header, banner, double lines, credit line and prompts in place and colour")
        check_credit_moves(session)
        session.wait_grid("a block of the banner sparkling in another colour than white",
                          lambda g: any(g.cell(row, column).char == "█"
                                        and shown_colour(g.cell(row, column)) != 15
                                        for row in range(11, 18) for column in range(11, 69)),
                          timeout=10)
        sparkled = wait_checked(session, check_title, "the title screen after sparkling")
        if banner_blocks(sparkled) != shape:
            raise Failure(f"the sparkle changed the banner's shape\n{sparkled.dump()}")
        print("  ok: the banner sparkles, its shape and the other rows unchanged")
        session.send("x")
        time.sleep(0.5)
        wait_checked(session, check_title, "the title screen after a refused key")
        print("  ok: a letter key leaves the title screen as it is")


def banner_blocks(grid):
    return {(row, column) for row in range(11, 18) for column in range(1, 81)
            if grid.cell(row, column).char == "█"}


def menu_and_instructions(program, data_dir):
    with Session(program, FIXTURE) as session:
        session.title_to_menu()
        wait_checked(session, check_menu, "the main menu")
        session.expect_cursor_hidden("the main menu")
        print("  ok: the menu's texts in place, stars twinkle only on blanks of rows 7-23")
        for refused in ("x", "4", "Enter", "Escape", "Up"):
            session.send(refused)
        time.sleep(0.8)
        wait_checked(session, check_menu, "the main menu after refused keys")
        print("  ok: x, 4, Enter, Esc and Up leave the menu")
        session.send("2")
        wait_checked(session, check_instructions, "the instructions screen")
        session.expect_cursor_hidden("the instructions screen")
        print("  ok: the instructions, all thirteen lines")
        session.send("Escape")
        wait_checked(session, check_menu, "the menu after a key on the instructions")
        print("  ok: a key returns to the menu")


def score_table(program, data_dir):
    with Session(program, FIXTURE) as session:
        session.title_to_menu()
        session.send("3")
        wait_checked(session, lambda g: check_score_table(g, places_of(FIXTURE)),
                     "the score table from the fixture file")
        session.expect_cursor_hidden("the score table")
        print("  ok: six places with numbers, names and scores, and the prompt")
        session.close_screen()
        wait_checked(session, check_menu, "the menu after the score table")
        if session.read_scores() != FIXTURE:
            raise Failure("showing the score table changed the score file")
        print("  ok: a key returns to the menu; the file is unchanged")


def missing_score_file(program, data_dir):
    with Session(program, None) as session:
        session.title_to_menu()
        session.send("3")
        wait_checked(session, lambda g: check_disk_box(g, 53), "the box for a missing file")
        session.expect_cursor_hidden("the disk-error box")
        print("  ok: the box with \"Bestand niet gevonden\"")
        session.close_screen()
        wait_checked(session, check_menu, "the menu after the box")
        if os.path.exists(session.score_path):
            raise Failure("the program created a score file after reporting it missing")
        print("  ok: a key returns to the menu; no score file was created")


def game_start_and_moves(program, data_dir):
    with Session(program, FIXTURE) as session:
        session.title_to_menu()
        session.send("1")
        wait_checked(session, lambda g: check_game_screen(g, (1, 1)), "the game screen")
        session.expect_cursor_hidden("the game screen")
        print("  ok: title bar, side stars, frames, status frame, lit box at rows 6-8, "
              "columns 22-28")
        box = [1, 1]
        # (key, change of boxRow, change of boxColumn); no change: refused at an edge
        moves = ([("Right", 0, 1), ("Down", 1, 0), ("Left", 0, -1), ("Left", 0, 0),
                  ("Up", -1, 0), ("Up", 0, 0)] + [("Right", 0, 1)] * 14 + [("Right", 0, 0)]
                 + [("Down", 1, 0)] * 8 + [("Down", 0, 0)])
        for key, down, right in moves:
            session.send(key)
            box[0] += down
            box[1] += right
            if not (down or right):
                time.sleep(0.3)  # a refused key: give the box time to move if it wrongly does
            wait_checked(session, lambda g: check_game_screen(g, tuple(box)),
                         f"the box at boxRow {box[0]}, boxColumn {box[1]} after {key}")
        print("  ok: moves in all four directions; Left, Up, Right and Down refused at the "
              "edges, the box stays")
        session.send("Escape")
        wait_checked(session, check_menu, "the menu after Esc in a game")
        if any("Spel over" in line for line in session.grid().lines()):
            raise Failure("Esc in a game showed the game-over notice")
        print("  ok: Esc returns to the menu at once")


def esc_then_one(program, data_dir):
    """Esc is told from the start of a sequence within a few hundredths of a second:
    a "1" typed 100 ms after it is a key of its own, which the menu takes."""
    with Session(program, FIXTURE) as session:
        session.title_to_menu()
        session.send("1")
        wait_checked(session, lambda g: check_game_screen(g, (1, 1)), "the game screen")
        session.send("Right")
        time.sleep(2)
        stars, _ = check_game_screen(
            wait_checked(session, lambda g: check_game_screen(g, (1, 2)), "the box moved right"),
            (1, 2))
        session.send("Escape")
        time.sleep(0.1)
        session.send("1")
        grid = wait_checked(session, lambda g: check_game_screen(g, (1, 1)),
                            "a new game with the box back in the corner after Esc and then 1",
                            timeout=5)
        again, _ = check_game_screen(grid, (1, 1))
        if again >= stars:
            raise Failure(f"the game after Esc and 1 shows {again} stars, the first one had "
                          f"{stars}: no new game started")
        print(f"  ok: Esc ended the game ({stars} stars) and 1 typed 100 ms later started a "
              f"new one ({again} stars)")
        session.send("Escape")
        wait_checked(session, check_menu, "the menu after Esc")


if __name__ == "__main__":
    sys.exit(run_checks([
        ("title screen and its animation", title_screen),
        ("main menu and instructions", menu_and_instructions),
        ("score table from a score file", score_table),
        ("missing score file", missing_score_file),
        ("game screen, moves and refusals at the edges, Esc", game_start_and_moves),
        ("Esc in a game and 1 in the menu 100 ms later", esc_then_one),
    ]))
