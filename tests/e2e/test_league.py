"""A league of three boards over real binkd on loopback: a hub (21:1/100,
its binkd listening) and two members (21:1/101, 21:1/102), each with its
own binkd configuration (port, BSO outbound, secure inbound, session
passwords), door directory and league directory; every poll is a one-shot
binkd of the member's (binkd -p -P), driven by the test.

- a puzzle published at the hub reaches both doors after their polls;
- a caller on each member board (a socket line) solves a word of it; after
  send, poll and toss rounds the standings are the same on all three boards
  and name both callers, and a caller sees them in the door's menu entry;
- a packet altered in transit, a packet replayed, a packet signed by a key
  not on the roster and a transfer cut short by killing binkd are each
  refused or harmless, the standings unchanged, nothing lost: the refused
  files are kept in refused/ with the reason in the log;
- a board offline for several rounds catches up with one poll."""
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

from zwtest import BUILD, FOUR_WORDS, DoorNode, check, free_port, puzzle_text, shared_door

ZARNLEAGUE = os.path.join(BUILD, "zarnleague")
BINKD = shutil.which("binkd") or "/usr/sbin/binkd"
LEAGUE = "Crossword Cup"
HUB = "21:1/100"


class Board:
    """One BBS of the league: its binkd, door and league directories."""

    def __init__(self, root, name, address, password, hub_key=None, hub_port=None):
        self.name, self.address = name, address
        self.root = os.path.join(root, name)
        for d in ("outb", "in", "insecure", "temp", "league"):
            os.makedirs(os.path.join(self.root, d))
        self.port = free_port()
        self.config = os.path.join(self.root, "league", "league.cfg")
        self.door = shared_door({})
        args = ["init", "--league", LEAGUE, "--address", address, "--hub", HUB, "--board", name.capitalize() + " BBS",
                "--outbound", self.dir("outb"), "--inbound", self.dir("in"), "--insecure", self.dir("insecure"),
                "--door", self.door]
        if hub_key:
            args += ["--hub-key", hub_key]
        out = self.league(*args)
        self.key = out.strip().splitlines()[-1]
        with open(os.path.join(self.door, "zarnword.cfg"), "a") as f:
            f.write("LEAGUE %s\n" % self.config)
        self.binkd_config(password, hub_port)

    def dir(self, name):
        return os.path.join(self.root, name)

    def binkd_config(self, password, hub_port, limit=None, name="binkd.cfg"):
        lines = [
            "domain fidonet %s 21" % self.dir("outb"),
            "address %s@fidonet" % self.address,
            'sysname "%s"' % self.name, 'sysop "Sysop"', 'location "Loopback"', "nodeinfo 115200,TCP,BINKP",
            "log %s" % self.dir("binkd.log"), "loglevel 4", "conlog 0",
            "iport %d" % self.port, "pid-file %s" % self.dir("binkd.pid"),
            "inbound %s" % self.dir("in"), "inbound-nonsecure %s" % self.dir("insecure"),
            "temp-inbound %s" % self.dir("temp"),
        ]
        if hub_port is None:  # the hub: a line for every member, who calls it
            lines += ["node %s@fidonet - %s" % (a, p) for a, p in password]
        else:
            bandwidth = " -bw 0/%s" % limit if limit else ""
            lines.append("node %s@fidonet%s 127.0.0.1:%d %s" % (HUB, bandwidth, hub_port, password))
        with open(self.dir(name), "w") as f:
            f.write("\n".join(lines) + "\n")
        return self.dir(name)

    def league(self, *args, code=0):
        done = subprocess.run([ZARNLEAGUE, "--config", self.config] + list(args), capture_output=True, text=True,
                              timeout=120)
        check(done.returncode == code, "%s: zarnleague %s: exit %d\n%s%s" %
              (self.name, " ".join(args), done.returncode, done.stdout, done.stderr))
        return done.stdout

    def poll(self, config="binkd.cfg"):
        """One session with the hub, as cron's binkd -p -P has it."""
        done = subprocess.run([BINKD, "-p", "-q", "-P", HUB, self.dir(config)], capture_output=True, timeout=120)
        check(done.returncode == 0, "%s: binkd poll: %r" % (self.name, done.stderr))

    def standings(self):
        lines = self.league("standings").splitlines()
        return lines[1:]  # after the heading, which names no board

    def refused(self):
        return sorted(os.listdir(os.path.join(self.root, "league", "refused")))

    def log(self):
        with open(os.path.join(self.root, "league", "league.log")) as f:
            return f.read()

    def spool(self):
        folder = os.path.join(self.root, "league", "spool")
        return [os.path.join(folder, n) for n in sorted(os.listdir(folder))]


def wait_for_port(port, timeout=60):
    """The hub's binkd takes its port a moment after it starts."""
    end = time.time() + timeout
    while True:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            check(time.time() < end, "binkd never listened on %d" % port)
            time.sleep(0.05)


def caller_solves(board, node, name, steps, word, digit="1"):
    n = DoorNode(board.door, node, name)
    try:
        n.logon()
        n.open_puzzle(digit)
        check(n.answer(steps, word), "%s: %s refused" % (name, word))
        n.leave_puzzle()
        n.quit()
    finally:
        n.close()


def round_trip(hub, members):
    """Every member sends and polls, the hub tosses and sends, every member polls and tosses."""
    for m in members:
        m.league("send")
        m.poll()
    hub.league("toss")
    hub.league("send")
    for m in members:
        m.poll()
        m.league("toss")


def big_puzzle():
    """20 by 20, 70 words with long clues: a packet binkd takes seconds over at 1 KB/s."""
    across = [("%d,%d" % (c, r), "AB", "Clue for the word at %d,%d, long enough to weigh something on the line" % (c, r),
               False) for r in range(1, 21, 2) for c in range(1, 20, 3)]
    down = [("3,1", "A" * 20, "Down the third column", False)]
    return puzzle_text("Big one", across, down, columns=20, rows=20)


def main():
    root = tempfile.mkdtemp(prefix="zw-e2e-league-")
    passwords = [("21:1/101", "pw-one"), ("21:1/102", "pw-two")]
    hub = Board(root, "hub", HUB, passwords)
    one = Board(root, "one", "21:1/101", "pw-one", hub.key, hub.port)
    two = Board(root, "two", "21:1/102", "pw-two", hub.key, hub.port)
    members = [one, two]
    for m in members:
        check("added" in hub.league("roster", "add", m.address, m.key), "roster")
    server = subprocess.Popen([BINKD, "-s", "-q", hub.dir("binkd.cfg")], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        wait_for_port(hub.port)
        with open(os.path.join(root, "small.txt"), "wb") as f:
            f.write(FOUR_WORDS)
        check("league puzzle 1" in hub.league("publish", os.path.join(root, "small.txt")), "published")
        hub.league("send")
        for m in members:
            m.poll()
            m.league("toss")
            with open(os.path.join(m.door, "ZWPUZZLE._01"), "rb") as f:
                check(b"Small one" in f.read(), "%s: the league puzzle in the door" % m.name)
        print("a published puzzle reached both doors")

        caller_solves(one, 1, "Ann Able", 0, "CAT")
        caller_solves(two, 1, "Bob Best", 1, "EYE")
        with open(os.path.join(one.door, "ZWLEAGUE.SCO")) as f:
            check(f.read().startswith("_01\tA\t1\t1\tCAT\tANN ABLE\t"), "the door's record of the word")
        round_trip(hub, members)
        expected = hub.standings()
        for b in members:
            check(b.standings() == expected, "%s: %r against the hub's %r" % (b.name, b.standings(), expected))
        text = "\n".join(expected)
        check("ANN ABLE, One BBS: 3 points" in text and "BOB BEST, Two BBS: 3 points" in text, text)
        print("the standings are the same on all three boards and name both callers")

        n = DoorNode(two.door, 2, "Cy Caller")
        try:
            n.logon()
            check("(L)eague standings" in n.c.text(), n.c.text())
            n.send("l")
            n.expect("Hit a key to continue")
            screen = n.c.text()
            check("ANN ABLE" in screen and "BOB BEST" in screen and LEAGUE in screen, screen)
            n.send(" ")
            n.expect("Choice:")
            n.quit(in_chooser=False)
        finally:
            n.close()
        print("a caller sees them in the door")

        # In transit: everything again from the hub, one packet of it changed on its way.
        hub.league("send", "--all")
        packets = hub.spool()
        check(packets, "the hub's packets are in its spool until binkd sends them")
        kept = {p: open(p, "rb").read() for p in packets}
        standings_packet = next(p for p, data in kept.items() if b'"kind":"standings"' in data)
        doc = json.loads(kept[standings_packet])
        doc["payload"]["scores"][0]["points"] = 999
        with open(os.path.join(one.dir("in"), "00000001.zwl"), "w") as f:
            json.dump(doc, f)
        one.poll()
        two.poll()
        one.league("toss")
        two.league("toss")
        check(one.standings() == expected and two.standings() == expected, "after the copies and the change")
        check("00000001.zwl" in one.refused() and "its signature is not that of 21:1/100" in one.log(),
              one.log())
        print("a packet altered in transit is refused")

        # A replay: a packet the board has taken, brought again.
        with open(os.path.join(one.dir("in"), "00000002.zwl"), "wb") as f:
            f.write(kept[standings_packet])
        one.league("toss")
        check("00000002.zwl" in one.refused() and "was taken before (a copy, or a replay)" in one.log(), one.log())
        check(one.standings() == expected, "after the replay")
        print("a replayed packet is refused")

        # Someone with a key of his own posing as the hub.
        rogue = Board(root, "rogue", HUB, [("21:1/101", "x")])
        rogue.league("roster", "add", "21:1/101", one.key)
        rogue.league("publish", os.path.join(root, "small.txt"))
        rogue.league("send")
        for k, p in enumerate(rogue.spool()):
            shutil.copy(p, os.path.join(one.dir("in"), "0000000" + str(3 + k) + ".zwl"))
        one.league("toss")
        check("its signature is not that of 21:1/100" in one.log() and len(one.refused()) == 4, one.refused())
        check(one.standings() == expected, "after the rogue's packets")
        print("packets signed by a key not on the roster are refused")

        # binkd killed in the middle of a transfer: nothing half-written is taken.
        with open(os.path.join(root, "big.txt"), "wb") as f:
            f.write(big_puzzle())
        check("league puzzle 2" in hub.league("publish", os.path.join(root, "big.txt")), "the big one")
        hub.league("send")
        slow = one.binkd_config("pw-one", hub.port, limit="1k", name="binkd-slow.cfg")
        poll = subprocess.Popen([BINKD, "-p", "-q", "-P", HUB, slow], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)
        end = time.time() + 60
        while time.time() < end and not any(n.endswith(".dt") and os.path.getsize(os.path.join(one.dir("temp"), n))
                                            for n in os.listdir(one.dir("temp"))):
            time.sleep(0.05)
        os.killpg(poll.pid, signal.SIGKILL)
        poll.wait()
        check(any(n.endswith(".dt") for n in os.listdir(one.dir("temp"))), "the transfer was cut short")
        check(not [n for n in os.listdir(one.dir("in")) if n.lower().endswith(".zwl")], os.listdir(one.dir("in")))
        one.league("toss")
        check(not os.path.exists(os.path.join(one.door, "ZWPUZZLE._02")) and one.standings() == expected,
              "a cut transfer leaves nothing taken")
        # The killed binkd's busy flags stay, as after any crash of binkd: the sysop removes them.
        for n in os.listdir(one.dir("outb")):
            if n.lower().endswith((".bsy", ".csy")):
                os.remove(os.path.join(one.dir("outb"), n))
        one.poll()
        one.league("toss")
        check(os.path.exists(os.path.join(one.door, "ZWPUZZLE._02")), "the whole packet came with the next poll")
        print("a transfer cut short by killing binkd is harmless, and completes later")

        # Board two is offline for three rounds while the league goes on.
        caller_solves(one, 2, "Dee Doe", 1, "EYE", digit="2")  # "Big one" comes first
        for _ in range(3):
            round_trip(hub, [one])
        two.poll()
        two.league("toss")
        check(os.path.exists(os.path.join(two.door, "ZWPUZZLE._02")), "two has the big puzzle now")
        expected = hub.standings()
        check("DEE DOE, One BBS" in "\n".join(expected), expected)
        for b in members:
            check(b.standings() == expected, "%s: %r against the hub's %r" % (b.name, b.standings(), expected))
        print("a board offline for three rounds catches up with one poll")
        status = hub.league("status")
        check("21:1/101" in status and "21:1/102" in status and "Refused packets: 0" in status, status)
    finally:
        os.killpg(server.pid, signal.SIGTERM)
        server.wait()
    shutil.rmtree(root, ignore_errors=True)
    for b in (hub, one, two):
        shutil.rmtree(os.path.dirname(b.door), ignore_errors=True)


if __name__ == "__main__":
    main()
    sys.exit(0)
