"""The caller reads the help file: drawn in colour through the local ANSI
interpreter, paged with the more-prompt, and back to the menu."""
import sys

from zwtest import Pty, ZARNWORD, check, door_copy


def main():
    door = door_copy()
    p = Pty([ZARNWORD, "zarnword.cfg"], door)
    try:
        p.wait_for("Local Logon")
        p.send("\r")  # the sysop's own name
        p.wait_for("Version 1.40")
        p.send(" ")
        p.wait_for("Choice:")
        p.send("h")
        p.wait_for("Continue,Stop,Non-stop ? ")
        text = p.text()
        check("ZARNWORD  -  HOW TO PLAY" in text, text)
        check("THE MAIN MENU" in text, text)
        # the heading is yellow on the sysop's screen, as on the caller's
        row = next(i for i, line in enumerate(p.screen.display) if "THE MAIN MENU" in line)
        cell = p.screen.buffer[row][p.screen.display[row].index("THE")]
        check(cell.fg in ("yellow", "brightyellow", "brown") or cell.bold, repr(cell))
        check("SYSOP HERE" in p.row(25), p.row(25))
        p.send("n")
        p.wait_for("Good luck, and have fun!")
        p.send("x")  # the key after the help
        p.wait_for("Choice:")
        p.send("q")
        p.wait_for("Hit a key to continue")
        p.send("x")
        check(p.wait_exit() == 0, "exit code")
    finally:
        p.kill()


if __name__ == "__main__":
    main()
    sys.exit(0)
