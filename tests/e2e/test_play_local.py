"""A caller at the sysop's keyboard picks a small puzzle, answers a word
wrong and one right, leaves, comes back to the saved progress, finishes the
puzzle with a crossing-word bonus, meets "Already answered!", and quits; the
files left behind are checked byte for byte."""
import datetime
import os
import struct
import sys

from zwtest import Pty, ZARNWORD, check, door_copy

HEADER_A = "-" * 52 + " ACROSS"
HEADER_D = "-" * 52 + " DOWN"
HEADER_E = "-" * 52 + " END"


def puzzle(cat, eye, cue, tee):
    def entry(pos, answer, clue, solved):
        return [pos + " " + answer, clue, "*" if solved else ""]
    lines = ["Small one", "3", "3", "The Sysop", HEADER_A]
    lines += entry("1,1", "CAT", "Feline", cat) + entry("1,3", "EYE", "You see with it", eye)
    lines += [HEADER_D]
    lines += entry("1,1", "CUE", "Hint for an actor", cue) + entry("3,1", "TEE", "Golf peg", tee)
    lines += [HEADER_E]
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def read(door, name):
    with open(os.path.join(door, name), "rb") as f:
        return f.read()


def answer(p, text, reply):
    p.send("e")
    p.wait_for("Your answer:")
    p.send(text + "\r")
    p.wait_for(reply)


def enter_puzzle(p):
    p.send("p")
    p.wait_for("Choose a Puzzle")
    row = next(n for n in range(6, 15) if "Small one" in p.row(n))
    p.send(p.row(row).split(")")[0].strip())
    p.wait_for("Clue = Feline")


def main():
    # As the puzzle maker writes it: a single blank on every status line.
    door = door_copy({"ZWPUZZLE.TST": puzzle(False, False, False, False).replace(b"\r\n\r\n", b"\r\n \r\n")})
    p = Pty([ZARNWORD, "zarnword.cfg"], door)
    try:
        p.wait_for("Local Logon")
        p.send("jane tester\r")
        p.wait_for("Version 1.40")
        p.send(" ")
        p.wait_for("Choice:")

        enter_puzzle(p)
        check("Guesses left:  20" in p.row(15), p.row(15))
        answer(p, "dog", "That is incorrect.")
        answer(p, "cat", "Correct!")
        p.wait_for("Guesses left:  18")
        p.send("q")
        p.wait_for("Choose a Puzzle")
        check(read(door, "ZWPUZZLE.TST") == puzzle(True, False, False, False), read(door, "ZWPUZZLE.TST"))
        p.send("q")
        p.wait_for("Choice:")

        enter_puzzle(p)  # the progress is in the file
        check(p.row(2).startswith("\u2502C \u2502A \u2502T \u2502"), p.row(2))
        # EYE still open; its first square shows its number (NUMBERS YES in the example configuration)
        check(p.row(4).startswith("\u25023_\u2502__\u2502__\u2502"), p.row(4))
        p.send("6")
        p.wait_for("Clue = You see with it")
        answer(p, "eye", "Correct!")  # completes CUE and TEE: a bonus of 1 each
        p.send("d")
        p.wait_for("Clue = Golf peg")
        p.send("e")
        p.wait_for("Already answered!")
        p.send("q")
        p.wait_for("Choose a Puzzle")
        check(not os.path.exists(os.path.join(door, "ZWPUZZLE.TST")), os.listdir(door))
        check(read(door, "SVPuzzle.TST") == puzzle(True, True, True, True), read(door, "SVPuzzle.TST"))
        p.send("q")
        p.wait_for("Choice:")
        p.send("q")
        p.wait_for("Hit a key to continue")
        check(p.row(9).startswith(" 1) JANE TESTER"), p.row(9))
        p.send(" ")
        code = p.wait_exit()
        check(code == 0, "exit code %r" % code)
    finally:
        p.kill()

    record = read(door, "Zarnword.Usr")
    today = datetime.date.today()
    name = b"JANE TESTER"
    expected = (bytes([len(name)]) + name + bytes(36 - len(name)) +
                struct.pack("<HHHHhHHi", today.year, today.month, today.day, (today.weekday() + 1) % 7,
                            17, 2, 1, 8) + bytes(500))
    check(len(record) == 555, len(record))
    check(record == expected, (record[:60], expected[:60]))

    line1 = " 1) JANE TESTER".ljust(31) + " 66.67%    " + "JANE TESTER".ljust(27) + "       8"
    dashes = [("%2d" % k) + ") -------------------------- -------    -------------------------- --------"
              for k in range(2, 11)]
    heading1 = "           Correct Guess Ratio                         Total Points   "
    heading2 = "    Name                       Ratio      Name                       Total   "
    underline = "    ========================== =======    ========================== ========"
    table = [line1] + dashes
    asc = ["                              ZARNWORD HIGH SCORES", " ", heading1, " ", heading2, underline] + table
    check(read(door, "ZarnHigh.asc") == "".join(l + "\r\n" for l in asc).encode("cp437"), read(door, "ZarnHigh.asc"))
    box = " " * 29
    bar = "\u2550" * 22
    ans = [box + "\x1b[32m\u2554" + bar + "\u2557\x1b[0;37m",
           box + "\x1b[0;32m\u2551 \x1b[0;37mZarnword High Scores\x1b[0;32m \u2551\x1b[0;37m",
           box + "\x1b[0;32m\u255a" + bar + "\u255d\x1b[0;37m",
           " ", "\x1b[1;35m" + heading1, " ", "\x1b[1;36m" + heading2, underline,
           "\x1b[1;33m" + table[0]] + table[1:] + ["\x1b[0;37;40m"]
    check(read(door, "Zarnhigh.ans") == "".join(l + "\r\n" for l in ans).encode("cp437"), read(door, "Zarnhigh.ans"))


if __name__ == "__main__":
    main()
    sys.exit(0)
