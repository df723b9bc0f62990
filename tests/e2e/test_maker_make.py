"""A sysop makes a small puzzle in zarnasst key by key: a new puzzle, letters,
blocks and arrows in the grid editor, a clue for every word, a save; the file
is checked byte for byte."""
import os
import sys

from zwtest import Pty, ZARNASST, check, scratch

UP, DOWN, RIGHT, LEFT = "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D"
RULE = "-" * 52

EXPECTED = (
    "Pets\r\n3\r\n2\r\nJo Maker\r\n" + RULE + " ACROSS\r\n"
    "1,1 CAT\r\nFeline\r\n \r\n"
    "2,2 XO\r\nHugs and kisses\r\n \r\n" + RULE + " DOWN\r\n"
    "1,1 C\r\nThird letter\r\n \r\n"
    "2,1 AX\r\nChopper\r\n \r\n"
    "3,1 TO\r\nToward\r\n \r\n" + RULE + " END\r\n"
).encode("cp437")


def key(p, data):
    # an arrow must not be read as Esc and two letters
    p.send(data, 0.08)


def main():
    work = scratch()
    p = Pty([ZARNASST], work)
    try:
        p.wait_for("(Q)uit")
        check(p.row(1).startswith(" " * 29 + "Zarnword Assistant"), p.row(1))
        p.send("n")
        p.wait_for("Enter the name of this Puzzle: ")
        p.send("Pets\r")
        p.send("25\r")
        p.wait_for("Number of columns must be between 1 and 20")
        p.send("3\r2\rJo Maker\r")
        p.wait_for("(G)rid Edit")
        check(p.row(2).startswith("  Pets"), p.row(2))
        check(p.row(3).startswith("┌──┬──┬──┐"), p.row(3))
        check(p.row(4).startswith("│_ │_ │_ │"), p.row(4))
        check(p.row(6).startswith("└──┴──┴──┘"), p.row(6))

        # C A T / block X O, with the arrows and the wrap after the last cell
        p.send("g")
        p.wait_for("Hit the ESC key to leave grid edit mode")
        p.send("cat")
        p.send(" ")              # a block at 1,2
        key(p, RIGHT)            # to 3,2
        p.send("o")              # the last cell: back to 1,1
        key(p, DOWN)             # 1,2
        key(p, RIGHT)            # 2,2
        p.send("x")
        key(p, "\x1b")
        p.wait_for("(Q)uit")
        check(p.row(4).startswith("│C │A │T │"), p.row(4))
        check(p.row(5).startswith("│██│X │O │"), p.row(5))
        check("Hit the ESC" not in p.text(), p.text())

        p.send("c")
        p.wait_for('Hit "ESC" to exit')
        check(p.row(25).startswith("Clue = "), p.row(25))
        cell = p.screen.buffer[3][1]  # C of CAT highlighted yellow on red
        check(cell.data == "C" and cell.bg == "red", repr(cell))
        p.send("\rFeline\r")
        key(p, RIGHT)
        p.send("\rHugs and kisses\r")
        key(p, DOWN)
        p.send("\rThird letter\r")
        key(p, DOWN)
        p.send("\rChopper\r")
        key(p, DOWN)
        p.send("\rToward\r")
        p.pump(0.1)
        check(p.row(25).startswith("Clue = Toward"), p.row(25))
        key(p, LEFT)             # from TO's start back to the across word through it
        check(p.row(25).startswith("Clue = Feline"), p.row(25))
        p.send("q")
        p.wait_for("(S)ave")

        p.send("s")
        p.wait_for("Filename to save as []: ")
        p.send("PETS.PUZ\r")
        p.wait_for("Done!")
        check("Clue missing" not in p.text(), p.text())
        for line in ("Writing puzzle....", "----- ACROSS -----", "------ DOWN ------", "------ END ------"):
            check(line in p.text(), p.text())
        p.send(" ")
        p.wait_for("(Q)uit")
        with open(os.path.join(work, "PETS.PUZ"), "rb") as f:
            saved = f.read()
        check(saved == EXPECTED, "saved file:\n%r\nexpected:\n%r" % (saved, EXPECTED))

        # saving again offers the name and asks before replacing
        p.send("s")
        p.wait_for("Filename to save as [PETS.PUZ]: ")
        p.send("\r")
        p.wait_for("File already exists! Overwrite? (y/N): ")
        p.send("\r")
        p.wait_for("(Q)uit")

        p.send("q")
        p.wait_for("Are you sure you want to abandon any changes & exit? (y/N): ")
        p.send("n")
        p.wait_for("(Q)uit")
        check("Are you sure" not in p.text(), p.text())
        p.send("q")
        p.wait_for("Are you sure")
        p.send("y")
        code = p.wait_exit()
        check(code == 0, "exit code %r" % code)
    finally:
        p.kill()


if __name__ == "__main__":
    main()
    sys.exit(0)
