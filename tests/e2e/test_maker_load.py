"""zarnasst loads puzzle files: a faulty one named on the command line shows
the message box with its line number and stays on screen as far as it was
read; the Load command's picker opens a good one and a faulty one. Also the
command line's usage lines and the refusal to run without a terminal."""
import os
import subprocess
import sys

from zwtest import Pty, ZARNASST, check, scratch

RULE = "-" * 52
DOWN = "\x1b[B"

GOOD = ("Pets\r\n2\r\n1\r\nMe\r\n" + RULE + " ACROSS\r\n1,1 OX\r\nBovine\r\n \r\n" + RULE +
        " DOWN\r\n1,1 O\r\nRing\r\n*\r\n2,1 X\r\nKiss\r\n \r\n" + RULE + " END\r\n")
# the down word 1,1 says Q where the across word put an O: refused at its flag line, 12
FAULTY = GOOD.replace("1,1 O\r\n", "1,1 Q\r\n").replace("Pets", "Broken")


def box_shown(p, text):
    row = p.row(11)
    check(text in row, p.text())
    column = row.index(text)
    cell = p.screen.buffer[10][column]
    check(cell.fg == "red" and cell.bg == "white", repr(cell))
    check(p.row(10)[column - 1] == "┌" and p.row(12)[column - 1] == "└", p.text())


def main():
    work = scratch({"BROKEN.PUZ": FAULTY, "GOOD.PUZ": GOOD})
    p = Pty([ZARNASST, "broken.puz"], work)  # found without regard to case
    try:
        p.wait_for("Error loading Puzzle (line #12)")
        box_shown(p, "Error loading Puzzle (line #12)")
        p.send(" ")
        p.wait_for("(Q)uit")
        check("Error loading" not in p.text(), p.text())
        check(p.row(2).startswith("  Broken"), p.text())  # what was read stays and can be edited
        check(p.row(4).startswith("│O │X │"), p.row(4))

        # Load through the picker: Home, then down past ".." to BROKEN.PUZ and GOOD.PUZ
        p.send("l")
        p.wait_for("Pick a file")
        check("BROKEN.PUZ" in p.text() and "GOOD.PUZ" in p.text(), p.text())
        p.send("\x1b[H", 0.08)
        p.send(DOWN, 0.08)
        p.send(DOWN, 0.08)
        p.send("\r")
        p.wait_for("(Q)uit")
        check(p.row(2).startswith("  Pets"), p.text())
        check("Pick a file" not in p.text(), p.text())

        # a faulty file through Load: the box, then no puzzle on screen and G does nothing
        p.send("l")
        p.wait_for("Pick a file")
        p.send("broken.puz\r")
        p.wait_for("Error loading Puzzle (line #12)")
        box_shown(p, "Error loading Puzzle (line #12)")
        p.send("x")
        p.wait_for("(Q)uit")
        check("Broken" not in p.text() and "┌" not in p.text(), p.text())
        p.send("g")
        check("Hit the ESC" not in p.text(), p.text())

        # Esc leaves the picker and changes nothing
        p.send("l")
        p.wait_for("Pick a file")
        p.send("\x1b", 0.2)
        check("Pick a file" not in p.text(), p.text())
        p.send("q")
        p.wait_for("Are you sure")
        p.send("Y")
        check(p.wait_exit() == 0, "exit code")
    finally:
        p.kill()

    # two arguments: the usage lines and exit code 0
    p = Pty([ZARNASST, "A.PUZ", "B.PUZ"], work)
    try:
        code = p.wait_exit()
        check(code == 0, "exit code %r" % code)
        lines = [line.rstrip() for line in p.screen.display[:5]]
        check(lines == ["", "Too many parameters on the command line!", "", "Usage:", "ZARNASST [filename]"], lines)
    finally:
        p.kill()

    # no terminal: a message on standard error and a failure, never a hang
    r = subprocess.run([ZARNASST], cwd=work, stdin=subprocess.DEVNULL, capture_output=True, timeout=10)
    check(r.returncode != 0, "exit code %r" % r.returncode)
    check(b"terminal" in r.stderr, r.stderr)
    check(r.stdout == b"", r.stdout)
    check(sorted(os.listdir(work)) == ["BROKEN.PUZ", "GOOD.PUZ"], os.listdir(work))


if __name__ == "__main__":
    main()
    sys.exit(0)
