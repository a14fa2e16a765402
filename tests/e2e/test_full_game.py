"""One complete game, left alone until 170 stars stand on the board: the game
screen stays whole while it fills, "Spel over" shows with the status frame at
170 and is not cut short by a key, the blinking "  Druk op een toets  " follows,
a key leads to the score entry with an empty name field in the new entry's row
(which survives the window made too small and back), the typed name is saved,
the score table shows it, the score file holds the new table byte for byte, and
the menu and choice 9 follow."""
import sys
import time

from e2e_screens import (check_game_screen, check_menu, check_score_table, check_screen,
                         score_table_expected, wait_checked)
from e2e_support import (Failure, Session, enter_score, places_of, quit_from_menu, run_checks,
                         score_file)

# Place 6 holds a negative score, so that any game qualifies, even one without a capture.
TABLE = [("Eerste", 5000), ("Tweede", 400), ("Derde", 300), ("Vierde", 200), ("Vijfde", 100),
         ("Laatste", -5)]
FIXTURE = score_file(TABLE)
# Typed in a UTF-8 terminal; the file holds it in code page 437 (ë is byte 89 hex).
NAME = "Zoë Tester"
MARKER = b"-" * 15
NOTICE = "Maak het venster minstens 80 x 25 groot"
GAME_OVER = ([" " * 21, "      Spel over      ", " " * 21], 15, False)
PRESS_A_KEY = ([" " * 21, "  Druk op een toets  ", " " * 21], 15, True)


def notice_shows(notice):
    return lambda grid: grid.text(12, 29, 49) == notice[0][1]


def play_until_full(session):
    """Leaves the game alone until "Spel over", looking at the whole screen now
    and then; returns the score in the status frame at the end and when the
    notice was first seen."""
    deadline = time.monotonic() + 300
    last_look = 0
    while not notice_shows(GAME_OVER)(session.grid()):
        if time.monotonic() > deadline:
            raise Failure(f"no \"Spel over\" within 300 s\n{session.grid().dump()}")
        if session.ended():
            raise Failure("the program ended during the game")
        if time.monotonic() - last_look > 10:
            seen = {}

            def look(grid):
                if not notice_shows(GAME_OVER)(grid):
                    seen["figures"] = check_game_screen(grid, (1, 1))
            wait_checked(session, look, "the game screen while it fills")
            if "figures" in seen:
                print("  ok: the game screen whole at {} stars, score {}".format(*seen["figures"]),
                      flush=True)
            last_look = time.monotonic()
        time.sleep(0.05)
    seen = time.monotonic()
    grid = wait_checked(session, lambda g: check_game_screen(g, (1, 1), notice=GAME_OVER),
                        "the game screen with \"Spel over\"")
    stars, score = check_game_screen(grid, (1, 1), notice=GAME_OVER)
    if stars != 170:
        raise Failure(f"the game ended with {stars} stars in the status frame, not 170\n"
                      f"{grid.dump()}")
    if score < 0 or score % 2:
        raise Failure(f"the game ended with the score {score}: captures score 2 each")
    print(f"  ok: \"Spel over\" in white on black over the playfield, 170 stars, score {score}")
    return score, seen


def full_game(program, data_dir):
    with Session(program, FIXTURE) as session:
        session.title_to_menu()
        session.send("1")
        wait_checked(session, lambda g: check_game_screen(g, (1, 1)), "the game screen")
        score, seen = play_until_full(session)

        # A key well inside the notice's 3 s must neither end it nor the prompt after it.
        if time.monotonic() - seen < 1.5:
            session.send("x")
            time.sleep(0.5)
            if not notice_shows(GAME_OVER)(session.grid()):
                raise Failure("a key pressed during the 3 s of \"Spel over\" cut the notice "
                              f"short\n{session.grid().dump()}")
            print("  ok: a key pressed during \"Spel over\" does not end it")
        session.wait_grid("the blinking prompt", notice_shows(PRESS_A_KEY), timeout=15)
        wait_checked(session, lambda g: check_game_screen(g, (1, 1), notice=PRESS_A_KEY),
                     "the blinking \"  Druk op een toets  \"")
        time.sleep(1.0)
        if not notice_shows(PRESS_A_KEY)(session.grid()):
            raise Failure("the blinking prompt ended without a key pressed after it appeared")
        print("  ok: then \"  Druk op een toets  \" blinks in white, and waits for a new key")

        table = enter_score(places_of(FIXTURE), score, MARKER)
        place = [name for name, _ in table].index(MARKER) + 1
        session.send("Enter")
        entry = score_table_expected(table, prompt=False, twinkle=False, new_entry=place)
        wait_checked(session, lambda g: check_screen(g, entry, "the score entry"),
                     "the score entry screen", timeout=10)
        visible, row, column = session.cursor()
        if (visible, row, column) != (True, 13 + place, 31):
            raise Failure(f"during the score entry the cursor should be visible at row "
                          f"{13 + place}, column 31; it is {'visible' if visible else 'hidden'} "
                          f"at row {row}, column {column}")
        print(f"  ok: the score entry: the table with an empty field at place {place} "
              f"(row {13 + place}, column 31), the cursor in it")

        session.resize(60, 20)
        session.wait_grid("the notice in the 60 x 20 window",
                          lambda g: any(NOTICE in line for line in g.lines()))
        session.resize(80, 25)
        wait_checked(session, lambda g: check_screen(g, entry, "the score entry after a resize"),
                     "the score entry back at 80 x 25")
        if session.cursor() != (True, 13 + place, 31):
            raise Failure(f"after the window was too small and back, the name field's cursor "
                          f"should be visible at row {13 + place}, column 31; it is "
                          f"{session.cursor()} (visible, row, column)")
        print("  ok: the window too small and back: the score entry as before, the cursor in "
              "the field")

        session.send("-l", NAME)
        typed = score_table_expected(
            [(NAME.encode("cp437") if n == MARKER else n, s) for n, s in table],
            prompt=False, twinkle=False)
        wait_checked(session, lambda g: check_screen(g, typed, "the typed name"),
                     "the typed name in its row", timeout=10)
        session.send("Enter")
        final = [(NAME.encode("cp437").ljust(15) if n == MARKER else n, s) for n, s in table]
        wait_checked(session, lambda g: check_score_table(g, final), "the final score table")
        session.expect_cursor_hidden("the score table after the name entry")
        print("  ok: Enter saves the name; the score table shows it with the prompt")
        saved = session.read_scores()
        if saved != score_file(final):
            raise Failure(f"the score file should hold the new table:\n  {score_file(final)!r}"
                          f"\nit holds:\n  {saved!r}")
        print("  ok: the score file holds the six places of the new table, 114 bytes")

        session.close_screen()
        wait_checked(session, check_menu, "the menu after the score table")
        quit_from_menu(session, "choice 9 after the game")


if __name__ == "__main__":
    sys.exit(run_checks([("a complete game with score entry", full_game)]))
