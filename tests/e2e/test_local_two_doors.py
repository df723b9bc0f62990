"""Two doors started from one terminal, as the README's socat recipe with
fork starts them: they share the terminal's standard streams. When the
first ends and puts the terminal back as it found it, the second still
never waits on its keyboard: it sees its own caller hang up and ends."""
import os
import socket
import subprocess
import sys
import threading
import time

from zwtest import Caller, ZARNWORD, check, door_copy, door_sys, set_config


def main():
    master, slave = os.openpty()
    stop = threading.Event()

    def drain():  # the terminal's own reading: the doors' screens never fill it up
        while not stop.is_set():
            try:
                if not os.read(master, 65536):
                    return
            except OSError:
                return

    threading.Thread(target=drain, daemon=True).start()
    door = door_copy()
    set_config(door, {"BBSTYPE": "DOORSYS", "TELNET": "OFF"})
    doors, callers = [], []
    try:
        for node in (1, 2):
            node_dir = os.path.join(os.path.dirname(door), "node%d" % node)
            os.makedirs(node_dir)
            with open(os.path.join(node_dir, "DOOR.SYS"), "w") as f:
                f.write(door_sys(name="CALLER %d" % node))
            door_end, caller_end = socket.socketpair()
            args = [ZARNWORD, "zarnword.cfg", "/P" + node_dir, "/N%d" % node, "/H%d" % door_end.fileno()]
            doors.append(subprocess.Popen(args, cwd=door, stdin=slave, stdout=slave, stderr=slave,
                                          pass_fds=[door_end.fileno()]))
            door_end.close()
            callers.append(Caller(caller_end.detach(), telnet=False))
        for c in callers:
            c.wait_raw(b"\x1b[!", timeout=30)
            c.send(b"RIPSCRIP015400")  # a quick answer keeps the start short
            c.wait_for("Version 1.40", timeout=30)
        callers[0].hang_up()
        check(doors[0].wait(timeout=30) == 0, "the first door ends")
        time.sleep(0.5)  # the second goes on waiting for its caller's key
        callers[1].hang_up()
        try:
            code = doors[1].wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise AssertionError("the second door never saw its caller hang up")
        check(code == 0, "exit code %r" % code)
    finally:
        stop.set()
        for p in doors:
            if p.poll() is None:
                p.kill()
                p.wait()
        os.close(slave)
        os.close(master)


if __name__ == "__main__":
    main()
    sys.exit(0)
