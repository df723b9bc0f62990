"""A sysop starts the door locally, logs on at the keyboard, sees the title
and the main menu, and quits."""
import sys

from zwtest import Pty, ZARNWORD, check, door_copy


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
