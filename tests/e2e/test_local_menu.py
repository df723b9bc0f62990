"""A sysop starts the door locally, logs on at the keyboard, sees the title
and the main menu, finds that his arrow keys act as a caller's (Up and Down
at the menu open nothing, Right on the play screen goes to the next word),
and quits."""
import sys
import time

from zwtest import Pty, ZARNWORD, check, door_copy


def clue(p):
    return next((line for line in p.text().split("\n") if "Clue = " in line), "")


def main():
    door = door_copy()
    p = Pty([ZARNWORD, "zarnword.cfg"], door)
    try:
        p.wait_for("Local Logon")
        check("Please enter your name below (or leave blank for Sysop Here):" in p.text(), p.text())
        p.send("jane tester\r")
        p.wait_for("Version 1.40")
        check("Orvo's ZarnWord" in p.row(4), p.row(4))
        p.send(" ")
        p.wait_for("(Q)uit")
        check("Orvo's ZarnWord" in p.row(2), p.text())
        check(p.row(7).startswith("          (P)ick a Zarn-Word Puzzle to work on"), p.row(7))
        check("JANE TESTER" in p.row(25) and "Orvo's ZarnWord - Node 1" in p.row(25), p.row(25))
        p.send("z")  # not a choice: nothing happens
        check("Choice:" in p.row(14), p.row(14))
        # Up and Down were their scan codes, H and P: Help and the chooser.
        p.send("\x1b[A\x1b[B")
        p.pump(1.0)
        check("Choice:" in p.row(14) and not p.showed("Choose a Puzzle"), p.text())
        p.send("p")
        p.wait_for("Choose a Puzzle")
        p.send("1")
        p.wait_for("Clue = ")
        first = clue(p)
        p.send("\x1b[C")
        end = time.time() + 10
        while clue(p) == first and time.time() < end:
            p.pump(0.1)
        check(clue(p) != first, "Right goes to the next word: %r" % first)
        p.send("q")
        p.wait_for("Choose a Puzzle")
        p.send("q")
        p.wait_for("Choice:")
        p.send("q")
        p.wait_for("Hit a key to continue")  # the high scores, shown at every end
        p.send(" ")
        code = p.wait_exit()
        check(code == 0, "exit code %r" % code)
    finally:
        p.kill()


if __name__ == "__main__":
    main()
    sys.exit(0)
