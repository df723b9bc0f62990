"""Clue numbers (NUMBERS YES, as the example configuration has it) for a
caller on a socket line: a published 15 by 15 crossword imported, its open
squares numbered where words start and the first clue shown as "1A Clue =";
G and "41a" go to 41 Across (a clue that points at 42A), which the caller
then answers and which the file keeps solved. Without the published files,
the example crossword SOC and its highest across number instead."""
import os
import re
import sys

from zwtest import FIXTURES, check, door_copy, door_sys, parse_puzzle, quit_call, set_config, socket_caller, zarnasst


def numbered_words(data):
    """(number, "A" or "D", column, row, answer, clue) of every word, numbered
    as printed crosswords are: each start square in reading order."""
    lines = data.decode("cp437").split("\r\n")
    words, i, direction = [], 5, "A"
    while not lines[i].endswith(" END"):
        if lines[i].startswith("-"):
            direction, i = "D", i + 1
            continue
        position, answer = lines[i].split(" ", 1)
        column, row = map(int, position.split(","))
        words.append((direction, column, row, answer, lines[i + 1]))
        i += 3
    starts = sorted({(row, column) for _, column, row, _, _ in words})
    number = {start: k + 1 for k, start in enumerate(starts)}
    return [(number[(r, c)], d, c, r, a, clue) for d, c, r, a, clue in words]


def main():
    door = door_copy({"DOOR.SYS": door_sys(name="jane caller")})
    set_config(door, {"BBSTYPE": "DOORSYS"})
    published = os.path.join(FIXTURES, "alpha-bits.puz")
    if os.path.isfile(published):
        code, out, _ = zarnasst("import", published, cwd=door)
        check(code == 0, out)
        name = re.match(r".*: (ZWPUZZLE\.\d{3}),", out).group(1)
    else:
        print("no published files in %s: the example crossword instead" % FIXTURES)
        name = "ZWPUZZLE.SOC"
    for other in os.listdir(door):
        if other.upper().startswith("ZWPUZZLE.") and other != name:
            os.remove(os.path.join(door, other))
    path = os.path.join(door, name)
    with open(path, "rb") as f:
        data = f.read()
    title = data.split(b"\r\n", 1)[0].decode("cp437")
    words = numbered_words(data)
    across = [w for w in words if w[1] == "A"]
    target = next((w for w in across if w[0] == 41), max(across))
    first = min(across)

    p, c = socket_caller(door)
    try:
        c.wait_for("Version 1.40", timeout=15)
        c.send(b" ")
        c.wait_for("Choice:")
        c.send(b"p")
        c.wait_for("(Q)uit:")
        c.send(b"1")
        c.wait_for("%dA Clue = %s" % (first[0], first[5]))
        check(c.row(9)[62:].startswith("(G) Go to number"), c.row(9))
        # Every open square that starts a word shows its number (two digits at most).
        for number, _, column, row, _, _ in words:
            cell = c.row(row + 1)[3 * column - 2:3 * column]
            if cell[0] != " " and number < 100:
                check(cell == ("%d_" % number)[:2], (number, column, row, cell))
        c.send(b"g")
        c.wait_for("Go to (41A, 7D): ")
        c.send(b"%da\r" % target[0])
        c.wait_for("%dA Clue = %s" % (target[0], target[5]))
        cell = c.screen.buffer[target[3]][3 * target[2] - 2]  # the word's first square, lit up
        check(cell.bg == "cyan", repr(cell))
        c.send(b"e")
        c.wait_for("Your answer:")
        c.mark = len(c.raw)
        c.send(target[4].lower().encode() + b"\r")
        check(c.expect("Correct!", "That is incorrect.") == 0, target)
        c.send(b"q")
        c.wait_for("(Q)uit:")
        with open(path, "rb") as f:
            _, _, after = parse_puzzle(f.read())
        check([(a, clue) for a, clue, done in after if done] == [(target[4], target[5])], after)
        c.send(b"q")
        c.wait_for("Choice:")
        quit_call(c, p)
    finally:
        p.kill()
    print("%s: %dA found by its number and answered" % (title, target[0]))


if __name__ == "__main__":
    main()
    sys.exit(0)
