"""The two programs meet in the puzzle file: a puzzle made and saved in
zarnasst is played to the end in zarnword, and the solved file the game
writes back loads in zarnasst again and saves as the maker first wrote it."""
import os
import sys

from zwtest import Pty, ZARNASST, ZARNWORD, check, door_copy, local_logon

RULE = "-" * 52
MADE = ("Round trip\r\n2\r\n1\r\nJo Maker\r\n" + RULE + " ACROSS\r\n1,1 OX\r\nBovine\r\n \r\n" + RULE +
        " DOWN\r\n1,1 O\r\nRing\r\n \r\n2,1 X\r\nKiss\r\n \r\n" + RULE + " END\r\n").encode("cp437")


def read(door, name):
    with open(os.path.join(door, name), "rb") as f:
        return f.read()


def save_and_quit(p, name):
    p.send(name + "\r")
    p.wait_for("Done!")
    p.send(" ")
    p.send("q")
    p.send("y")
    check(p.wait_exit() == 0, "exit code")


def make(door):
    p = Pty([ZARNASST], door)
    try:
        p.wait_for("(Q)uit")
        p.send("n")
        p.wait_for("Enter the name of this Puzzle: ")
        p.send("Round trip\r2\r1\rJo Maker\r")
        p.wait_for("(G)rid Edit")
        p.send("g")
        p.wait_for("Hit the ESC key")
        p.send("ox")
        p.send("\x1b", 0.1)
        p.send("c")
        p.wait_for('Hit "ESC" to exit')
        p.send("\rBovine\r")
        p.send("\x1b[B", 0.08)  # Down steps on from 1,1 first: to X
        p.send("\rKiss\r")
        p.send("\x1b[B", 0.08)  # and round to O
        p.send("\rRing\r")
        p.send("q")
        p.send("s")
        p.wait_for("Filename to save as []: ")
        save_and_quit(p, "ZWPUZZLE.TST")
    finally:
        p.kill()


def play(door):
    p = Pty([ZARNWORD, "zarnword.cfg"], door)
    try:
        local_logon(p)
        p.send("p")
        p.wait_for("Choose a Puzzle")
        row = next(n for n in range(6, 15) if "Round trip" in p.row(n))
        p.send(p.row(row).split(")")[0].strip())
        p.wait_for("Clue = Bovine")
        p.send("e")
        p.wait_for("Your answer:")
        p.send("ox\r")
        p.wait_for("Correct!")
        p.send("q")
        p.wait_for("Choose a Puzzle")
        p.send("q")
        p.wait_for("Choice:")
        p.send("q")
        p.wait_for("Hit a key to continue")
        p.send(" ")
        check(p.wait_exit() == 0, "exit code")
    finally:
        p.kill()


def reload(door):
    p = Pty([ZARNASST, "SVPUZZLE.TST"], door)
    try:
        p.wait_for("(Q)uit")
        check("Error" not in p.text(), p.text())
        check(p.row(2).startswith("  Round trip"), p.text())
        check(p.row(4).startswith("│O │X │"), p.row(4))
        p.send("s")
        p.wait_for("Filename to save as [SVPUZZLE.TST]: ")
        save_and_quit(p, "AGAIN.PUZ")
    finally:
        p.kill()


def main():
    door = door_copy()
    make(door)
    check(read(door, "ZWPUZZLE.TST") == MADE, read(door, "ZWPUZZLE.TST"))
    play(door)
    check(not os.path.exists(os.path.join(door, "ZWPUZZLE.TST")), os.listdir(door))
    solved = read(door, "SVPuzzle.TST")
    check(solved.count(b"\r\n*\r\n") == 3, solved)
    reload(door)
    check(read(door, "AGAIN.PUZ") == MADE, read(door, "AGAIN.PUZ"))


if __name__ == "__main__":
    main()
    sys.exit(0)
