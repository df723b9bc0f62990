"""A caller on a telnet socket uploads crossword files saved by other
programs with ZMODEM (lrzsz on both sides): a .puz is stored as the door's own
puzzle, unsolved, with the caller as its author, and the chooser lists it so;
an Across Lite text with a rebus square is refused with its reason on one
line before the apology, and nothing is stored. A caller who hangs up the
moment his program has sent the file leaves his puzzle all the same."""
import os
import re
import subprocess
import sys

from test_transfer import enter_menu, transfer
from zwtest import (ZARNASST, check, door_copy, door_sys, parse_puzzle, puzzle_text, quit_call, scratch,
                    set_config, socket_caller)

MINE = puzzle_text("Caller's Crossword", [("1,1", "CAT", "Pet that purrs", False)],
                   [("1,1", "COW", "It gives milk", False), ("3,1", "TOE", "One of ten on your feet", False)],
                   author="Made at home")

REBUS = (b"<ACROSS PUZZLE V2>\r\n<TITLE>\r\n  Stars\r\n<AUTHOR>\r\n  Me\r\n<COPYRIGHT>\r\n\r\n<SIZE>\r\n  3x3\r\n"
         b"<GRID>\r\n  1AT\r\n  O.O\r\n  W.E\r\n<REBUS>\r\n  1:CAR:C\r\n<ACROSS>\r\n  Pet\r\n"
         b"<DOWN>\r\n  Milk giver\r\n  Foot digit\r\n")


def saved_as_puz(folder):
    """The caller's crossword as his crossword program would save it: a .puz."""
    with open(os.path.join(folder, "mine.txt"), "wb") as f:
        f.write(MINE)
    subprocess.run([ZARNASST, "export", "mine.txt", "--to", "mine.puz"], cwd=folder, check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    os.remove(os.path.join(folder, "mine.txt"))


def upload(c, p, folder, name):
    transfer(c, p, b"u", b"a", b"Ready to Receive...", ["/usr/bin/sz", "-q", name], folder)
    c.wait_for("<< Hit a key to continue >>")


def main():
    door = door_copy({"DOOR.SYS": door_sys(name="jane caller")})
    set_config(door, {"BBSTYPE": "DOORSYS"})
    before = set(os.listdir(door))
    p, c = socket_caller(door)
    try:
        enter_menu(c)
        folder = scratch()
        saved_as_puz(folder)
        upload(c, p, folder, "mine.puz")
        check("Your puzzle has been received and validated." in c.text(), c.text())
        c.send(b" ")
        c.wait_for("Choice:")
        added = [n for n in set(os.listdir(door)) - before if n.startswith("ZwPuzzle.")]
        check(len(added) == 1, added)
        with open(os.path.join(door, added[0]), "rb") as f:
            title, author, words = parse_puzzle(f.read())
        check((title, author) == ("Caller's Crossword", "JANE CALLER"), (title, author))
        check(sorted(words) == [("CAT", "Pet that purrs", False), ("COW", "It gives milk", False),
                                ("TOE", "One of ten on your feet", False)], words)

        c.send(b"p")
        c.wait_for("(Q)uit:")
        check(any("Caller's Crossword (JANE CALLER)" in c.row(r) for r in range(6, 15)), c.text())
        c.send(b"q")
        c.wait_for("Choice:")

        folder = scratch({"stars.txt": REBUS})
        listed = set(os.listdir(door))
        upload(c, p, folder, "stars.txt")
        # After the screen is cleared: the reason on one line, then the apology.
        shown = re.sub(rb"\x1b\[[0-9;]*[A-Za-z]", b"", c.raw.rsplit(b"\x1b[2J", 1)[1])
        check(shown.startswith(b"Rebus squares cannot be played here: 1,1 \r\n"
                               b"I'm sorry, but the puzzle you have uploaded is not a valid puzzle.\r\n"), shown)
        check(set(os.listdir(door)) == listed, sorted(set(os.listdir(door)) - listed))
        c.send(b" ")
        c.wait_for("Choice:")
        quit_call(c, p)
    finally:
        p.kill()


def hung_up_once_sent():
    door = door_copy({"DOOR.SYS": door_sys(name="jane caller")})
    set_config(door, {"BBSTYPE": "DOORSYS"})
    before = set(os.listdir(door))
    p, c = socket_caller(door)
    try:
        enter_menu(c)
        folder = scratch()
        saved_as_puz(folder)
        transfer(c, p, b"u", b"a", b"Ready to Receive...", ["/usr/bin/sz", "-q", "mine.puz"], folder)
        c.hang_up()
        check(p.wait_exit() == 0, "exit code")
        added = [n for n in set(os.listdir(door)) - before if n.startswith("ZwPuzzle.")]
        check(len(added) == 1, sorted(set(os.listdir(door)) - before))
        with open(os.path.join(door, added[0]), "rb") as f:
            title, author, _ = parse_puzzle(f.read())
        check((title, author) == ("Caller's Crossword", "JANE CALLER"), (title, author))
    finally:
        p.kill()


if __name__ == "__main__":
    main()
    hung_up_once_sent()
    sys.exit(0)
