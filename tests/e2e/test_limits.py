"""Abused or abandoned calls end on time and leave nothing behind, each on a
socket line of its own with MAXTIME 1 where the clock is what ends it: a
caller who never reads, a frozen ZMODEM upload, a caller who trickles bytes,
an upload command that never ends. Beside them: a transfer through which
nothing passes, a 50 MB upload against the 1 MB cap, the daily upload limit,
SIGKILL during an upload, and a drop file name with an escape sequence. The
scenarios run at the same time, so the minute each waits is spent once."""
import os
import signal
import socket
import subprocess
import sys
import threading
import time
import traceback

from zwtest import (DoorNode, check, door_copy, door_sys, player_records, quit_call, run_at_once, scratch,
                    set_config, shared_door, socket_caller)

LIMIT = 60  # MAXTIME 1
GRACE = 10  # what "a few seconds" may take on a loaded machine

PUZZLE = (b"Caller's own\r\n3\r\n3\r\nWhoever\r\n"
          b"---------------------------------------------------- ACROSS\r\n"
          b"1,1 CAT\r\nFeline\r\n\r\n"
          b"---------------------------------------------------- DOWN\r\n"
          b"1,1 COW\r\nDairy animal\r\n\r\n"
          b"---------------------------------------------------- END\r\n")

CAT_PROTOCOL = "Cat".ljust(33) + " " + 'cat > "$1"'


def start(keys=None, telnet=True, name="JANE CALLER", extra=None):
    door = door_copy(dict({"DOOR.SYS": door_sys(name=name)}, **(extra or {})))
    config = {"BBSTYPE": "DOORSYS", "TELNET": "ON" if telnet else "OFF"}
    config.update(keys or {})
    set_config(door, config)
    started = time.time()
    p, c = socket_caller(door, telnet=telnet)
    c.wait_raw(b"\x1b[!")
    c.send(b"RIPSCRIP015400")  # a quick answer keeps the start short
    c.wait_for("Version 1.40", timeout=20)
    c.send(b" ")
    c.wait_for("Choice:")
    return door, p, c, started


def transfer_dirs(door):
    return [n for n in os.listdir(door) if n.startswith(".zw-")]


def programs_in(door):
    """Processes whose working directory is in the door directory (a transfer
    program runs in its upload's directory)."""
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) == os.getpid():
            continue
        try:
            cwd = os.readlink("/proc/%s/cwd" % pid)
        except OSError:
            continue
        if cwd.startswith(door + "/"):
            found.append(int(pid))
    return found


def ends_on_time(door, p, started):
    code = p.exit_code if p.exit_code is not None else p.wait_exit(timeout=LIMIT + GRACE + 20)
    took = time.time() - started
    check(code == 0, "exit code %r" % code)
    check(LIMIT - 1 <= took <= LIMIT + GRACE, "ended %.1f s after the start, the limit is %d s" % (took, LIMIT))
    check(not transfer_dirs(door), "left: %r" % transfer_dirs(door))
    check(not programs_in(door), "programs left running: %r" % programs_in(door))


def pick_upload(c, letter=b"a"):
    c.raw = b""
    c.send(b"u")
    c.wait_for("(Q)uit:")
    c.send(letter)
    c.wait_raw(b"Ready to Receive...")


class CallerProgram:
    """The caller's transfer program on the line: given the socket itself on a
    raw line, or through a relay doing the telnet coding of IAC. The relay
    passes at most `rate` bytes a second each way, and freeze() stops it and
    the program, as a terminal program that hangs."""

    def __init__(self, c, argv, cwd, rate=None):
        self.c, self.rate, self.frozen = c, rate, False
        if not c.telnet:
            self.child = subprocess.Popen(argv, cwd=cwd, stdin=c.fd, stdout=c.fd, stderr=subprocess.DEVNULL)
            return
        self.ours, theirs = socket.socketpair()
        self.child = subprocess.Popen(argv, cwd=cwd, stdin=theirs.fileno(), stdout=theirs.fileno(),
                                      stderr=subprocess.DEVNULL)
        theirs.close()
        threading.Thread(target=self._relay, daemon=True).start()

    def freeze(self):
        self.frozen = True
        self.child.send_signal(signal.SIGSTOP)

    def kill(self):
        self.child.kill()

    def _relay(self):
        import select
        c, iac, chunk = self.c, False, 65536 if not self.rate else max(1, self.rate // 20)
        while True:
            if self.frozen:
                time.sleep(0.2)
                continue
            try:
                r, _, _ = select.select([self.ours, c.fd], [], [], 0.05)
                if self.ours in r:
                    data = self.ours.recv(chunk)
                    if not data:
                        return
                    os.write(c.fd, data.replace(b"\xff", b"\xff\xff"))
                if c.fd in r:
                    data = os.read(c.fd, chunk)
                    if not data:
                        return
                    out = bytearray()
                    for b in data:
                        if iac:
                            iac = False
                            if b == 255:
                                out.append(255)
                        elif b == 255:
                            iac = True
                        else:
                            out.append(b)
                    self.ours.sendall(bytes(out))
            except OSError:
                return
            if self.rate:
                time.sleep(0.05)


def reader_stops():
    """Keys keep coming; what the door sends is never read."""
    door, p, c, started = start({"MAXTIME": "1"}, extra={"Zarnword.HLP": b"help " * 400000})
    try:
        c.send(b"h", settle=0)
        # From here on the caller never reads again.
        while time.time() < started + LIMIT + GRACE + 20:
            try:
                os.write(c.fd, b" ")
            except OSError:
                break
            p.pump(0.5)
            pid, status = os.waitpid(p.pid, os.WNOHANG)
            if pid:
                p.exit_code = os.waitstatus_to_exitcode(status)
                break
        if p.exit_code is None:
            p.wait_exit(timeout=10)  # the line went first
        took = time.time() - started
        check(p.exit_code == 0, "exit code %r" % p.exit_code)
        check(LIMIT - 1 <= took <= LIMIT + GRACE, "ended %.1f s after the start" % took)
    finally:
        p.kill()


def frozen_zmodem():
    door, p, c, started = start({"MAXTIME": "1", "TRANSFERIDLE": "600"})
    sender = None
    try:
        pick_upload(c)
        inbox = scratch({"big.puz": os.urandom(600000)})
        # 20 KB a second through the caller's relay: still sending when it freezes.
        sender = CallerProgram(c, ["/usr/bin/sz", "-q", "big.puz"], inbox, rate=20000)
        time.sleep(3)
        sender.freeze()
        ends_on_time(door, p, started)
    finally:
        if sender:
            sender.kill()
        p.kill()


def trickle():
    door, p, c, started = start({"MAXTIME": "1", "TRANSFERIDLE": "600"})
    try:
        pick_upload(c)
        while time.time() < started + LIMIT + GRACE and p.exit_code is None:
            try:
                os.write(c.fd, b"abcd")  # 40 bytes a second
                c.pump(0.1)
            except OSError:
                break
            p.pump(0)
            pid, status = os.waitpid(p.pid, os.WNOHANG)
            if pid:
                p.exit_code = os.waitstatus_to_exitcode(status)
        ends_on_time(door, p, started)
    finally:
        p.kill()


def endless_command():
    door, p, c, started = start({"MAXTIME": "1", "TRANSFERIDLE": "600"}, telnet=False,
                                extra={"Protocol.DAT": CAT_PROTOCOL + "\r\n"})
    try:
        pick_upload(c)
        ends_on_time(door, p, started)
    finally:
        p.kill()


def idle_transfer():
    """Nothing passes: the transfer ends, the call goes on."""
    door, p, c, _ = start({"TRANSFERIDLE": "3"}, telnet=False)
    try:
        pick_upload(c)
        since = time.time()
        c.wait_for("Upload not received. Aborting!", timeout=20)
        took = time.time() - since
        check(3 <= took <= 3 + GRACE, "the transfer ended %.1f s after it started" % took)
        check(not transfer_dirs(door) and not programs_in(door), "left: %r" % os.listdir(door))
        c.send(b" ")
        c.wait_for("Choice:")
        quit_call(c, p)
    finally:
        p.kill()


def big_upload():
    door, p, c, _ = start(telnet=False)
    sender = None
    most = [0]
    watching = [True]

    def watch():
        while watching[0]:
            for d in transfer_dirs(door):
                total = 0
                for root, _, names in os.walk(os.path.join(door, d)):
                    for n in names:
                        try:
                            total += os.path.getsize(os.path.join(root, n))
                        except OSError:
                            pass
                most[0] = max(most[0], total)
            time.sleep(0.002)

    watcher = threading.Thread(target=watch, daemon=True)
    watcher.start()
    try:
        pick_upload(c)
        inbox = scratch()
        with open(os.path.join(inbox, "huge.puz"), "wb") as f:
            f.write(os.urandom(1 << 20) * 50)
        sender = CallerProgram(c, ["/usr/bin/sz", "-q", "huge.puz"], inbox)
        # The sender shares the caller's end of the line: nothing else reads it
        # until the door's cancel has stopped it.
        sender.child.wait(timeout=60)
        c.wait_for("Upload refused: it is larger than 1024 KB, the most this door takes.", timeout=60)
        watching[0] = False
        watcher.join()
        check(0 < most[0] <= (1 << 20) + 1, "the upload's directory held %d bytes" % most[0])
        check(not transfer_dirs(door) and not programs_in(door), "left: %r" % os.listdir(door))
        check(not [n for n in os.listdir(door) if n.startswith("ZwPuzzle.")], os.listdir(door))
        c.send(b" ")
        c.wait_for("Choice:")
        quit_call(c, p)
    finally:
        watching[0] = False
        if sender:
            sender.kill()
        p.kill()


def daily_limit():
    door, p, c, _ = start({"UPLOADSPERDAY": "2"}, telnet=False)
    try:
        for _ in range(2):
            pick_upload(c)
            sender = CallerProgram(c, ["/usr/bin/sz", "-q", "mine.puz"], scratch({"mine.puz": PUZZLE}))
            check(sender.child.wait(timeout=30) == 0, "sz failed")
            c.wait_for("Your puzzle has been received and validated.")
            c.wait_for("<< Hit a key to continue >>")
            c.send(b" ")
            c.wait_for("Choice:")
        c.raw = b""
        c.send(b"u")
        c.expect("You have uploaded 2 puzzles today, as many as a caller may. Please try again tomorrow.")
        check(b"Pick a transfer protocol" not in c.raw, "a refused caller is offered no protocol")
        c.send(b" ")
        c.wait_for("Choice:")
        quit_call(c, p)
        stored = [n for n in os.listdir(door) if n.startswith("ZwPuzzle.")]
        check(len(stored) == 2, stored)
        with open(os.path.join(door, "Zarnword.Usr"), "rb") as f:
            data = f.read()
        player_records(data)  # every record whole
        import datetime
        import struct
        today = datetime.date.today()
        check(struct.unpack("<HHHH", data[55:63]) == (today.year, today.month, today.day, 2), data[55:63])
    finally:
        p.kill()


def many_files():
    """A ZMODEM batch of 3,000 empty files, which would take as many inodes:
    stopped once the upload's directory holds more than 64 entries, the
    caller told, everything removed."""
    door, p, c, _ = start(telnet=False)
    try:
        pick_upload(c)
        names = ["e%04d" % i for i in range(3000)]
        sender = CallerProgram(c, ["/usr/bin/sz", "-q"] + names, scratch({n: b"" for n in names}))
        sender.child.wait(timeout=60)
        c.wait_for("Upload refused: it came as more than 64 files, the most this door takes.", timeout=30)
        check(not transfer_dirs(door), "left: %r" % transfer_dirs(door))
        check(not programs_in(door), "programs left running: %r" % programs_in(door))
        check(not [n for n in os.listdir(door) if n.startswith("ZwPuzzle.")], "nothing is stored")
        c.send(b" ")
        c.wait_for("Choice:")
        quit_call(c, p)
    finally:
        p.kill()


def uploads_today(door):
    """The day's uploads Jane's record counts, and the puzzles stored."""
    import datetime
    import struct
    with open(os.path.join(door, "Zarnword.Usr"), "rb") as f:
        data = f.read()
    check(len(player_records(data)) == 1, "one record")
    today = datetime.date.today()
    year, month, day, count = struct.unpack("<HHHH", data[55:63])
    counted = count if (year, month, day) == (today.year, today.month, today.day) else 0
    return counted, [n for n in os.listdir(door) if n.startswith("ZwPuzzle.")]


def raw_nodes(door, numbers):
    """Nodes on raw sockets (TELNET OFF), so the caller's sz has the line itself."""
    nodes = [DoorNode(door, k, "Jane Caller") for k in numbers]
    for node in nodes:
        node.c.telnet = False
    return nodes


def send_puzzle(node):
    """The caller's sz sends a puzzle to the node waiting for it; which
    answer the node gives: 0 stored, 1 the day's limit."""
    sender = CallerProgram(node.c, ["/usr/bin/sz", "-q", "mine.puz"], scratch({"mine.puz": PUZZLE}))
    check(sender.child.wait(timeout=120) == 0, "node %d: sz failed" % node.number)
    node.c.mark = 0  # pick_upload() started the bytes afresh
    return node.expect("Your puzzle has been received and validated.", "as many as a caller may")


def daily_limit_on_two_nodes():
    """UPLOADSPERDAY 1, one caller on two nodes: both pass the limit at U,
    the first stores his puzzle, and the second is held to the record on
    disk when it would store its own."""
    door = shared_door({"ZWPUZZLE.001": PUZZLE}, UPLOADSPERDAY="1", TELNET="OFF")
    nodes = raw_nodes(door, (1, 2))
    try:
        for node in nodes:
            node.logon()
            pick_upload(node.c)
        outcomes = [send_puzzle(node) for node in nodes]
        check(outcomes == [0, 1], "stored on the first node only: %r" % outcomes)
        counted, stored = uploads_today(door)
        check(counted == 1 and len(stored) == 1, "counted %d, stored %r" % (counted, stored))
    finally:
        for node in nodes:
            node.close()


def daily_limit_on_many_nodes(count=12):
    """The same on twelve nodes sending at the same moment: one puzzle stored."""
    door = shared_door({"ZWPUZZLE.001": PUZZLE}, UPLOADSPERDAY="1", TELNET="OFF")
    nodes = raw_nodes(door, range(1, count + 1))
    outcomes = [None] * count

    def body(k, node):
        node.logon()
        pick_upload(node.c)
        node.together.wait(timeout=120)
        outcomes[k] = send_puzzle(node)

    run_at_once(nodes, body)
    check(sorted(outcomes) == [0] + [1] * (count - 1), "one node stores: %r" % outcomes)
    counted, stored = uploads_today(door)
    check(counted == 1 and len(stored) == 1, "counted %d, stored %r" % (counted, stored))


def killed_during_upload():
    door, p, c, _ = start()
    try:
        pick_upload(c)
        deadline = time.time() + 10
        while not programs_in(door) and time.time() < deadline:
            time.sleep(0.05)
        check(programs_in(door), "no transfer program ran")
        os.kill(p.pid, signal.SIGKILL)
        p.wait_exit()
        deadline = time.time() + 5
        while programs_in(door) and time.time() < deadline:
            time.sleep(0.05)
        check(not programs_in(door), "programs outlived the door: %r" % programs_in(door))
        check(transfer_dirs(door), "the directory of a killed door is left for the next start")
    finally:
        p.kill()
    # The next call on the same door directory.
    p, c = socket_caller(door)
    try:
        c.wait_raw(b"\x1b[!")
        c.send(b"RIPSCRIP015400")
        c.wait_for("Version 1.40", timeout=20)
        check(not transfer_dirs(door), "left after the next start: %r" % transfer_dirs(door))
        c.send(b" ")
        c.wait_for("Choice:")
        quit_call(c, p)
    finally:
        p.kill()


def escape_in_the_name():
    """A name from the drop file that would clear every screen it reaches."""
    door, p, c, _ = start(name="\x1b[2Jevil caller", extra={"ZWPUZZLE.TST": PUZZLE.replace(b"Whoever", b"Sysop")})
    try:
        c.send(b"p")
        c.wait_for("Choose a Puzzle")
        row = next(r for r in range(6, 16) if "Caller's own" in c.row(r))
        c.send(c.row(row).split(")")[0].strip().encode())
        c.wait_for("Clue = Feline")
        c.send(b"e")
        c.wait_for("Your answer:")
        c.send(b"cat\r")
        c.wait_for("Correct!")
        c.send(b"q")
        c.wait_for("(Q)uit:")
        c.send(b"q")
        c.wait_for("Choice:")
        quit_call(c, p)
    finally:
        p.kill()
    with open(os.path.join(door, "Zarnword.Usr"), "rb") as f:
        names = [r[0] for r in player_records(f.read())]
    check(names == [".[2JEVIL CALLER"], names)
    with open(os.path.join(door, "ZarnHigh.asc"), "rb") as f:
        check(b" 1) .[2JEVIL CALLER" in f.read(), "the score file names the caller with a point")
    for name in os.listdir(door):
        path = os.path.join(door, name)
        if os.path.isfile(path) and name != "DOOR.SYS":
            with open(path, "rb") as f:
                check(b"\x1b[2J" not in f.read(), "%s holds the caller's escape sequence" % name)


SCENARIOS = [reader_stops, frozen_zmodem, trickle, endless_command, idle_transfer, big_upload, daily_limit,
             daily_limit_on_two_nodes, daily_limit_on_many_nodes, many_files, killed_during_upload,
             escape_in_the_name]


def main():
    only = sys.argv[1:]
    failures = []

    def run(scenario):
        try:
            scenario()
        except Exception:
            failures.append((scenario.__name__, traceback.format_exc()))

    threads = [threading.Thread(target=run, args=(s,)) for s in SCENARIOS if not only or s.__name__ in only]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for name, trace in failures:
        print("== %s\n%s" % (name, trace))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
