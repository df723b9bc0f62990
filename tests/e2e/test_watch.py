"""The sysop watching headless nodes: a node on a socket line publishes its
screen and status on a socket of its own; zarnword --nodes lists it with
the caller's name and what the caller is doing; zarnword --watch shows the
node's screen in an 80x25 pseudo-terminal exactly as the caller's terminal
shows it, follows the caller into a puzzle, takes the keyboard to answer a
word for the caller and gives it back; the node answers while a transfer
program has the line. A watcher killed mid-screen and one
that never reads leave the caller's screens and echo as they were. A socket
left by a node killed with SIGKILL does not stop the next node on that
number; a second live node on the same number gets a name of its own."""
import os
import signal
import socket
import stat
import subprocess
import sys
import termios
import time

from zwtest import (Pty, ZARNWORD, _cell_colours, check, door_copy, door_sys, headless_caller, log_of, puzzle_text,
                    set_config)

SMALL = puzzle_text("Small one", [("1,1", "CAT", "Feline", False), ("1,3", "EYE", "You see with it", False)],
                    [("1,1", "CUE", "Hint for an actor", False), ("3,1", "TEE", "Golf peg", False)])
NODES = ".zarnword-nodes"


def start_node(door, name):
    with open(os.path.join(door, "DOOR.SYS"), "w") as f:
        f.write(door_sys(name=name))
    p, c = headless_caller(door)
    c.wait_raw(b"\x1b[!")
    c.send(b"RIPSCRIP015400")  # a quick answer keeps the start short
    c.wait_for("Version 1.40")
    c.send(b" ")
    c.wait_for("Choice:")
    return p, c


def quit_node(p, c):
    c.send(b"q")
    c.wait_for("Hit a key to continue")
    c.send(b" ")
    code = p.wait(timeout=10)
    check(code == 0, "exit code %r; log:\n%s" % (code, log_of(p)))


def nodes(door):
    r = subprocess.run([ZARNWORD, "--nodes", door], capture_output=True, timeout=20)
    check(r.returncode == 0, "--nodes: exit code %r: %r" % (r.returncode, r.stderr))
    return r.stdout.decode("utf-8")


def node_line(table, node):
    lines = [line for line in table.splitlines()[1:] if line.split()[0] == node]
    check(len(lines) == 1, "node %s in:\n%s" % (node, table))
    return lines[0]


def rows(screen):
    """Rows 1-24 as text and colours, and the cursor. A blank shows no
    foreground: a terminal clears with its own, the local screen with the
    current one."""
    out = []
    display = screen.display  # made anew on every look
    for r in range(24):
        colours = ""
        for c in range(80):
            fg, bg = _cell_colours(screen.buffer[r][c])
            colours += ("-" if display[r][c] == " " else fg) + bg
        out.append((display[r], colours))
    return out, (screen.cursor.x, screen.cursor.y)


def same_screen(watcher, caller, timeout=10):
    """Waits until the watcher shows what the caller's terminal shows."""
    end = time.time() + timeout
    while True:
        watcher.pump(0.02)
        caller.pump(0.02)
        (w, wc), (c, cc) = rows(watcher.screen), rows(caller.screen)
        if w == c and wc == cc:
            return
        if time.time() > end:
            diff = [(n + 1, w[n], c[n]) for n in range(24) if w[n] != c[n]]
            raise AssertionError("watcher and caller differ (cursor %r / %r) in rows %r" % (wc, cc, diff[:3]))


def watch_and_type(door):
    p, c = start_node(door, "jane caller")
    try:
        sockets = os.path.join(door, NODES)
        check(stat.S_IMODE(os.stat(sockets).st_mode) == 0o700, oct(os.stat(sockets).st_mode))
        mode = os.stat(os.path.join(sockets, "node1.sock")).st_mode
        check(stat.S_ISSOCK(mode) and stat.S_IMODE(mode) == 0o600, oct(mode))
        line = node_line(nodes(door), "1")
        check("JANE CALLER" in line and "main menu" in line, line)
        menu = rows(c.screen)

        w = Pty([ZARNWORD, "--watch", "1", door], door)
        try:
            same_screen(w, c)
            check("JANE CALLER" in w.row(25) and "Node 1" in w.row(25), w.row(25))
            c.send(b"p")
            c.wait_for("Choose a Puzzle")
            same_screen(w, c)
            row = next(n for n in range(6, 15) if "Small one" in c.row(n))
            c.send(c.row(row).split(")")[0].strip().encode())
            c.wait_for("Clue = Feline")
            same_screen(w, c)
            check("playing Small one (ZWPUZZLE.TST)" in node_line(nodes(door), "1"), nodes(door))

            # The sysop takes the keyboard and answers the word for the caller.
            w.send(b"k")
            w.wait_for("You type for the caller")
            w.send(b"e")
            c.wait_for("Your answer:")
            w.send(b"cat\r")
            c.wait_for("Correct!")
            c.wait_for("Guesses left:")
            same_screen(w, c)
            w.send(b"\x1d")  # Ctrl-] gives it back
            w.wait_for("The keyboard is the node's again")
            mark = len(c.raw)
            w.send(b"e", settle=0.3)  # read-only again: nothing reaches the node
            check(c.raw[mark:] == b"", c.raw[mark:])

            # Killed while the node sends it a screen: the caller sees nothing of it.
            c.send(b"q", settle=0)
            w.kill()
            c.wait_for("Choose a Puzzle")
            c.send(b"q")
            c.wait_for("Choice:")
            c.pump(0.3)
            check(rows(c.screen) == menu, "the main menu changed after the watcher was killed")
            check("JANE CALLER" in node_line(nodes(door), "1"), "the node no longer answers")
        finally:
            w.kill()

        # While a transfer program has the line, the node still answers.
        c.send(b"d")
        c.wait_for("(Q)uit:")
        c.send(b"a")  # ZMODEM: the door's sz waits for the caller's receiver
        c.wait_raw(b"Ready to Send...")
        check("downloading the puzzle maker (Zmodem)" in node_line(nodes(door), "1"), nodes(door))
        c.send(b"\x18" * 10, settle=0)  # the caller's program gives up at once
        c.wait_for("Choice:")

        # A watcher that never reads while the caller's screen changes a
        # thousand times: the caller gets every key's echo, the node never waits.
        idle = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        idle.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        idle.connect(os.path.join(sockets, "node1.sock"))
        c.send(b"p")
        c.wait_for("Choose a Puzzle")
        c.send(c.row(row).split(")")[0].strip().encode())
        c.wait_for("Clue = Feline")
        c.send(b"6")  # on to EYE, still open
        c.send(b"e")
        c.wait_for("Your answer:")
        mark = len(c.raw)
        started = time.time()
        for _ in range(20):
            c.send(b"z" * 50, settle=0.02)
        while c.raw[mark:].count(b"z") < 1000:
            check(time.time() - started < 30, "%d of 1000 echoed" % c.raw[mark:].count(b"z"))
            c.pump(0.05)
        c.send(b"\r")
        c.wait_for("That is incorrect.")
        c.wait_for("Guesses left:")
        c.send(b"q")
        c.wait_for("Choose a Puzzle")
        c.send(b"q")
        c.wait_for("Choice:")
        idle.close()

        # The sysop's terminal is given back as it was.
        w = Pty([ZARNWORD, "--watch", "1", door], door)
        try:
            same_screen(w, c)
            w.send(b"q")
            check(w.wait_exit() == 0, "watcher exit code")
            lflag = w.terminal_modes()[3]
            check(lflag & termios.ICANON and lflag & termios.ECHO, "terminal modes not given back")
        finally:
            w.kill()
        quit_node(p, c)
        check(os.listdir(sockets) == [], "left behind: %r" % os.listdir(sockets))
    finally:
        p.kill()


def killed_node(door):
    p, c = start_node(door, "jane caller")
    os.kill(p.pid, signal.SIGKILL)
    p.wait()
    check(os.listdir(os.path.join(door, NODES)) == ["node1.sock"], "a killed node leaves its socket")
    check("No node is running" in nodes(door), nodes(door))

    p, c = start_node(door, "bob smith")
    second = None
    try:
        check("BOB SMITH" in node_line(nodes(door), "1"), nodes(door))
        check("not published" not in log_of(p), log_of(p))
        # Another live node with the same number does not take its socket.
        second = start_node(door, "carl third")
        table = nodes(door)
        check("BOB SMITH" in node_line(table, "1"), table)
        check("CARL THIRD" in node_line(table, "1-%d" % second[0].pid), table)
        r = subprocess.run([ZARNWORD, "--watch", "7", door], capture_output=True, timeout=20)
        check(r.returncode == 1 and b"node 7 is not running" in r.stderr, r)
        quit_node(*second)
        quit_node(p, c)
        check(os.listdir(os.path.join(door, NODES)) == [], os.listdir(os.path.join(door, NODES)))
    finally:
        p.kill()
        if second:
            second[0].kill()


def main():
    door = door_copy({"ZWPUZZLE.TST": SMALL, "zarnasst.zip": b"PK\x03\x04" + bytes(2000)})
    set_config(door, {"BBSTYPE": "DOORSYS", "GUESSES": 30})
    watch_and_type(door)
    killed_node(door)


if __name__ == "__main__":
    main()
    sys.exit(0)
