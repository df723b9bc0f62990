"""Barred grids as a sysop and a caller meet them: a barred JPZ and a barred
ipuz (tests/data) imported into a door, their words as the bars divide
them; a caller on a socket line plays the JPZ one, sees the bars between the
squares of two words that meet, answers the words on both sides of a bar,
and the file keeps them solved; each puzzle exported back to ipuz has its
bars, reads back to the same words, and .puz, which has no bars, refuses."""
import json
import os
import re
import sys

from zwtest import (SOURCE, check, door_copy, door_sys, parse_puzzle, quit_call, scratch, set_config, socket_caller,
                    zarnasst)

DATA = os.path.join(SOURCE, "tests", "data")
WORDS = [("HI", "Greeting (2)"), ("GO", "Leave (2)"), ("ANEW", "Once more (4)"), ("HA", "Laugh (2)"),
         ("IN", "At home (2)"), ("GE", "Electric giant, for short (2)")]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    door = door_copy({"DOOR.SYS": door_sys(name="jane caller")})
    set_config(door, {"BBSTYPE": "DOORSYS"})
    for name in os.listdir(door):
        if name.upper().startswith("ZWPUZZLE."):
            os.remove(os.path.join(door, name))
    files = [os.path.join(DATA, "barred.jpz"), os.path.join(DATA, "barred.ipuz")]
    code, out, err = zarnasst("import", "--to", door, *files)
    check(code == 0 and err == "", (code, out, err))
    check(out == '%s: ZWPUZZLE.001, JPZ, "Barred pair", 4 by 2, 6 words\n'
                 '%s: ZWPUZZLE.002, ipuz, "Barred pair", 4 by 2, 6 words\n' % tuple(files), out)
    for name in ("ZWPUZZLE.001", "ZWPUZZLE.002"):
        _, author, words = parse_puzzle(read(os.path.join(door, name)))
        check(author == "Bar Setter" and sorted((a, c) for a, c, _ in words) == sorted(WORDS), words)
    os.remove(os.path.join(door, "ZWPUZZLE.002"))

    p, c = socket_caller(door)
    try:
        c.wait_for("Version 1.40", timeout=15)
        c.send(b" ")
        c.wait_for("Choice:")
        c.send(b"p")
        c.wait_for("(Q)uit:")
        c.send(b"1")
        c.wait_for("Clue = Greeting (2)")
        # The bar between I and G; the one under O, whose word ends there.
        check(c.row(2).startswith("│1_│2_║3_│_▄│"), c.row(2))
        check(c.row(3).startswith("│4_│__│__│__│"), c.row(3))
        for answer, clue in (("hi", "Greeting (2)"), ("go", "Leave (2)")):
            if answer == "go":
                c.send(b"6")
                c.wait_for("Clue = " + clue)
            c.send(b"e")
            c.wait_for("Your answer:")
            c.mark = len(c.raw)
            c.send(answer.encode() + b"\r")
            check(c.expect("Correct!", "That is incorrect.") == 0, answer)
        c.pump(1.0)
        check(c.row(2).startswith("│H │I ║G │O▄│"), c.row(2))
        c.send(b"q")
        c.wait_for("(Q)uit:")
        _, _, after = parse_puzzle(read(os.path.join(door, "ZWPUZZLE.001")))
        check(sorted(a for a, _, done in after if done) == ["GO", "HI"], after)
        c.send(b"q")
        c.wait_for("Choice:")
        quit_call(c, p)
    finally:
        p.kill()

    work = scratch()
    for source in [os.path.join(door, "ZWPUZZLE.001")] + files:
        target = os.path.join(work, os.path.basename(source) + ".ipuz")
        code, out, _ = zarnasst("export", source, "--to", target)
        check(code == 0, out)
        ipuz = json.loads(read(target))
        barred = [(r + 1, col + 1, cell["style"]["barred"]) for r, row in enumerate(ipuz["puzzle"])
                  for col, cell in enumerate(row) if isinstance(cell, dict)]
        check(barred == [(1, 3, "L"), (2, 4, "T")], barred)
        code, out, _ = zarnasst("import", "--to", work, target)
        check(code == 0, out)
        stored = re.match(r".*: (ZWPUZZLE\.\d{3}),", out).group(1)
        _, _, words = parse_puzzle(read(os.path.join(work, stored)))
        check(sorted((a, c) for a, c, _ in words) == sorted(WORDS), words)
        code, out, _ = zarnasst("export", source, "--to", os.path.join(work, "bars.puz"))
        check(code == 1 and "Across Lite .puz files have no bars" in out, out)
    print("barred JPZ and ipuz: imported, played across a bar, exported back with their bars")


if __name__ == "__main__":
    main()
    sys.exit(0)
