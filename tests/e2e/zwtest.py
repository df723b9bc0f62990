"""Helpers for end-to-end tests: run the real programs in an 80x25
pseudo-terminal (pyte as the terminal) or with a caller on a socket."""
import codecs
import datetime
import difflib
import fcntl
import os
import pty
import re
import select
import shutil
import signal
import subprocess
import socket
import struct
import tempfile
import termios
import time

import pyte

BUILD = os.environ.get("ZW_BUILD", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
SOURCE = os.environ.get("ZW_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
# Published crossword files, read where they lie: ZW_FIXTURES names another folder.
FIXTURES = (os.environ.get("ZW_FIXTURES") or os.environ.get("ZW_FIXTURES_DEFAULT") or
            os.path.join(SOURCE, "..", "shared", "fixtures", "crosswords"))
ZARNWORD = os.path.join(BUILD, "zarnword")
ZARNASST = os.path.join(BUILD, "zarnasst")


class ColourScreen(pyte.Screen):
    """A pyte screen that keeps blinking, which pyte drops (the door's colours
    16 to 31 blink). It is kept in the strikethrough flag, which neither the
    door nor the local screen sends; nor do they send 256-colour codes, whose
    5 would be read as blinking here."""

    _KEPT = {5: 9, 25: 29, 9: None, 29: None}

    def select_graphic_rendition(self, *attrs):
        kept = [self._KEPT.get(a, a) for a in attrs]
        kept = [a for a in kept if a is not None]
        if attrs and not kept:
            return  # pyte reads no attributes at all as a reset
        super().select_graphic_rendition(*kept)


def blinking(cell):
    return cell.strikethrough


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


def set_config(door, keys):
    """Sets keys of the door's zarnword.cfg, replacing a line that sets the
    same key (commented out or not) or adding one."""
    path = os.path.join(door, "zarnword.cfg")
    with open(path) as f:
        lines = f.read().splitlines()
    for key, value in keys.items():
        line = key if value is None else "%s %s" % (key, value)
        for i, old in enumerate(lines):
            words = old.lstrip(";").split()
            if words and words[0].upper() == key.upper():
                lines[i] = line
                break
        else:
            lines.append(line)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def door_sys(port="COM1:", baud=38400, name="JANE CALLER", security=50, minutes=60, graphics="GR"):
    """A DOOR.SYS as a BBS writes it for a caller."""
    lines = [""] * 20
    lines[0], lines[4], lines[9] = port, str(baud), name
    lines[14], lines[18], lines[19] = str(security), str(minutes), graphics
    return "".join(line + "\r\n" for line in lines)


class _Screen:
    """What both ends share: a descriptor, the raw bytes read from it, and a
    pyte screen; subclasses read with pump()."""

    def send(self, data, settle=0.05):
        if isinstance(data, str):
            data = data.encode(getattr(self, "charset", "cp437"))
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
                raise AssertionError("ended before %r; screen:\n%s" % (needle, self.text()))

    def wait_raw(self, needle, timeout=10):
        """Waits until these bytes have been read."""
        end = time.time() + timeout
        while needle not in self.raw:
            if time.time() > end:
                raise AssertionError("timed out waiting for %r; got %r" % (needle, self.raw[-200:]))
            if not self.pump(0.05) and needle not in self.raw:
                raise AssertionError("ended before %r" % needle)


class Pty(_Screen):
    """A program in a pseudo-terminal of the given size, seen through pyte."""

    def __init__(self, argv, cwd, columns=80, rows=25, env=None, pass_fds=()):
        self.screen = ColourScreen(columns, rows)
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

    def showed(self, needle):
        """Whether the screen ever showed the text, however briefly: what the
        program wrote is played again, one escape sequence at a time."""
        screen = pyte.Screen(self.screen.columns, self.screen.lines)
        stream = pyte.ByteStream(screen)
        for i, piece in enumerate(self.raw.split(b"\x1b")):
            stream.feed(b"\x1b" + piece if i else piece)
            if any(needle in line for line in screen.display):
                return True
        return False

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


IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
BINARY, ECHO, SGA, TIMING_MARK, TTYPE = 0, 1, 3, 6, 24


class TelnetPeer:
    """The telnet side of a caller's terminal program: takes the door's
    commands out of what it sends (keeping them in `commands`, as (verb,
    option) or (SB, option, bytes)) and, when `answer`, answers them as a
    character-mode client does: the door may echo, suppress go-ahead and send
    binary; the peer sends binary, suppresses go-ahead, answers the timing
    mark and tells its `terminal_type` when it has one; every other option is
    refused. A request for the state an option is in gets no answer."""

    DOOR_MAY = {BINARY, ECHO, SGA}
    PEER_DOES = {BINARY, SGA}

    def __init__(self, answer=True, terminal_type=None):
        self.answer = answer
        self.terminal_type = terminal_type
        self.commands = []
        self.on = {}  # ("door" | "peer", option) -> bool
        self._state, self._verb, self._sub = "data", 0, b""

    def _reply(self, verb, option):
        side = "door" if verb in (WILL, WONT) else "peer"
        agreed = self.DOOR_MAY if side == "door" else self.PEER_DOES | ({TTYPE} if self.terminal_type else set())
        now = self.on.get((side, option))
        yes, no = (DO, DONT) if side == "door" else (WILL, WONT)
        if verb == DO and option == TIMING_MARK:
            return bytes([IAC, WILL, TIMING_MARK])
        if verb in (WILL, DO):
            if option in agreed:
                if now:
                    return b""
                self.on[(side, option)] = True
                return bytes([IAC, yes, option])
            self.on[(side, option)] = False
            return bytes([IAC, no, option])
        if now:
            self.on[(side, option)] = False
            return bytes([IAC, no, option])
        return b""

    def feed(self, data):
        """The door's bytes: returns (data bytes, answers to send back)."""
        out, replies = bytearray(), bytearray()
        for b in data:
            if self._state == "data":
                if b == IAC:
                    self._state = "iac"
                else:
                    out.append(b)
            elif self._state == "iac":
                if b == IAC:
                    out.append(IAC)
                    self._state = "data"
                elif WILL <= b <= DONT:
                    self._verb, self._state = b, "option"
                elif b == SB:
                    self._sub, self._state = b"", "sub"
                else:
                    self._state = "data"
            elif self._state == "option":
                self.commands.append((self._verb, b))
                if self.answer:
                    replies += self._reply(self._verb, b)
                self._state = "data"
            elif self._state == "sub":
                if b == IAC:
                    self._state = "sub-iac"
                else:
                    self._sub += bytes([b])
            elif self._state == "sub-iac":
                if b == SE:
                    self.commands.append((SB, self._sub[0] if self._sub else None, self._sub[1:]))
                    if self.answer and self._sub == bytes([TTYPE, 1]) and self.on.get(("peer", TTYPE)):
                        replies += bytes([IAC, SB, TTYPE, 0]) + self.terminal_type.encode() + bytes([IAC, SE])
                    self._state = "data"
                else:
                    self._sub += bytes([b])
                    self._state = "sub"
        return bytes(out), bytes(replies)


class Caller(_Screen):
    """The caller's end of the line: the raw bytes the door sent, and an 80x25
    screen showing them as the caller's terminal program would: telnet
    undone (and answered, see TelnetPeer), the bytes read as code page 437 or
    as UTF-8. With `reports` the terminal answers a cursor position request,
    after `report_delay` seconds."""

    def __init__(self, fd, telnet=True, charset="cp437", peer=None, reports=False, report_delay=0.0):
        self.fd = fd
        self.telnet = telnet
        self.charset = charset
        self.peer = peer or TelnetPeer()
        self.raw = b""
        self.data = b""  # what the door sent, telnet undone
        self.screen = ColourScreen(80, 25)
        self.stream = pyte.Stream(self.screen)
        self._text = codecs.getincrementaldecoder(charset)(errors="replace")
        self._reports = []  # (when, bytes) still to send
        if reports:
            self.screen.write_process_input = lambda answer: self._reports.append(
                (time.time() + report_delay, answer.encode()))
        self.closed = False
        self.mark = 0  # how far expect() has read

    def expect(self, *needles, timeout=60):
        """Waits for the first of the texts to arrive after what the last
        expect() found; returns its index. Texts printed with one PrintText
        arrive whole in the raw bytes, whatever colour codes surround them."""
        end = time.time() + timeout
        coded = [n.encode(self.charset) if isinstance(n, str) else n for n in needles]
        while True:
            found = [(self.raw.find(n, self.mark), i) for i, n in enumerate(coded)]
            found = [f for f in found if f[0] >= 0]
            if found:
                at, i = min(found)
                self.mark = at + len(coded[i])
                return i
            if time.time() > end:
                raise AssertionError("timed out waiting for %r; got %r" % (needles, self.raw[self.mark:][-300:]))
            if not self.pump(0.05) and not any(n in self.raw[self.mark:] for n in coded):
                raise AssertionError("line closed waiting for %r; got %r" % (needles, self.raw[self.mark:][-300:]))

    def show(self, data):
        """Bytes for the screen, telnet already undone."""
        self.data += data
        self.stream.feed(self._text.decode(data))

    def _send_reports(self):
        while self._reports and self._reports[0][0] <= time.time() and not self.closed:
            os.write(self.fd, self._reports.pop(0)[1])

    def pump(self, seconds=0.05):
        """Reads what the door sends for a while; False once the line is down."""
        end = time.time() + seconds
        while not self.closed:
            self._send_reports()
            left = end - time.time()
            r, _, _ = select.select([self.fd], [], [], max(0, min(left, 0.05) if self._reports else left))
            if r:
                try:
                    data = os.read(self.fd, 65536)
                except OSError:
                    data = b""
                if not data:
                    self.closed = True
                    return False
                self.raw += data
                if self.telnet:
                    data, replies = self.peer.feed(data)
                    if replies:
                        os.write(self.fd, replies)
                self.show(data)
            elif left <= 0:
                return True
        return False

    def hang_up(self):
        os.close(self.fd)
        self.closed = True


def run_on_line(caller, argv, cwd, timeout=60, sysop=None, after=None):
    """Runs a transfer program (lrzsz) on the caller's side of the line, as a
    terminal program would: its bytes pass through telnet coding when the line
    has it (BINARY, as the door asks for it), and the door's negotiation is
    answered meanwhile. Returns the program's exit code. The sysop's screen
    (a Pty), when given, is read meanwhile: the door's own program writes
    its messages there and would wait for a terminal that takes nothing.
    What the door sent after the text `after` (the door's program may have
    begun already) goes to the program first."""
    import socket
    import subprocess
    ours, theirs = socket.socketpair()
    child = subprocess.Popen(argv, cwd=cwd, stdin=theirs.fileno(), stdout=theirs.fileno(),
                             stderr=subprocess.DEVNULL)
    theirs.close()
    ours.setblocking(False)
    to_line, to_child = b"", b""
    if after is not None:
        at = caller.data.rfind(after)
        check(at >= 0, "%r never came" % after)
        to_child = caller.data[at + len(after):]
    end = time.time() + timeout
    child_open = True
    since_last_words = b""
    while time.time() < end:
        if child.poll() is not None and not to_line and not child_open:
            break
        wr = ([caller.fd] if to_line else []) + ([ours] if to_child else [])
        # Once the program has closed its end, what the door sends next is
        # the door's own again: leave it on the line for the caller's screen.
        rd = [caller.fd, ours] if child_open else []
        r, w, _ = select.select(rd, wr, [], 0.05)
        if sysop is not None:
            sysop.pump(0)
        if ours in r:
            try:
                data = ours.recv(65536)
            except BlockingIOError:
                data = None
            if data == b"":
                child_open = False
            elif data:
                to_line += data.replace(b"\xff", b"\xff\xff") if caller.telnet else data
                # The program's last words end its part; what the door sends
                # after them is the door's own.
                since_last_words = b""
        if caller.fd in r and child_open:
            data = os.read(caller.fd, 65536)
            if not data:
                caller.closed = True
                break
            caller.raw += data
            if caller.telnet:
                data, replies = caller.peer.feed(data)
                to_line += replies
            caller.data += data
            to_child += data
        if to_child and ours in w:
            try:
                sent = ours.send(to_child)
                since_last_words += to_child[:sent]
                to_child = to_child[sent:]
            except BlockingIOError:
                pass
            except (BrokenPipeError, ConnectionResetError):
                child_open = False
        if to_line and caller.fd in w:
            to_line = to_line[os.write(caller.fd, to_line):]
        if child.poll() is not None and not child_open and not to_line:
            break
    if since_last_words or to_child:
        # What the door sent once its own program was done is for the
        # caller's screen, also what reached the program as it was ending.
        caller.show(since_last_words + to_child)
    ours.close()
    try:
        return child.wait(timeout=5)
    except subprocess.TimeoutExpired:
        child.kill()
        return None


def door32_sys(handle, name="Jane Caller", minutes=60, emulation=1, node=1, security=50):
    """A DOOR32.SYS for a telnet caller on descriptor `handle`."""
    lines = ["2", str(handle), "38400", "Test BBS", "1", name, name.split()[0], str(security), str(minutes),
             str(emulation), str(node)]
    return "".join(line + "\r\n" for line in lines)


def socket_caller(door, args=(), telnet=True, door32=False, program=ZARNWORD, wrapper=(), env=None, **caller):
    """Starts zarnword (or the given program) in a pseudo-terminal (the
    sysop's screen) with a caller on a connected socket, as Linux BBS
    software does: its descriptor named by /H, or by a DOOR32.SYS written
    into the door directory when `door32`; `caller` holds the Caller's own
    options (charset, peer, reports); `wrapper` is a command that runs the
    program (faketime). Returns (Pty, Caller)."""
    door_end, caller_end = socket.socketpair()
    os.set_inheritable(door_end.fileno(), True)
    if door32:
        with open(os.path.join(door, "DOOR32.SYS"), "w") as f:
            f.write(door32_sys(door_end.fileno()))
        handle = []
    else:
        handle = ["/H%d" % door_end.fileno()]
    p = Pty(list(wrapper) + [program, "zarnword.cfg"] + handle + list(args), door, env=env)
    door_end.close()
    return p, Caller(caller_end.detach(), telnet, **caller)


def listening_door(door, args=()):
    """A door for the first caller to connect to a port on this machine, as
    a service with socket activation (Accept=yes) gets each connection:
    returns the port, and a function that takes the connection and starts
    zarnword on it (/H) in a pseudo-terminal, the sysop's screen."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    listener.settimeout(15)

    def answer():
        connection, _ = listener.accept()
        listener.close()
        os.set_inheritable(connection.fileno(), True)
        p = Pty([ZARNWORD, "zarnword.cfg", "/H%d" % connection.fileno()] + list(args), door)
        connection.close()
        return p

    return listener.getsockname()[1], answer


def headless_caller(door, args=(), telnet=True):
    """Starts zarnword with no terminal at all, as a BBS starts a socket door:
    standard input and output /dev/null, standard error (the BBS's log) in a
    file beside the door directory, the caller on a connected socket named
    by /H. Returns (Popen, Caller); the log is read with log_of(Popen)."""
    import subprocess
    door_end, caller_end = socket.socketpair()
    log = open(os.path.join(os.path.dirname(door), "log-%d" % door_end.fileno()), "w+b")
    p = subprocess.Popen([ZARNWORD, "zarnword.cfg", "/H%d" % door_end.fileno()] + list(args), cwd=door,
                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log,
                         pass_fds=[door_end.fileno()])
    p.log = log
    door_end.close()
    return p, Caller(caller_end.detach(), telnet)


def log_of(p):
    p.log.seek(0)
    return p.log.read().decode("utf-8", "replace")


def quit_call(caller, sysop, key=b" "):
    """Q at the main menu, a key for the closing high scores: the door must
    end with exit code 0."""
    caller.send(b"q")
    caller.wait_for("Hit a key to continue")
    caller.send(key)
    code = sysop.wait_exit()
    check(code == 0, "exit code %r" % code)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


RULE = "-" * 52


def puzzle_text(title, across, down, author="The Sysop", columns=3, rows=3):
    """A puzzle file as the game writes it; across and down are lists of
    (position "c,r", answer, clue, solved)."""
    lines = [title, str(columns), str(rows), author, RULE + " ACROSS"]
    for pos, answer, clue, solved in across:
        lines += [pos + " " + answer, clue, "*" if solved else ""]
    lines.append(RULE + " DOWN")
    for pos, answer, clue, solved in down:
        lines += [pos + " " + answer, clue, "*" if solved else ""]
    lines.append(RULE + " END")
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def parse_puzzle(data):
    """A puzzle file read strictly: CR LF lines, every section whole, the
    END line last. Returns (title, author, [(answer, clue, solved)]); raises
    AssertionError for a cut or mixed file."""
    check(data.endswith(b"\r\n"), "no CR LF at the end: %r" % data[-40:])
    lines = data[:-2].decode("cp437").split("\r\n")
    check(len(lines) >= 7, "too short: %r" % data)
    title, columns, rows, author = lines[:4]
    check(columns.isdigit() and 1 <= int(columns) <= 20 and rows.isdigit() and 1 <= int(rows) <= 20,
          "grid size %r %r" % (columns, rows))
    check(lines[4] == RULE + " ACROSS", "across header %r" % lines[4])
    words, i = [], 5
    for last in (" DOWN", " END"):
        while lines[i] != RULE + last:
            check(i + 3 <= len(lines) - 1, "cut inside an entry: %r" % lines[i:])
            pos, _, answer = lines[i].partition(" ")
            c, _, r = pos.partition(",")
            check(c.isdigit() and r.isdigit() and answer and "\n" not in answer, "entry %r" % lines[i])
            check(lines[i + 1] != "", "clue missing after %r" % lines[i])
            check(lines[i + 2] in ("", " ", "*"), "status %r" % lines[i + 2])
            words.append((answer, lines[i + 1], lines[i + 2] == "*"))
            i += 3
        i += 1
    check(i == len(lines), "lines after the END line: %r" % lines[i:])
    return title, author, words


def zarnasst(*args, cwd=None):
    """Runs a sysop's command with no terminal at all: (exit code, output, errors)."""
    run = subprocess.run([ZARNASST] + list(args), cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True,
                         timeout=60)
    return run.returncode, run.stdout.decode(), run.stderr.decode()


def play_first_words(door, name, title):
    """A caller on a socket line opens the puzzle name (shown as title in the
    chooser), answers its first across word and its first down word, and
    leaves; the file then shows those two words solved and no other."""
    path = os.path.join(door, name)
    with open(path, "rb") as f:
        _, _, words = parse_puzzle(f.read())
    answers = {clue: answer for answer, clue, _ in words}
    p, c = socket_caller(door)
    try:
        c.wait_for("Version 1.40", timeout=15)
        c.send(b" ")
        c.wait_for("Choice:")
        c.send(b"p")
        c.wait_for("(Q)uit:")
        row = next(r for r in range(6, 15) if title in c.row(r))
        c.send(c.row(row).split(")")[0].strip().encode())
        c.wait_for("Clue = ")
        solved = []
        for key in (b"", b"d"):
            if key:
                shown = c.row(23)
                c.send(key)
                while c.row(23) == shown:  # the down word's clue replaces the across one
                    check(c.pump(0.05), "line closed")
            c.pump(0.2)
            clue = c.row(23).split("Clue = ", 1)[1].rstrip()
            check(clue in answers, (clue, answers))
            c.send(b"e")
            c.wait_for("Your answer:")
            c.mark = len(c.raw)
            c.send(answers[clue].lower().encode() + b"\r")
            check(c.expect("Correct!", "That is incorrect.") == 0, clue)
            solved.append(clue)
        c.send(b"q")
        c.wait_for("(Q)uit:")
        with open(path, "rb") as f:
            _, _, after = parse_puzzle(f.read())
        check(sorted(clue for _, clue, done in after if done) == sorted(solved), after)
        check(len(after) == len(words), after)
        c.send(b"q")
        c.wait_for("Choice:")
        quit_call(c, p)
    finally:
        p.kill()


def is_puzzle_name(name):
    upper = name.upper()
    return (upper.startswith("ZWPUZZLE.") or upper.startswith("SVPUZZLE.")) and len(upper) <= 12


HEADING1 = "           Correct Guess Ratio                         Total Points   "
HEADING2 = "    Name                       Ratio      Name                       Total   "
UNDERLINE = "    ========================== =======    ========================== ========"
DASHES = ") -------------------------- -------    -------------------------- --------"


def check_table_line(k, line, names):
    """One line of a high-score table: the dashes, or a ratio half and a points
    half naming known callers (cut to 26)."""
    check(line.startswith("%2d" % k), "rank %d: %r" % (k, line))
    if line[2:] == DASHES:
        return
    m = re.match(r"^(.{2})\) (.{26}) ([ \d]{2}\d\.\d\d)%    (.{26}) ( *-?\d+)$", line)
    check(m and len(m.group(5)) >= 8, "table line %d: %r" % (k, line))
    for name in (m.group(2).rstrip(), m.group(4).rstrip()):
        check(name in names, "unknown name %r in %r" % (name, line))


def check_high_score_files(door, names):
    """Both display files whole: every line in place, names known (cut to 26)."""
    short = {n[:26].rstrip() for n in names}
    with open(os.path.join(door, "ZarnHigh.asc"), "rb") as f:
        asc = f.read()
    check(asc.endswith(b"\r\n"), "ZarnHigh.asc cut")
    lines = asc[:-2].decode("cp437").split("\r\n")
    check(len(lines) == 16, "ZarnHigh.asc has %d lines" % len(lines))
    check(lines[:6] == [" " * 30 + "ZARNWORD HIGH SCORES", " ", HEADING1, " ", HEADING2, UNDERLINE], lines[:6])
    for k, line in enumerate(lines[6:], 1):
        check_table_line(k, line, short)
    with open(os.path.join(door, "Zarnhigh.ans"), "rb") as f:
        ans = f.read()
    check(ans.endswith(b"\x1b[0;37;40m\r\n"), "Zarnhigh.ans cut")
    lines = ans[:-2].decode("cp437").split("\r\n")
    check(len(lines) == 19, "Zarnhigh.ans has %d lines" % len(lines))
    check(lines[3:8] == [" ", "\x1b[1;35m" + HEADING1, " ", "\x1b[1;36m" + HEADING2, UNDERLINE], lines[3:8])
    check(lines[8].startswith("\x1b[1;33m"), lines[8])
    for k, line in enumerate([lines[8][7:]] + lines[9:18], 1):
        check_table_line(k, line, short)


RECORD = 555


def player_records(data):
    """The player record file as (name, year, month, day, weekday, guesses,
    correct, wrong, points) tuples; raises AssertionError for a cut or mixed
    record (the game writes zeros after the name and in the reserved part
    after the day's uploads and the screen mode)."""
    check(len(data) % RECORD == 0, "%d bytes: not a whole number of records" % len(data))
    out = []
    for at in range(0, len(data), RECORD):
        r = data[at:at + RECORD]
        length = r[0]
        check(length <= 36, "name length %d at %d" % (length, at))
        check(r[1 + length:37] == bytes(36 - length), "bytes after the name at %d: %r" % (at, r[:37]))
        check(r[63] in (0, 1, 2), "screen mode %d at %d" % (r[63], at))
        check(r[64:] == bytes(491), "reserved bytes at %d" % at)
        upload = struct.unpack("<HHHH", r[55:63])
        check(upload == (0, 0, 0, 0) or (1 <= upload[1] <= 12 and 1 <= upload[2] <= 31 and upload[3] >= 1),
              "the day's uploads %r at %d" % (upload, at))
        year, month, day, weekday, guesses, correct, wrong, points = struct.unpack("<HHHHhHHi", r[37:55])
        check(1 <= month <= 12 and 1 <= day <= 31 and weekday <= 6 and year >= 2000,
              "date %r at %d" % ((year, month, day, weekday), at))
        out.append((r[1:1 + length].decode("cp437"), year, month, day, weekday, guesses, correct, wrong, points))
    return out


def snapshot(door):
    """Every file of the door directory by name, as bytes (directories left out)."""
    out = {}
    for name in sorted(os.listdir(door)):
        path = os.path.join(door, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                out[name] = f.read()
    return out


def player_record(name, year, month, day, guesses, correct, wrong, points):
    """One 555-byte player record as the game writes it."""
    weekday = (datetime.date(year, month, day).weekday() + 1) % 7
    coded = name.encode("cp437")
    return (bytes([len(coded)]) + coded + bytes(36 - len(coded)) +
            struct.pack("<HHHHhHHi", year, month, day, weekday, guesses, correct, wrong, points) + bytes(500))


# Golden screens: a whole 80x25 screen with its colours, stored as text in
# tests/e2e/golden/ and compared whole. ZW_GOLDEN_UPDATE=1 stores the screens
# as they are instead (once each per run: a later look at the same screen,
# from another line, is compared with what was stored).
GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden")
GOLDEN_UPDATE = os.environ.get("ZW_GOLDEN_UPDATE") == "1"
_stored = set()

_PC_COLOUR = {"black": 0, "blue": 1, "green": 2, "cyan": 3, "red": 4, "magenta": 5, "brown": 6, "white": 7}

# The sysop's status line shows the time left, which moves while a test runs.
STATUS_CLOCK = (25, 70, 80, r"\d{1,3}:\d{1,2} *")


def _cell_colours(cell):
    """A cell's PC colours as two hex digits: foreground 0-F, background 0-7
    (8-F when blinking). A terminal's default colours are the PC's 7 on 0."""
    fg = 7 if cell.fg == "default" else _PC_COLOUR.get(cell.fg)
    bg = 0 if cell.bg == "default" else _PC_COLOUR.get(cell.bg)
    if cell.reverse:
        fg, bg = bg, fg
    fg = "?" if fg is None else "%X" % (fg + (8 if cell.bold else 0))
    bg = "?" if bg is None else "%X" % (bg + (8 if blinking(cell) else 0))
    return fg, bg


def screen_form(screen, masks=()):
    """The screen as its golden file holds it: the cursor, then the rows of
    characters, of foreground colours and of background colours, each row
    numbered and framed so that trailing blanks survive and a diff shows the
    column. masks: (row, first column, last column, pattern) regions whose
    text is shown as # when it matches the pattern (else as it is, so the
    diff shows it)."""
    columns, lines = screen.columns, screen.lines
    text, fore, back = [], [], []
    for r in range(lines):
        line = screen.buffer[r]
        cells = [line[c] for c in range(columns)]
        row = "".join(cell.data or " " for cell in cells)
        for mrow, first, last, pattern in masks:
            if mrow == r + 1 and re.fullmatch(pattern, row[first - 1:last]):
                row = row[:first - 1] + "#" * (last - first + 1) + row[last:]
        colours = [_cell_colours(cell) for cell in cells]
        text.append("%2d|%s|" % (r + 1, row))
        fore.append("%2d|%s|" % (r + 1, "".join(fg for fg, _ in colours)))
        back.append("%2d|%s|" % (r + 1, "".join(bg for _, bg in colours)))
    cursor = screen.cursor
    head = ["%dx%d screen, cursor at column %d row %d%s" % (
        columns, lines, cursor.x + 1, cursor.y + 1, " (hidden)" if cursor.hidden else "")]
    for mrow, first, last, _ in masks:
        head.append("masked: row %d columns %d-%d" % (mrow, first, last))
    return "\n".join(head + ["text"] + text +
                     ["foreground: PC colour 0-F"] + fore +
                     ["background: PC colour 0-7, 8-F blinking"] + back) + "\n"


def free_port():
    """A TCP port of this machine that nothing listens on now."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def golden_path(folder, name):
    return os.path.join(GOLDEN, folder, name + ".txt")


def _read_golden(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except FileNotFoundError:
        return None


def expect_golden(name, views, timeout=20, settle=2.0):
    """Waits until every screen shows its golden file at the same moment;
    views are (FOLDER, screen end, masks), the file golden/FOLDER/NAME.txt.
    Fails with a diff of every screen that differs once the timeout has
    passed. With ZW_GOLDEN_UPDATE=1 a file not yet stored in this run is
    written instead, once its screen has not changed for `settle` seconds."""
    views = [(golden_path(folder, name), end, masks) for folder, end, masks in views]
    golden = {path: _read_golden(path) for path, _, _ in views}
    deadline = time.time() + timeout
    last, since = {}, {}
    while True:
        for _, end, _ in views:
            end.pump(0.02)
        now = time.time()
        done = True
        for path, end, masks in views:
            form = screen_form(end.screen, masks)
            if GOLDEN_UPDATE and path not in _stored:
                if last.get(path) != form:
                    last[path], since[path] = form, now
                if now - since[path] < settle:
                    done = False
                    continue
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(form)
                _stored.add(path)
                golden[path] = form
            elif form != golden[path]:
                done = False
        if done:
            return
        if now > deadline:
            break
    report = []
    for path, end, masks in views:
        form = screen_form(end.screen, masks)
        shown = os.path.relpath(path, os.path.dirname(GOLDEN))
        if golden[path] is None:
            report.append("no golden file %s; the screen now:\n%s" % (shown, form))
        elif form != golden[path]:
            report.append("".join(difflib.unified_diff(golden[path].splitlines(True), form.splitlines(True),
                                                       shown, "the screen now")))
    raise AssertionError("screen %r differs from its golden file "
                         "(ZW_GOLDEN_UPDATE=1 stores the screens as they are now):\n%s" % (name, "\n".join(report)))


def lock_is_held(door):
    """Whether some node holds the door's lock now (a record lock on its lock file)."""
    import fcntl as _fcntl
    path = os.path.join(door, ".zarnword.lock")
    if not os.path.exists(path):
        return False
    with open(path, "rb+") as f:
        try:
            _fcntl.lockf(f, _fcntl.LOCK_EX | _fcntl.LOCK_NB)
        except OSError:
            return True
        _fcntl.lockf(f, _fcntl.LOCK_UN)
        return False


class DoorNode:
    """One node of a BBS on a shared door directory: its own node directory
    and drop file (DOOR32.SYS naming the socket, or DOOR.SYS with /H and the
    node's configuration zarnwordD.cfg, which the caller makes with
    doorsys_config), a caller on a socket; the door runs headless, as a BBS
    starts it."""

    WAIT = 60  # for any one reply: slow machines and sanitizer builds

    def __init__(self, door, number, name, doorsys=False, security=50, env=None):
        import subprocess
        self.door, self.number, self.name = door, number, name
        self.dir = os.path.join(os.path.dirname(door), "node%d" % number)
        os.makedirs(self.dir, exist_ok=True)
        door_end, caller_end = socket.socketpair()
        args = [ZARNWORD, "zarnword.cfg", "/P" + self.dir, "/N%d" % number]
        if doorsys:
            with open(os.path.join(self.dir, "DOOR.SYS"), "w") as f:
                f.write(door_sys(name=name, security=security))
            args += ["/H%d" % door_end.fileno(), "/MD"]
        else:
            with open(os.path.join(self.dir, "DOOR32.SYS"), "w") as f:
                f.write(door32_sys(door_end.fileno(), name=name, node=number, security=security))
        environment = dict(os.environ)
        environment.update(env or {})
        self.log = os.path.join(self.dir, "stderr.log")
        with open(self.log, "ab") as log:
            self.process = subprocess.Popen(args, cwd=door, pass_fds=[door_end.fileno()], stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=log, env=environment)
        door_end.close()
        self.c = Caller(caller_end.detach())

    def expect(self, *needles, timeout=None):
        try:
            return self.c.expect(*needles, timeout=timeout or self.WAIT)
        except AssertionError as e:
            raise AssertionError("node %d: %s" % (self.number, e))

    def send(self, keys):
        self.c.send(keys.encode("cp437") if isinstance(keys, str) else keys, settle=0)

    def logon(self):
        self.expect("\x1b[!")
        self.send("RIPSCRIP015400")  # a quick answer keeps the start short
        self.expect("Version 1.40")
        self.send(" ")
        self.expect("Choice:")

    def open_puzzle(self, digit="1"):
        self.send("p")
        self.expect("Puzzle #, (N)ext page")
        self.send(digit)
        self.expect("Clue = ")

    def answer(self, steps, word, clue=None):
        """Moves on by that many words (6), gives the answer; True when it was right."""
        for _ in range(steps):
            self.send("6")
            self.expect("Clue = ")
        if clue:
            self.expect(clue)
        self.send("e")
        self.expect("Your answer:")
        self.send(word.lower() + "\r")
        right = self.expect("Correct!", "That is incorrect.") == 0
        self.expect("\x1b[15;77f")  # the guesses left, after the pause
        return right

    def leave_puzzle(self, timeout=None):
        self.send("q")
        self.expect("Puzzle #, (N)ext page", timeout=timeout)

    def quit(self, in_chooser=True):
        """Q in the chooser, Q in the menu, a key for the high scores: exit code 0."""
        if in_chooser:
            self.send("q")
            self.expect("Choice:")
        self.send("q")
        self.expect("Hit a key to continue")
        self.send(" ")
        code = self.process.wait(timeout=self.WAIT)
        check(code == 0, "node %d: exit code %r" % (self.number, code))
        self.close()

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if not self.c.closed:
            self.c.hang_up()


def doorsys_config(door):
    """zarnwordD.cfg beside zarnword.cfg, for nodes whose BBS writes DOOR.SYS (/MD)."""
    with open(os.path.join(door, "zarnword.cfg")) as f:
        text = f.read()
    with open(os.path.join(door, "zarnwordD.cfg"), "w") as f:
        f.write(text.replace("BBSTYPE DOOR32", "BBSTYPE DOORSYS"))


def shared_door(puzzles, **keys):
    """A door directory for DOOR32.SYS and DOOR.SYS nodes holding only the given puzzles."""
    door = door_copy()
    for name in os.listdir(door):
        if is_puzzle_name(name):
            os.remove(os.path.join(door, name))
    for name, data in puzzles.items():
        with open(os.path.join(door, name), "wb") as f:
            f.write(data)
    set_config(door, dict({"BBSTYPE": "DOOR32"}, **keys))
    doorsys_config(door)
    return door


def solved_words(door, name):
    """{answer: solved} of a puzzle file, or None when there is none of that name."""
    path = os.path.join(door, name)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return {answer: solved for answer, _, solved in parse_puzzle(f.read())[2]}


def run_at_once(nodes, body):
    """Runs body(k, node) for every node in a thread of its own, waits for all,
    closes the nodes and raises the first failure. body may wait on the
    Barrier it gets as node.together, which every thread shares."""
    import threading
    together = threading.Barrier(len(nodes))
    errors = []

    def run(k, node):
        try:
            body(k, node)
        except Exception as e:  # raised by the caller's thread below
            errors.append(e)
            together.abort()

    for n in nodes:
        n.together = together
    threads = [threading.Thread(target=run, args=(k, n), daemon=True) for k, n in enumerate(nodes)]
    try:
        for t in threads:
            t.start()
        for t in threads:
            t.join()
    finally:
        for n in nodes:
            n.close()
    if errors:
        raise errors[0]


# CAT and EYE across, CUE and TEE down, 3 by 3.
FOUR_WORDS = puzzle_text("Small one", [("1,1", "CAT", "Feline", False), ("1,3", "EYE", "You see with it", False)],
                         [("1,1", "CUE", "Hint for an actor", False), ("3,1", "TEE", "Golf peg", False)])
# Eight words across, one on every other row, clued "Clue 0" to "Clue 7"; CUE
# down crosses the first two, so no caller who solves only one completes it.
EIGHT_ACROSS = ["CAT", "EYE", "DOG", "FOX", "HEN", "OWL", "YAK", "GNU"]
EIGHT_WORDS = puzzle_text("Eight words",
                          [("1,%d" % (2 * i + 1), w, "Clue %d" % i, False) for i, w in enumerate(EIGHT_ACROSS)],
                          [("1,1", "CUE", "Hint for an actor", False)], columns=3, rows=15)
