"""A sysop's terminal that stops reading (a stalled ssh session, a paused
terminal) never holds up the caller: the door keeps serving the line while
nothing reads its screen, and the screen catches up when it is read again."""
import sys

from zwtest import check, door_copy, door_sys, quit_call, set_config, socket_caller


def main():
    door = door_copy({"DOOR.SYS": door_sys(name="jane caller")})
    set_config(door, {"BBSTYPE": "DOORSYS"})
    p, c = socket_caller(door)  # p, the sysop's terminal, is never read below
    try:
        c.wait_for("Version 1.40", timeout=15)
        c.send(b" ")
        for _ in range(15):  # far more than a pseudo-terminal buffers
            c.wait_for("Choice:")
            c.send(b"h")
            c.wait_for("Continue,Stop,Non-stop ? ")
            c.send(b"n")
            c.wait_for("Good luck, and have fun!")
            c.send(b" ")
        c.wait_for("Choice:")
        p.pump(1.0)  # the sysop's screen catches up with the call
        check("Choice:" in p.text() and "JANE CALLER" in p.row(25), p.text())
        quit_call(c, p)
    finally:
        p.kill()


if __name__ == "__main__":
    main()
    sys.exit(0)
