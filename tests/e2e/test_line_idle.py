"""IDLE 1 with the door's clock running ten times as fast (faketime): half
a minute without a key brings the warning onto the caller's bottom row, a
key takes it away and starts the count again, and a minute without one
ends the call as the time limit does: exit code 0, the reason on the
sysop's screen, the line closed."""
import os
import sys
import time

from zwtest import check, door_copy, door_sys, set_config, socket_caller

SPEED = 10
FAKETIME = ["/usr/bin/faketime", "-f", "+0 x%d" % SPEED]
# An AddressSanitizer build must not mind faketime's library loaded first.
ENV = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"}
WARNING = "Still there? Press a key within 30 seconds, or the call ends."


def main():
    door = door_copy({"DOOR.SYS": door_sys(name="jane caller")})
    set_config(door, {"BBSTYPE": "DOORSYS", "IDLE": "1"})
    p, c = socket_caller(door, wrapper=FAKETIME, env=ENV)
    try:
        c.wait_for("Version 1.40", timeout=15)
        c.send(" ")
        c.wait_for("Choice:")
        c.wait_for(WARNING, timeout=60 / SPEED)
        check(c.row(25).startswith(WARNING), "on the bottom row: %r" % c.row(25))
        check(b"\a\x1b[0;1;33m" + WARNING.encode() in c.raw, "with a bell")
        check(c.row(14).startswith("          Choice:"), "the menu is as it was: %r" % c.row(14))
        c.send("x")  # no choice, but a key
        c.pump(0.3)
        check(c.row(25).strip() == "", "the warning has gone: %r" % c.row(25))
        key = time.time()
        c.wait_for(WARNING, timeout=60 / SPEED)
        code = p.wait_exit(timeout=60 / SPEED)
        took = (time.time() - key) * SPEED
        check(code == 0, "exit code %r" % code)
        check(50 <= took <= 90, "ended %.0f door seconds after the key" % took)
        check(p.showed("No key for 1 minute, returning to BBS."), p.text())
        c.pump(0.3)
        check(c.closed, "the line is given back")
    finally:
        p.kill()


if __name__ == "__main__":
    main()
    sys.exit(0)
