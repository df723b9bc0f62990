"""The sysop's terminal: a small one shows the top left part; without one a
local logon says why it cannot take a caller; Backspace at the logon takes a
name back over the wrap; the terminal is given back, and the node's socket
for watchers taken away, after a normal end, a stop signal and a fatal
signal."""
import os
import signal
import subprocess
import sys
import termios

from zwtest import Pty, ZARNWORD, check, door_copy


def log_on(p):
    p.wait_for("Local Logon")
    p.send("\r")
    p.wait_for("Version 1.40")
    p.send(" ")
    p.wait_for("Choice:")


def cooked(p):
    lflag = p.terminal_modes()[3]
    return bool(lflag & termios.ICANON) and bool(lflag & termios.ECHO)


def small_terminal():
    p = Pty([ZARNWORD, "zarnword.cfg"], door_copy(), columns=40, rows=10)
    try:
        p.wait_for("Local Logon")
        check(p.row(2).startswith("\u250c" + "\u2500" * 31 + "\u2510"), p.text())
        p.send("\r")
        p.wait_for(" Version")  # the title, cut at column 40
        p.send(" ")
        p.wait_for("(D)ownload")
        check(p.row(7).startswith("          (P)ick a Zarn-Word Puzzle to w"), p.row(7))
        p.send("q")
        p.wait_for("Correct Guess Ratio")  # the high scores, cut at 40 columns and 10 rows
        p.send("x")
        check(p.wait_exit() == 0, "exit code")
        check(cooked(p), "terminal modes not given back")
    finally:
        p.kill()


def long_name_rubbed_out():
    p = Pty([ZARNWORD, "zarnword.cfg"], door_copy())
    try:
        p.wait_for("Local Logon")
        # after ">" the 79th letter fills column 80 and the 80th starts row 8;
        # the terminal's Backspace key sends DEL
        p.send("a" * 81 + "\x7f" * 3 + "\r")
        p.wait_for("Please enter your last name:")
        check(p.row(7) == ">" + "a" * 78 + " ", p.text())
        check(p.row(8).startswith("Please enter your last name:"), p.text())
    finally:
        p.kill()


def headless():
    door = door_copy()
    r = subprocess.run([ZARNWORD, "zarnword.cfg"], cwd=door, stdin=subprocess.DEVNULL,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20)
    check(r.returncode == 0, "exit code %r" % r.returncode)
    err = r.stderr.decode("latin-1")
    check("ERROR: Local logon needs a keyboard: standard input is not a terminal" in err, err)


def stopped(sig, expected_code):
    door = door_copy()
    p = Pty([ZARNWORD, "zarnword.cfg"], door)
    try:
        log_on(p)
        check(not cooked(p), "raw mode expected while the door runs")
        nodes = os.path.join(door, ".zarnword-nodes")
        check(os.listdir(nodes) == ["node1.sock"], "published: %r" % os.listdir(nodes))
        os.kill(p.pid, sig)
        code = p.wait_exit()
        check(code == expected_code, "%s: exit code %r" % (sig, code))
        check(cooked(p), "%s: terminal modes not given back" % sig)
        check(p.raw.endswith(b"\x1b[?25h\r\n") or b"\x1b[?7h" in p.raw[-64:], repr(p.raw[-64:]))
        check(os.listdir(nodes) == [], "%s: the node's socket was left: %r" % (sig, os.listdir(nodes)))
    finally:
        p.kill()


def main():
    small_terminal()
    long_name_rubbed_out()
    headless()
    stopped(signal.SIGTERM, 0)
    stopped(signal.SIGHUP, 0)
    stopped(signal.SIGINT, -signal.SIGINT)
    stopped(signal.SIGSEGV, -signal.SIGSEGV)


if __name__ == "__main__":
    main()
    sys.exit(0)
