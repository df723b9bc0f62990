"""Helpers for end-to-end tests: run the real programs in an 80x25
pseudo-terminal (pyte as the terminal) or with a caller on a socket."""
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import tempfile
import termios
import time

import pyte

BUILD = os.environ.get("ZW_BUILD", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
SOURCE = os.environ.get("ZW_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
ZARNWORD = os.path.join(BUILD, "zarnword")
ZARNASST = os.path.join(BUILD, "zarnasst")


def door_copy(extra=None):
    """A scratch copy of the example door directory; returns its path."""
    work = tempfile.mkdtemp(prefix="zw-e2e-")
    door = os.path.join(work, "door")
    shutil.copytree(os.path.join(SOURCE, "examples", "door"), door)
    for name, data in (extra or {}).items():
        mode = "wb" if isinstance(data, bytes) else "w"
        with open(os.path.join(door, name), mode) as f:
            f.write(data)
    return door


def scratch(files=None):
    """An empty scratch directory holding the given files; returns its path."""
    work = tempfile.mkdtemp(prefix="zw-e2e-")
    for name, data in (files or {}).items():
        mode = "wb" if isinstance(data, bytes) else "w"
        with open(os.path.join(work, name), mode) as f:
            f.write(data)
    return work


class Pty:
    """A program in a pseudo-terminal of the given size, seen through pyte."""

    def __init__(self, argv, cwd, columns=80, rows=25, env=None, pass_fds=()):
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.raw = b""
        self.exit_code = None
        pid, fd = pty.fork()
        if pid == 0:
            try:
                os.chdir(cwd)
                environment = dict(os.environ)
                environment["TERM"] = "xterm"
                environment.update(env or {})
                os.execve(argv[0], argv, environment)
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def pump(self, seconds=0.05):
        """Reads what the program has written for a while; False once it has gone."""
        end = time.time() + seconds
        while True:
            left = end - time.time()
            r, _, _ = select.select([self.fd], [], [], max(0, left))
            if r:
                try:
                    data = os.read(self.fd, 65536)
                except OSError:
                    return False
                if not data:
                    return False
                self.raw += data
                self.stream.feed(data)
            elif left <= 0:
                return True

    def send(self, data, settle=0.05):
        if isinstance(data, str):
            data = data.encode("cp437")
        os.write(self.fd, data)
        self.pump(settle)

    def text(self):
        return "\n".join(self.screen.display)

    def row(self, n):
        """Screen row n, counted from 1."""
        return self.screen.display[n - 1]

    def wait_for(self, needle, timeout=10):
        end = time.time() + timeout
        while needle not in self.text():
            if time.time() > end:
                raise AssertionError("timed out waiting for %r; screen:\n%s" % (needle, self.text()))
            if not self.pump(0.05) and needle not in self.text():
                raise AssertionError("program ended before %r; screen:\n%s" % (needle, self.text()))

    def wait_exit(self, timeout=10):
        end = time.time() + timeout
        while time.time() < end:
            self.pump(0.05)
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.exit_code = os.waitstatus_to_exitcode(status)
                self.pump(0.05)
                return self.exit_code
        raise AssertionError("program did not end; screen:\n" + self.text())

    def terminal_modes(self):
        return termios.tcgetattr(self.fd)

    def kill(self):
        if self.exit_code is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
            except OSError:
                pass


def local_logon(p, name="jane tester"):
    """Logs on at the door's local keyboard and waits for the main menu."""
    p.wait_for("Local Logon")
    p.send(name + "\r")
    p.wait_for("Version 1.40")
    p.send(" ")
    p.wait_for("Choice:")


def check(condition, message):
    if not condition:
        raise AssertionError(message)
