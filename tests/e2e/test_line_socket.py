"""A caller on a telnet socket handed over with /H: the RIP query first, the
title and the main menu drawn with the right colours and cursor moves, telnet
commands taken out of the input, Enter as CR NUL, byte 255 doubled on output,
and the call ended with Q and exit code 0. Then the same socket named by a
DOOR32.SYS instead of /H."""
import sys
import time

from zwtest import check, door_copy, door_sys, quit_call, set_config, socket_caller

HELP = b"Help for the caller \xff and more\r\n"


def cell(screen, row, column):
    return screen.buffer[row - 1][column - 1]


def door32_call():
    door = door_copy()
    set_config(door, {"BBSTYPE": "DOOR32"})
    p, c = socket_caller(door, door32=True)
    try:
        c.wait_raw(b"\x1b[!")
        c.send(b"RIPSCRIP015400")
        c.wait_for("Version 1.40")
        p.wait_for("JANE CALLER")
        c.send(b" ")
        c.wait_for("Choice:")
        quit_call(c, p)
    finally:
        p.kill()


def main():
    door = door_copy({"DOOR.SYS": door_sys(name="jane caller"), "Zarnword.HLP": HELP})
    set_config(door, {"BBSTYPE": "DOORSYS"})
    p, c = socket_caller(door)
    try:
        c.wait_raw(b"\x1b[!")
        check(c.raw == b"\x1b[0;30m\r\n\x1b[!", c.raw)  # black text, then the RIP query
        asked = time.time()
        c.wait_for("Version 1.40")
        check(time.time() - asked < 3, "no reply: detection gives up after about 1.6 s")
        p.wait_for("JANE CALLER")
        check("No Multiplexer Detected" not in c.text(), "the start-up lines stay on the sysop's screen")

        check(b"\x1b[4;33f\x1b[1;31mOrvo's ZarnWord\r\n" in c.raw, c.raw)
        check(c.row(4).strip() == "Orvo's ZarnWord" and c.row(4).index("O") == 32, c.row(4))
        title = cell(c.screen, 4, 33)
        check(title.fg == "red" and title.bold, repr(title))
        version = cell(c.screen, 6, 34)
        check(c.row(6).strip() == "Version 1.40" and version.fg == "brown" and version.bold, repr(version))

        # Telnet negotiation is no key: the title still waits.
        c.send(b"\xff\xfb\x1f\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0\xff\xfd\x01", settle=0.3)
        check("Version 1.40" in c.text() and "Choice:" not in c.text(), c.text())
        c.send(b" ")
        c.wait_for("Choice:")
        check(c.row(1).strip() == "\u2554" + "\u2550" * 17 + "\u2557", c.row(1))
        check(c.row(2).strip() == "\u2551 Orvo's ZarnWord \u2551", c.row(2))
        check(c.row(7).startswith("          (P)ick a Zarn-Word Puzzle to work on"), c.row(7))
        check(b"\x1b[7;11f\x1b[35m(\x1b[37mP\x1b[35m)ick" in c.raw, c.raw[-800:])
        key, text = cell(c.screen, 7, 12), cell(c.screen, 7, 13)
        check(key.fg == "white" and key.bold, repr(key))
        check(text.fg == "magenta" and text.bold, repr(text))
        check(c.row(14).startswith("          Choice:"), c.row(14))
        p.wait_for("Choice:")
        check(p.row(7).startswith("          (P)ick a Zarn-Word Puzzle to work on"), p.text())

        # IAC IAC is byte 255 as a key: not a choice, nothing happens.
        mark = len(c.raw)
        c.send(b"\xff\xff", settle=0.2)
        check(c.raw[mark:] == b"", c.raw[mark:])
        mark = len(c.raw)
        c.send(b"h")
        c.wait_for("and more")
        check(b"Help for the caller \xff\xff and more" in c.raw[mark:], c.raw[mark:])
        c.send(b"\r\x00")  # Enter as a telnet client sends it: one key
        c.wait_for("Choice:")
        mark = len(c.raw)
        quit_call(c, p, b"\r\n")
        c.pump(0.2)
        check(c.closed, "the door let go of the line")
    finally:
        p.kill()


if __name__ == "__main__":
    main()
    door32_call()
    sys.exit(0)
