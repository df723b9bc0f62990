"""Eight nodes at once on one door directory: on each, callers on telnet
sockets (a DOOR32.SYS, or a DOOR.SYS and /H, per node with /P and /N) call
again and again, play and answer, upload puzzles, view the scores and quit,
while a sysop deletes and adds puzzles from the shell and, on node 1, from
the chooser. Afterwards
every puzzle file and both display files are whole, every word a caller was
told was right is solved in its puzzle's file (open or solved) unless the
puzzle was deleted, the player record file holds whole records only, each
caller's record once, with exactly the answers that caller was told were
right and wrong.

ZW_NODES_SECONDS (default 4) bounds the calling; ZW_SEED repeats a run.
By hand, for the long form: ZW_NODES_SECONDS=300 /usr/bin/python3 test_nodes.py"""
import itertools
import os
import random
import re
import shutil
import socket
import subprocess
import sys
import threading
import time

from zwtest import (Caller, ZARNWORD, check, check_high_score_files, door32_sys, door_copy, door_sys, is_puzzle_name,
                    parse_puzzle, player_records, puzzle_text, set_config)

NODES = 8
GUESSES = 30000
SYSOP_SECURITY = 200
WAIT = 60  # seconds for any one reply: slow machines and sanitizer builds

SMALL = [  # (title, across, down): 3 by 3, CAT / EYE across, CUE / TEE down
    ("Small %s" % tag, [("1,1", "CAT", "Feline %s" % tag, False), ("1,3", "EYE", "You see with it %s" % tag, False)],
     [("1,1", "CUE", "Hint for an actor %s" % tag, False), ("3,1", "TEE", "Golf peg %s" % tag, False)])
    for tag in "ABCDEFGHIJKL"
]


def record_name(name):
    """The caller's name as the door forms it from the drop file (first word,
    then the rest without blanks, each cut to 30) and stores it (cut to 36)."""
    first, _, rest = name.upper().partition(" ")
    return (first[:30] + " " + rest.replace(" ", "")[:30])[:36]


def small_puzzle(i, author="The Sysop"):
    title, across, down = SMALL[i % len(SMALL)]
    return puzzle_text(title, across, down, author)


class Tally:
    def __init__(self):
        self.lock = threading.Lock()
        self.answers = {}  # name -> [right, wrong]
        self.calls = 0
        self.callers = set()  # as the records name them
        self.uploads = 0
        self.deleted = 0
        self.gone = set()  # extensions of deleted puzzle files, open or solved
        self.solved = []  # (extension, answer) of every answer told right

    def delete(self, name):
        with self.lock:
            self.deleted += 1
            self.gone.add(name.partition(".")[2].upper())

    def called(self, name):
        with self.lock:
            self.callers.add(name)

    def answer(self, name, right):
        with self.lock:
            counts = self.answers.setdefault(name, [0, 0])
            counts[0 if right else 1] += 1


class Node(threading.Thread):
    def __init__(self, number, door, answers, tally, deadline, seed):
        super().__init__(daemon=True)
        self.number, self.door, self.answers, self.tally = number, door, answers, tally
        self.deadline = deadline
        self.rng = random.Random(seed)
        self.dir = os.path.join(os.path.dirname(door), "node%d" % number)
        os.makedirs(self.dir, exist_ok=True)
        self.sysop = number == 1
        self.error = None
        self.names = ["NODE%d REGULAR%d" % (number, j) for j in range(3)]
        if number == 8:
            self.names.append("NODE8-RETURNS-WITH-A-LONG-NAME CALLER-WITH-A-LONG-LAST-NAME")  # stored cut to 36
        self.fresh = 0

    # --- one caller's session -------------------------------------------
    def expect(self, *needles):
        try:
            return self.c.expect(*needles, timeout=WAIT)
        except AssertionError as e:
            raise AssertionError("node %d: %s" % (self.number, e))

    def send(self, data):
        self.c.send(data.encode("cp437"), settle=0)

    def run(self):
        try:
            while time.time() < self.deadline:
                self.call()
        except Exception as e:  # reported by the main thread
            self.error = e

    def call(self):
        if self.rng.random() < 0.5:
            name = self.rng.choice(self.names)
        else:
            self.fresh += 1
            name = "NODE%d NEWCOMER%d" % (self.number, self.fresh)
        door_end, caller_end = socket.socketpair()
        security = 255  # every caller sees the file names; only node 1 deletes
        args = [ZARNWORD, "zarnword.cfg", "/P" + self.dir, "/N%d" % self.number]
        if self.number % 2:
            # DOOR32.SYS names the line itself
            with open(os.path.join(self.dir, "DOOR32.SYS"), "w") as f:
                f.write(door32_sys(door_end.fileno(), name=name, node=self.number, security=security))
        else:
            # DOOR.SYS with the line on /H, and the node's own configuration (/M: zarnwordD.cfg)
            with open(os.path.join(self.dir, "DOOR.SYS"), "w") as f:
                f.write(door_sys(name=name, security=security))
            args += ["/H%d" % door_end.fileno(), "/MD"]
        env = dict(os.environ)
        env["ZW_UPLOAD"] = self.upload_file()
        log = open(os.path.join(self.dir, "stderr.log"), "ab")
        p = subprocess.Popen(args, cwd=self.door,
                             pass_fds=[door_end.fileno()], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=log, env=env)
        door_end.close()
        log.close()
        self.c = Caller(caller_end.detach())
        try:
            self.session(name)
            code = p.wait(timeout=WAIT)
            check(code == 0, "node %d: exit code %r" % (self.number, code))
        finally:
            if p.poll() is None:
                p.kill()
                p.wait()
            os.close(self.c.fd)
        with self.tally.lock:
            self.tally.calls += 1

    def upload_file(self):
        """What the caller's transfer will deliver: a puzzle, mostly, or junk."""
        path = os.path.join(self.dir, "upload.txt")
        if self.rng.random() < 0.8:
            data = small_puzzle(self.rng.randrange(len(SMALL)), author="Anybody")
        else:
            data = b"not a puzzle\r\n" * self.rng.randrange(1, 50)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def session(self, name):
        self.expect("\x1b[!")
        self.send("RIPSCRIP015400")  # a quick answer keeps the start short
        self.expect("Version 1.40")
        self.send(" ")
        self.expect("Choice:")
        name = record_name(name)
        self.tally.called(name)
        for _ in range(self.rng.randrange(1, 4)):
            action = self.rng.random()
            if action < 0.6:
                self.choose(name)
            elif action < 0.8:
                self.upload()
            else:
                self.send("v")
                self.expect("Hit a key to continue")
                self.send(" ")
            self.expect("Choice:")
        self.send("q")
        self.expect("Hit a key to continue")
        self.send(" ")
        self.c.pump(0.1)

    def chooser_entries(self):
        """The numbers of the entries on the chooser page, and each one's file name."""
        entries = []
        for row in range(6, 15):
            m = re.match(r"^ *(\d)\) .* - (\S+)( <SOLVED>)? *$", self.c.row(row))
            if m:
                entries.append((m.group(1), m.group(2)))
        return entries

    def choose(self, name):
        self.send("p")
        self.expect("Puzzle #, (N)ext page")
        self.c.pump(0.05)
        for _ in range(self.rng.randrange(1, 3)):
            entries = self.chooser_entries()
            if self.sysop and len(entries) > 4 and self.rng.random() < 0.3:
                self.delete(entries)
                continue
            if not entries:
                break
            digit, file_name = self.rng.choice(entries)
            start = self.c.mark
            self.send(digit)
            got = self.expect("Clue = ", "You uploaded that puzzle!", "Error loading Puzzle", "Puzzle #, (N)ext")
            if got == 0:
                # With every word solved (a solved file, or one whose new name was taken) E does
                # nothing; the grid then shows no open cell.
                self.play(name, b"__" not in self.c.raw[start:self.c.mark], file_name)
            elif got in (1, 2):
                self.send(" ")
                self.expect("Puzzle #, (N)ext")
            self.c.pump(0.05)
        self.send("q")

    def delete(self, entries):
        digit, file_name = self.rng.choice(entries)
        self.send("d")
        self.expect("Which puzzle do you wish to delete?")
        self.send(digit)
        self.expect("? (y/N) ")
        self.send("y")
        if self.expect("Puzzle #, (N)ext", "Unable to delete!!") == 1:
            self.send(" ")
            self.expect("Puzzle #, (N)ext")
        else:
            self.tally.delete(file_name)
        self.c.pump(0.05)

    def clue(self):
        m = re.match(rb"([^\x1b\r\n]*)", self.c.raw[self.c.mark:])
        return m.group(1).decode("cp437")

    def play(self, name, solved, file_name):
        self.c.pump(0.05)
        clue = self.clue()
        told = []
        for _ in range(self.rng.randrange(0, 4)):
            if solved:
                break
            self.send("e")
            got = self.expect("Your answer:", "Already answered!", "Your puzzle!", "No guesses left")
            if got == 0:
                answer = self.answers.get(clue, "ZZZ")
                if self.rng.random() < 0.3:
                    answer = "WRONG"
                self.send(answer.lower() + "\r")
                right = self.expect("Correct!", "That is incorrect.") == 0
                self.tally.answer(name, right)
                if right:
                    told.append((file_name.partition(".")[2].upper(), answer))
            move = self.rng.choice(["6", "4", " ", "a", "d"])
            self.send(move)
            self.expect("Clue = ")
            self.c.pump(0.02)
            clue = self.clue()
        self.send("q")
        got = self.expect("Puzzle #, (N)ext", "Unable to rename solved puzzle", "Unable to save puzzle")
        if got > 0:
            self.send(" ")
            self.expect("Puzzle #, (N)ext")
        if got < 2:  # saved: under the open name, or the solved one
            with self.tally.lock:
                self.tally.solved += told

    def upload(self):
        self.send("u")
        self.expect("(Q)uit: ")
        self.send("a")
        self.expect("Ready to Receive...")
        got = self.expect("Thank you!", "Error loading Puzzle", "Upload not received")
        if got == 1:
            self.send(" ")
            self.expect("I'm sorry, but the puzzle")
        elif got == 0:
            with self.tally.lock:
                self.tally.uploads += 1
        self.expect("<< Hit a key to continue >>")
        self.send(" ")


def shell_sysop(door, deadline, rng, tally, stop):
    """A sysop at the shell: now and then deletes a puzzle or copies one in
    (plainly, not atomically: a node may meet it half copied)."""
    n = 0
    for turn in itertools.count():
        time.sleep(rng.uniform(0.1, 0.5))
        if time.time() > deadline or stop.is_set():
            break
        names = [f for f in os.listdir(door) if is_puzzle_name(f)]
        if len(names) > 6 and turn % 2 == 0:
            victim = rng.choice(names)
            tally.delete(victim)  # before: a node may save it meanwhile
            try:
                os.remove(os.path.join(door, victim))
            except FileNotFoundError:
                pass
        else:
            n += 1
            with open(os.path.join(door, "ZWPUZZLE.S%02d" % (n % 100)), "wb") as f:
                f.write(small_puzzle(rng.randrange(len(SMALL))))


def answers_by_clue(door):
    answers = {}
    for _, across, down in SMALL:
        for _, answer, clue, _ in across + down:
            answers[clue] = answer
    for name in os.listdir(door):
        if is_puzzle_name(name):
            with open(os.path.join(door, name), "rb") as f:
                for answer, clue, _ in parse_puzzle(f.read())[2]:
                    answers[clue[:75]] = answer.upper()
    return answers


def main():
    seconds = float(os.environ.get("ZW_NODES_SECONDS", "4"))
    seed = int(os.environ.get("ZW_SEED", "1954"))
    print("nodes: %d for %.0f s, ZW_SEED=%d" % (NODES, seconds, seed))
    rng = random.Random(seed)
    door = door_copy({"ZWPUZZLE.T%02d" % i: small_puzzle(i) for i in range(6)})
    set_config(door, {"BBSTYPE": "DOOR32", "GUESSES": GUESSES, "SYSOPSEC": SYSOP_SECURITY})
    with open(os.path.join(door, "zarnword.cfg")) as f:
        doorsys = f.read().replace("BBSTYPE DOOR32", "BBSTYPE DOORSYS")
    with open(os.path.join(door, "zarnwordD.cfg"), "w") as f:
        f.write(doorsys)
    with open(os.path.join(door, "Protocol.DAT"), "w") as f:
        f.write("* the prepared file is the upload\n" + "Copy".ljust(34) + 'cp -- "$ZW_UPLOAD" "$1"\n')
    answers = answers_by_clue(door)
    tally = Tally()
    started = time.time()
    deadline = started + seconds
    nodes = [Node(k, door, answers, tally, deadline, rng.randrange(1 << 30)) for k in range(1, NODES + 1)]
    stop = threading.Event()
    sysop = threading.Thread(target=shell_sysop, args=(door, deadline, random.Random(rng.random()), tally, stop),
                             daemon=True)
    for t in nodes + [sysop]:
        t.start()
    for t in nodes:
        t.join()
    stop.set()
    sysop.join()
    took = time.time() - started
    print("calls %d, uploads %d, puzzles deleted %d, answers %d, in %.1f s" %
          (tally.calls, tally.uploads, tally.deleted, sum(sum(v) for v in tally.answers.values()), took))
    for t in nodes:
        if t.error:
            with open(os.path.join(t.dir, "stderr.log"), "rb") as f:
                print("node %d standard error:\n%s" % (t.number, f.read().decode("latin-1")[-2000:]))
            raise t.error

    # Every puzzle file whole.
    puzzles = 0
    for name in sorted(os.listdir(door)):
        if is_puzzle_name(name):
            with open(os.path.join(door, name), "rb") as f:
                try:
                    parse_puzzle(f.read())
                except AssertionError as e:
                    raise AssertionError("%s: %s" % (name, e))
            puzzles += 1
    check(puzzles > 0, "no puzzle left")

    # Every word a caller was told was right is solved in its file, whatever other nodes did.
    files = {}
    for name in os.listdir(door):
        if is_puzzle_name(name):
            with open(os.path.join(door, name), "rb") as f:
                files.setdefault(name.partition(".")[2].upper(), []).append(parse_puzzle(f.read())[2])
    kept = 0
    for extension, answer in tally.solved:
        if extension in tally.gone:
            continue
        check(extension in files, "the puzzle .%s is gone, though nobody deleted it" % extension)
        check(any(a.upper() == answer and solved for words in files[extension] for a, _, solved in words),
              ".%s: %s was told right but is not solved in the file" % (extension, answer))
        kept += 1

    with open(os.path.join(door, "Zarnword.Usr"), "rb") as f:
        records = player_records(f.read())
    names = [r[0] for r in records]
    check(len(names) == len(set(names)), "a caller has two records: %r" % sorted(n for n in names if names.count(n) > 1))
    check(set(names) == tally.callers, "records without a caller %r, callers without a record %r"
          % (set(names) - tally.callers, tally.callers - set(names)))
    same_day = len({(r[1], r[2], r[3]) for r in records}) == 1
    for r in records:
        right, wrong = tally.answers.get(r[0], (0, 0))
        check((r[6], r[7]) == (right, wrong), "%s: %d right and %d wrong in the record, told %d and %d"
              % (r[0], r[6], r[7], right, wrong))
        if same_day:
            check(r[5] == GUESSES - right - wrong, "%s: %d guesses left" % (r[0], r[5]))
    check_high_score_files(door, names)
    print("%d puzzle files, %d records, all whole; %d right answers all kept" % (puzzles, len(records), kept))
    shutil.rmtree(os.path.dirname(door), ignore_errors=True)


if __name__ == "__main__":
    main()
    sys.exit(0)
