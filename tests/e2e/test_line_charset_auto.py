"""CHARSET AUTO on a telnet socket, with scripted terminals: one that reads
UTF-8 and answers cursor position requests gets UTF-8; one that reads CP437
and answers gets CP437; one that answers too late, or never, gets CP437.
The answers never reach the game as keys: the title waits for a key of the
caller's own."""
import sys

from zwtest import check, door_copy, door_sys, quit_call, set_config, socket_caller

FRAME_UTF8 = "\u2554".encode("utf-8")  # the main menu's top left corner
FRAME_CP437 = b"\xc9"


def call(charset, reports, report_delay, want_utf8):
    door = door_copy({"DOOR.SYS": door_sys(name="jane caller")})
    set_config(door, {"BBSTYPE": "DOORSYS", "CHARSET": "AUTO"})
    p, c = socket_caller(door, charset=charset, reports=reports, report_delay=report_delay)
    what = "%s terminal, reports %s after %ss" % (charset, reports, report_delay)
    try:
        c.wait_raw(b"\x1b[6n\xef\xbb\xbf\x1b[6n\x1b[!")
        c.wait_for("Version 1.40", timeout=15)
        c.pump(report_delay + 0.5)
        check("Choice:" not in c.text(), "%s: an answer was taken as a key" % what)
        c.send(" ")
        c.wait_for("Choice:")
        if want_utf8 == (charset == "utf-8"):  # the terminal reads what it gets
            check(c.row(1).strip().startswith("\u2554\u2550"), "%s: the frame %r" % (what, c.row(1)))
        menu = c.raw[c.raw.rfind(b"\x1b[1;32f"):]
        check((FRAME_UTF8 in menu) == want_utf8 and (FRAME_CP437 in menu) != want_utf8, "%s: %r" % (what, menu[:40]))
        p.wait_for("Choice:")
        check(p.showed("UTF-8 Detected") == want_utf8, "%s: the sysop is told" % what)
        quit_call(c, p)
    finally:
        p.kill()


def main():
    call("utf-8", True, 0.0, True)
    call("cp437", True, 0.0, False)
    call("utf-8", True, 2.5, False)  # after the RIP query has been given up on
    call("utf-8", False, 0.0, False)


if __name__ == "__main__":
    main()
    sys.exit(0)
