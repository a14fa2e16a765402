"""The start of the program: an Esc typed during the start-up pause, at its
start (the moment the program has turned the terminal's modes raw), 0.2 s in and
just before the title screen appears, has no effect (the
title screen stays and Space still leads to the menu); and starts of the
program on a login without a runtime directory leave in the temporary folder
no more than the sound library's own runtime directory, and not a new one each
time."""
import os
import shutil
import sys
import tempfile
import time

from e2e_screens import check_menu, check_title, wait_checked
from e2e_support import Failure, Session, delivered_scores, quit_from_menu, run_checks

# Longer than the key decoder holds a lone Esc before it counts as the Esc key.
AFTER_TITLE = 0.6
# "Just before": the title must follow the Esc within this time, and no sooner than the
# second: the pane shows the title a poll and tmux's own reading after the program wrote
# it, so an Esc seen to come closer may have reached the program after the title.
JUST_BEFORE = 0.3
SURELY_BEFORE = 0.1
TRIES = 20


def title_shown(grid):
    return grid.text(24, 30, 50) == "Druk op de spatiebalk"


def esc_during_pause(session, delay, started):
    """Types Esc `delay` seconds after `started`, the moment the program took the
    terminal; returns how long before the title it came, or None when the title was
    already there."""
    time.sleep(max(0.0, started + delay - time.monotonic()))
    if title_shown(session.grid()):
        return None
    session.send("Escape")
    sent = time.monotonic()
    session.wait_title()
    return time.monotonic() - sent


def title_stays(session, what):
    time.sleep(AFTER_TITLE)
    if session.ended():
        raise Failure(f"{what}: the program ended; an Esc typed before the title must be dropped")
    wait_checked(session, check_title, f"the title screen {AFTER_TITLE} s after it appeared")
    session.title_to_menu()
    wait_checked(session, check_menu, "the main menu after Space")
    quit_from_menu(session, f"choice 9 ({what})")


def esc_at(delay):
    def check(program, data_dir):
        with Session(program, delivered_scores(data_dir)) as session:
            before = esc_during_pause(session, delay, session.wait_terminal_taken())
            if before is None:
                raise Failure(f"the title screen was up within {delay} s of the start")
            print(f"  ok: Esc at {delay} s came {before:.2f} s before the title")
            title_stays(session, f"Esc at {delay} s")
    return check


# A title found up already when the Esc was due came a little before it was seen.
ALREADY_UP = 0.05


def next_aim(titles):
    """Where the next try aims: before the title times seen so far, so that the window
    of an Esc that counts covers as many of them as it can (on a busy machine the pause
    lasts one of a few lengths, far apart)."""
    window = JUST_BEFORE - SURELY_BEFORE
    covered = max(([t for t in titles if first <= t <= first + window] for first in titles),
                  key=len)
    middle = (min(covered) + max(covered)) / 2
    return max(0.0, middle - (JUST_BEFORE + SURELY_BEFORE) / 2)


def esc_just_before_title(program, data_dir):
    """The start-up pause lasts differently from run to run, more so on a busy machine:
    each try aims by the title times seen so far."""
    aim, titles = 0.4, []
    for _ in range(TRIES):
        with Session(program, delivered_scores(data_dir)) as session:
            started = session.wait_terminal_taken()
            before = esc_during_pause(session, aim, started)
            title_at = time.monotonic() - started
            print(f"  try: Esc aimed at {aim:.2f} s, title at {title_at:.2f} s, before {before}")
            if before is not None and SURELY_BEFORE <= before <= JUST_BEFORE:
                print(f"  ok: Esc came {before:.2f} s before the title ({title_at:.2f} s in)")
                title_stays(session, "Esc just before the title")
                return
            titles.append(title_at if before is not None else title_at - ALREADY_UP)
            aim = next_aim(titles)
            session.close()
    raise Failure(f"no Esc of {TRIES} tries came {SURELY_BEFORE} to {JUST_BEFORE} s before "
                  f"the title")


def leaves_one_runtime_directory_at_most(program, data_dir):
    """No sound server and no runtime directory in the login: the sound library keeps
    its runtime directory in the temporary folder, linked from its folder in the home,
    as it does for every program; a second start finds it there and adds nothing. The
    temporary directory is a private one, so that other programs' files do not count;
    the home's sound settings start no server of their own."""
    scratch = tempfile.mkdtemp(prefix="triovang-e2e-")
    temporary, home = os.path.join(scratch, "tmp"), os.path.join(scratch, "home")
    os.makedirs(temporary)
    os.makedirs(os.path.join(home, ".config", "pulse"))
    with open(os.path.join(home, ".config", "pulse", "client.conf"), "w") as conf:
        conf.write("autospawn = no\n")
    try:
        environment = {"TMPDIR": temporary, "HOME": home, "XDG_RUNTIME_DIR": None,
                       "XDG_CONFIG_HOME": None, "PULSE_SERVER": None,
                       "PULSE_RUNTIME_PATH": None, "PULSE_CLIENTCONFIG": None}
        listings = []
        for start in ("first", "second"):
            with Session(program, delivered_scores(data_dir), environment=environment) as session:
                session.title_to_menu()
                quit_from_menu(session, f"choice 9 ({start} start)")
            listings.append(sorted(os.listdir(temporary)))
        if len(listings[0]) > 1:
            raise Failure(f"the first start left {listings[0]} in its temporary directory")
        if listings[1] != listings[0]:
            raise Failure(f"the second start changed the temporary directory from "
                          f"{listings[0]} to {listings[1]}")
        print(f"  ok: the temporary directory holds {listings[0] or 'nothing'} after both starts")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(run_checks([
        ("Esc at the start of the start-up pause", esc_at(0.0)),
        ("Esc 0.2 s into the start-up pause", esc_at(0.2)),
        ("Esc just before the title screen", esc_just_before_title),
        ("two starts leave at most the sound library's one runtime directory",
         leaves_one_runtime_directory_at_most),
    ]))
