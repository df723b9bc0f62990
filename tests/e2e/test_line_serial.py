"""A caller on a serial line: a pseudo-terminal pair stands in for the modem,
COMDEV1 names its device side. The door sets the device's speed from the
UART divisor (LOCKBAUD), finds a RIP terminal by its reply, serves the menu
and gives the device back as it found it, DTR kept on (HUPCL off). The same
call through the FOSSIL back end leaves the speed as the BBS set it. When
the modem side hangs up, the call ends with exit code 0."""
import os
import sys
import termios
import time

from zwtest import Caller, Pty, ZARNWORD, check, door_copy, door_sys, quit_call, set_config


def call(driver, hang_up=False):
    # The test keeps the device side open too, so the modem side reads
    # nothing but what the door writes until the door has opened it.
    master, slave = os.openpty()
    path = os.ttyname(slave)
    modes = termios.tcgetattr(slave)
    modes[2] |= termios.HUPCL
    modes[4] = modes[5] = termios.B9600
    termios.tcsetattr(slave, termios.TCSANOW, modes)
    door = door_copy({"DOOR.SYS": door_sys(port="COM1:", baud=2400)})
    keys = {"BBSTYPE": "DOORSYS", "COMDEV1": path, "LOCKBAUD": "19200"}
    if driver:
        keys[driver] = None
    set_config(door, keys)
    p = Pty([ZARNWORD, "zarnword.cfg"], door)
    c = Caller(master, telnet=False)
    try:
        c.wait_raw(b"\x1b[!")
        during = termios.tcgetattr(master)
        check(not during[3] & termios.ICANON and not during[3] & termios.ECHO, "raw while the door has it")
        if driver:
            check(during[5] == termios.B9600, "FOSSIL: the speed stays as it was")
        else:
            check(during[5] == termios.B19200, "divisor 6 sets 19200, got %r" % during[5])
        asked = time.time()
        c.send(b"RIPSCRIP015400")
        c.wait_for("Version 1.40")
        check(time.time() - asked < 1.0, "a RIP reply ends the detection at once")
        p.pump(0.2)
        check(p.showed("Rip Detected") and p.showed("No Multiplexer Detected"), p.raw)
        c.send(b" ")
        c.wait_for("Choice:")
        check(c.row(7).startswith("          (P)ick a Zarn-Word Puzzle to work on"), c.row(7))
        if hang_up:
            os.close(master)  # the modem hangs up
            master = None
            since = time.time()
            code = p.wait_exit(timeout=5)
            check(code == 0 and time.time() - since < 2, "exit code %r" % code)
            check(p.showed("Carrier Dropped, returning to BBS."), p.text())
            return
        quit_call(c, p, b"x")
        after = termios.tcgetattr(master)
        check(after[3] & termios.ICANON, "terminal modes given back")
        check(not after[2] & termios.HUPCL, "HUPCL cleared: closing keeps DTR on")
    finally:
        p.kill()
        if master is not None:
            os.close(master)
        os.close(slave)


def main():
    call(None)
    call("FOSSIL")
    call(None, hang_up=True)


if __name__ == "__main__":
    main()
    sys.exit(0)
