"""The title, the main menu, the chooser, the play screen after a right
answer and the high scores, each compared whole, characters and colours,
with its golden file in golden/: the caller's terminal on a telnet socket
(DOOR.SYS with /H, and DOOR32.SYS) and the sysop's screen in a
pseudo-terminal, also for a call at the sysop's keyboard. Every way in
must draw the same screens. The example configuration numbers the clues
(NUMBERS YES: play.txt); the DOOR32.SYS call runs without the key, whose
play screen and the high scores after it (play-plain.txt,
highscores-plain.txt) are the ones callers have always seen.
ZW_GOLDEN_UPDATE=1 stores them anew."""
import os
import shutil
import sys
import time

from zwtest import (STATUS_CLOCK, Pty, ZARNWORD, check, door_copy, door_sys, expect_golden, player_record,
                    set_config, socket_caller)

# Other callers, so that both tables have names, ratios and points; the
# caller playing here is new and gets the day's guesses.
RECORDS = b"".join([
    player_record("MARY ANN SMITH", 2024, 3, 14, 3, 12, 3, 85),
    player_record("TOLV MERKA", 2023, 12, 31, 0, 7, 7, 40),
    player_record("A CALLER WITH A VERY LONG NAME", 2024, 1, 2, 5, 1, 0, 3),
    player_record("NEVER ANSWERED", 2024, 5, 6, 20, 0, 0, 0),
])


def wait_for(keys, views, needle, timeout=20):
    """Waits for the text on the screen keys are typed at, reading every
    screen meanwhile so that the door never waits to write one."""
    end = time.time() + timeout
    while needle not in keys.text():
        check(time.time() < end, "timed out waiting for %r; screen:\n%s" % (needle, keys.text()))
        for _, other, _ in views:
            other.pump(0.02)


def tour(keys, views, door, chooser="chooser", after=""):
    """One call through the five screens; keys is the end the caller types at."""
    expect_golden("title", views)
    keys.send(" ")
    expect_golden("menu", views)
    keys.send("p")
    expect_golden(chooser, views)
    keys.send("2")  # Breakfast Table, its first across word highlighted
    wait_for(keys, views, "Clue = Sizzles")
    keys.send("e")
    wait_for(keys, views, "Your answer:")
    keys.send("bacon\r")
    wait_for(keys, views, "Correct!")
    expect_golden("play" + after, views)  # once "Correct!" has gone again
    keys.send("q")
    wait_for(keys, views, "Choose a Puzzle")
    keys.send("q")
    wait_for(keys, views, "Choice:")
    keys.send("q")
    expect_golden("highscores" + after, views)
    keys.send(" ")
    sysop = next(end for folder, end, _ in views if folder == "local")
    code = sysop.wait_exit()
    check(code == 0, "exit code %r" % code)
    shutil.rmtree(os.path.dirname(door))


def without_key(door, key):
    """The door's configuration without any line that sets key."""
    path = os.path.join(door, "zarnword.cfg")
    with open(path) as f:
        lines = [line for line in f.read().splitlines() if not line.upper().startswith(key)]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def socket_call(door32):
    door = door_copy({"Zarnword.Usr": RECORDS} if door32 else
                     {"Zarnword.Usr": RECORDS, "DOOR.SYS": door_sys(name="jane caller")})
    set_config(door, {"BBSTYPE": "DOOR32" if door32 else "DOORSYS"})
    # Without NUMBERS the play screen is the one callers have always seen.
    if door32:
        without_key(door, "NUMBERS")
    p, c = socket_caller(door, door32=door32)
    try:
        tour(c, [("caller", c, ()), ("local", p, (STATUS_CLOCK,))], door, after="-plain" if door32 else "")
    finally:
        p.kill()


def local_call():
    door = door_copy({"Zarnword.Usr": RECORDS})
    p = Pty([ZARNWORD, "zarnword.cfg"], door)
    try:
        p.wait_for("Local Logon")
        p.send("jane caller\r")
        # A local logon is at the sysop's security level: the chooser shows
        # the file names and offers to delete.
        tour(p, [("local", p, (STATUS_CLOCK,))], door, chooser="chooser-sysop")
    finally:
        p.kill()


def main():
    socket_call(door32=False)
    socket_call(door32=True)
    local_call()


if __name__ == "__main__":
    main()
    sys.exit(0)
