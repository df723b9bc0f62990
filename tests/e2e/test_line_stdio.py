"""/H0: the BBS starts the door on a pseudo-terminal that is the caller's
line, as standard input and output. The caller sees the door's own screens
(no sysop's screen is drawn there), the terminal is raw during the call and
given back as it was, and a hang-up ends the call with exit code 0."""
import os
import sys
import termios
import time

from zwtest import Pty, ZARNWORD, check, door_copy, door_sys, set_config


def start():
    door = door_copy({"DOOR.SYS": door_sys()})
    set_config(door, {"BBSTYPE": "DOORSYS"})
    p = Pty([ZARNWORD, "zarnword.cfg", "/H0"], door)
    p.wait_raw(b"\x1b[!")
    return p


def main():
    p = start()
    try:
        check(p.raw == b"\x1b[0;30m\r\n\x1b[!", p.raw)  # no sysop's screen drawn before it
        during = p.terminal_modes()
        check(not during[3] & termios.ICANON and not during[3] & termios.ECHO, "raw during the call")
        p.send("RIPSCRIP015400")
        p.wait_for("Version 1.40")
        check("Checking for RIP" not in p.text() and "ERROR" not in p.text(), p.text())
        p.send(" ")
        p.wait_for("Choice:")
        check(p.row(7).startswith("          (P)ick a Zarn-Word Puzzle to work on"), p.row(7))
        p.send("q")
        p.wait_for("Hit a key to continue")
        p.send("\r")
        check(p.wait_exit() == 0, "exit code")
        check(p.terminal_modes()[3] & termios.ICANON, "given back as it was found")
    finally:
        p.kill()

    p = start()
    try:
        os.close(p.fd)  # the caller's terminal goes away
        since = time.time()
        while time.time() - since < 5 and p.exit_code is None:
            pid, status = os.waitpid(p.pid, os.WNOHANG)
            if pid:
                p.exit_code = os.waitstatus_to_exitcode(status)
            time.sleep(0.02)
        check(p.exit_code == 0, "exit code %r" % p.exit_code)
        check(time.time() - since < 2, "ended at once")
    finally:
        p.kill()


if __name__ == "__main__":
    main()
    sys.exit(0)
