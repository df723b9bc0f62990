"""Crashes and endings at random moments.

- The door killed with SIGKILL while it opens the caller's record
  (OpenPlayerRecord, over a record file of 20,000 records), while it
  stores the record and saves the puzzle after a play visit
  (StorePlayerRecord, SaveProgress), and while it writes the high scores
  (ShowHighScores): every file is afterwards either its old or its new whole
  self.
- The puzzle maker killed while it saves over a puzzle: the same.
- The caller hanging up at a random moment of a play visit: exit code 0,
  the sysop's terminal given back, and the visit saved as far as it went:
  no answer the caller was told was right lost, no wrong one given back.

ZW_CRASH_TRIALS (default 2) trials of each kind; ZW_SEED repeats a run.
By hand, for the long form: ZW_CRASH_TRIALS=100 /usr/bin/python3 test_crash.py"""
import datetime
import os
import random
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

from zwtest import (Pty, ZARNASST, check, door_copy, door_sys, parse_puzzle, player_records, puzzle_text,
                    set_config, snapshot, socket_caller)

NAME = "JANE CALLER"
OTHERS = 20000  # records before the caller's: each search reads some 11 MB


def record(name, date, guesses, right, wrong, points):
    weekday = (date.weekday() + 1) % 7
    raw = bytes([len(name)]) + name.encode() + bytes(36 - len(name))
    return raw + struct.pack("<HHHHhHHi", date.year, date.month, date.day, weekday, guesses, right, wrong,
                             points) + bytes(500)


def small():
    return puzzle_text("Small one", [("1,1", "CAT", "Feline", False), ("1,3", "EYE", "You see with it", False)],
                       [("1,1", "CUE", "Hint for an actor", False), ("3,1", "TEE", "Golf peg", False)])


def template():
    """The door directory every trial starts from."""
    yesterday = datetime.date.today() - datetime.timedelta(days=1)
    others = b"".join(record("CALLER %05d" % i, yesterday, 3, i % 7, i % 5, i % 97) for i in range(OTHERS))
    door = door_copy({"DOOR.SYS": door_sys(name="jane caller"), "ZWPUZZLE.TST": small(),
                      "Zarnword.Usr": others + record(NAME, yesterday, 2, 4, 3, 12),
                      "Zarnhigh.ans": b"old scores\r\n", "ZarnHigh.asc": b"old scores\r\n"})
    for example in os.listdir(door):
        if example.startswith("ZWPUZZLE.") and example != "ZWPUZZLE.TST":
            os.remove(os.path.join(door, example))  # the small one is the only puzzle
    set_config(door, {"BBSTYPE": "DOORSYS", "GUESSES": 9})
    return door


def fresh(template_dir):
    door = os.path.join(tempfile.mkdtemp(prefix="zw-crash-"), "door")
    shutil.copytree(template_dir, door)
    return door


# --- the door's steps: each leaves it waiting for a key ------------------

def logged_on(c):
    c.expect("\x1b[!")
    c.send(b"RIPSCRIP015400", settle=0)
    c.expect("Version 1.40")


def until(c, needle, fine):
    """Waits for the text; fine: in reads of a millisecond, so the time it took is close."""
    if fine:
        end = time.time() + 60
        while needle.encode("cp437") not in c.raw[c.mark:] and time.time() < end:
            c.pump(0.001)
    c.expect(needle)


def open_record(c, fine=False):  # OpenPlayerRecord
    c.send(b" ", settle=0)
    until(c, "Choice:", fine)


def into_play(c):
    c.send(b"p", settle=0)
    c.expect("Puzzle #, (N)ext")
    c.send(b"1", settle=0)
    c.expect("Clue = Feline")
    c.send(b"e", settle=0)
    c.expect("Your answer:")
    c.send(b"cat\r", settle=0)
    c.expect("Correct!")
    c.expect("\x1b[15;77f")  # the guesses left, after the pause


def leave_play(c, fine=False):  # StorePlayerRecord and SaveProgress
    c.send(b"q", settle=0)
    until(c, "Puzzle #, (N)ext", fine)


def quit_game(c, fine=False):  # QuitGame: ShowHighScores
    c.send(b"q", settle=0)
    until(c, "Hit a key to continue", fine)


PATHS = {  # the steps before the one killed, the step killed, and the key that starts it
    "OpenPlayerRecord": ([], open_record, b" "),
    "StorePlayerRecord+SaveProgress": ([open_record, into_play], leave_play, b"q"),
    "ShowHighScores": ([open_record], quit_game, b"q"),
}


def start(door):
    p, c = socket_caller(door)
    logged_on(c)
    return p, c


def reference(template_dir, before, step):
    """An uninterrupted run: the files before the step and after it, and how
    long the step took."""
    door = fresh(template_dir)
    p, c = start(door)
    try:
        for s in before:
            s(c)
        old = snapshot(door)
        began = time.time()
        step(c, fine=True)
        took = time.time() - began
        new = snapshot(door)
    finally:
        p.kill()
    shutil.rmtree(os.path.dirname(door), ignore_errors=True)
    changed = sorted(n for n in new if new[n] != old.get(n))
    check(changed, "the step changed no file")
    return old, new, took


def whole(name, got, old, new, tally):
    if got == old.get(name):
        tally[0] += 1
    elif got == new.get(name):
        tally[1] += 1
    else:
        raise AssertionError("%s is neither its old nor its new self: %r" % (name, (got or b"")[:200]))


def kill_door(template_dir, rng, trials):
    for path, (before, step, key) in PATHS.items():
        old, new, took = reference(template_dir, before, step)
        tally = [0, 0]
        for _ in range(trials):
            door = fresh(template_dir)
            p, c = start(door)
            try:
                for s in before:
                    s(c)
                check(snapshot(door) == old, "the trial differs from the reference before the step")
                delay = took * 1.2 * rng.random() ** 2  # the writes come early in the step: more kills there
                c.send(key, settle=0)
                time.sleep(delay)
                os.kill(p.pid, signal.SIGKILL)
                os.waitpid(p.pid, 0)
            finally:
                p.kill()
            after = snapshot(door)
            leftovers = [n for n in after if n not in old and n not in new]
            check(all(n.startswith(".zw-") for n in leftovers), "new files: %r" % leftovers)
            for name in set(old) | set(new):
                if old.get(name) != new.get(name):
                    whole(name, after.get(name), old, new, tally)
                else:
                    check(after.get(name) == old.get(name), "%s changed" % name)
            shutil.rmtree(os.path.dirname(door), ignore_errors=True)
        print("%s: step %.0f ms; files found old %d times, new %d times" % (path, took * 1000, tally[0], tally[1]))


# --- the puzzle maker's save -----------------------------------------------

def maker_save(work, name):
    """Loads the puzzle, saves it over itself; returns (Pty, when the save began)."""
    p = Pty([ZARNASST, name], work)
    p.wait_for("(Q)uit")
    p.send("s")
    p.wait_for("Filename to save as")
    p.send("\r")
    p.wait_for("Overwrite? (y/N)")
    p.send("y\r", settle=0)
    return p, time.time()


def kill_maker(rng, trials):
    old = small()  # the game's form: the maker writes " " on every status line
    work = tempfile.mkdtemp(prefix="zw-crash-")
    with open(os.path.join(work, "ZWPUZZLE.TST"), "wb") as f:
        f.write(old)
    p, began = maker_save(work, "ZWPUZZLE.TST")
    while "Done!" not in p.text() and time.time() < began + 60:
        p.pump(0.001)
    took = time.time() - began
    p.kill()
    new = snapshot(work)["ZWPUZZLE.TST"]
    check(new != old, "the maker wrote the file unchanged")
    tally = [0, 0]
    for _ in range(trials):
        with open(os.path.join(work, "ZWPUZZLE.TST"), "wb") as f:
            f.write(old)
        p, began = maker_save(work, "ZWPUZZLE.TST")
        time.sleep(took * 1.2 * rng.random() ** 2)
        p.kill()
        files = snapshot(work)
        check(all(n == "ZWPUZZLE.TST" or n.startswith(".zw-") for n in files), files.keys())
        whole("ZWPUZZLE.TST", files.get("ZWPUZZLE.TST"), {"ZWPUZZLE.TST": old}, {"ZWPUZZLE.TST": new}, tally)
    shutil.rmtree(work, ignore_errors=True)
    print("maker save: %.0f ms; file found old %d times, new %d times" % (took * 1000, tally[0], tally[1]))


# --- the caller hangs up -------------------------------------------------

def cooked(p):
    lflag = p.terminal_modes()[3]
    return bool(lflag & termios.ICANON) and bool(lflag & termios.ECHO)


def hang_up(template_dir, rng, trials):
    moments = 0
    for _ in range(trials):
        door = fresh(template_dir)
        p, c = start(door)
        try:
            open_record(c)
            c.send(b"p", settle=0)
            c.expect("Puzzle #, (N)ext")
            c.send(b"1", settle=0)
            c.expect("Clue = Feline")
            before = snapshot(door)
            # Answers and moves, cut off anywhere: while the door waits, draws or pauses.
            keys = [b"e", b"cat\r", b"6", b"e", b"wrong\r", b" ", b"e", b"cue\r", b"6"]
            cut = rng.randrange(len(keys) + 1)
            for k in keys[:cut]:
                c.send(k, settle=rng.uniform(0, 0.15))
            time.sleep(rng.uniform(0, 0.2))
            c.hang_up()
            since = time.time()
            code = p.wait_exit(timeout=10)
            check(code == 0, "exit code %r" % code)
            check(time.time() - since < 3, "the door ended %.1f s after the hang-up" % (time.time() - since))
            check(cooked(p), "the sysop's terminal was not given back")
            after = snapshot(door)
            changed = sorted(n for n in set(after) | set(before) if after.get(n) != before.get(n))
            check(set(changed) <= {"Zarnword.Usr", "ZWPUZZLE.TST"}, "changed: %r" % changed)
            check(after["Zarnword.Usr"][:-555] == before["Zarnword.Usr"][:-555], "another caller's record changed")
            me = player_records(after["Zarnword.Usr"][-555:])[0]
            right, wrong = me[6] - 4, me[7] - 3
            answered = sum(1 for k in keys[:cut] if k.endswith(b"\r"))
            told_right, told_wrong = c.raw.count(b"Correct!"), c.raw.count(b"That is incorrect.")
            check(told_right <= right and told_wrong <= wrong and right + wrong <= answered,
                  "told %d right and %d wrong of %d answers, saved %d and %d" % (
                      told_right, told_wrong, answered, right, wrong))
            check(me[5] == 9 - right - wrong, "guesses %d after %d answers" % (me[5], right + wrong))
            _, _, words = parse_puzzle(after["ZWPUZZLE.TST"])
            check((right > 0) == ("CAT" in [w for w, _, solved in words if solved]), words)
            moments += 1
        finally:
            p.kill()
        shutil.rmtree(os.path.dirname(door), ignore_errors=True)
    print("hang-ups: %d, each ended with 0 and saved its visit" % moments)


def main():
    trials = int(os.environ.get("ZW_CRASH_TRIALS", "2"))
    seed = int(os.environ.get("ZW_SEED", "1954"))
    print("crash trials: %d of each, ZW_SEED=%d" % (trials, seed))
    rng = random.Random(seed)
    template_dir = template()
    try:
        kill_door(template_dir, rng, trials)
        kill_maker(rng, trials)
        hang_up(template_dir, rng, trials)
    finally:
        shutil.rmtree(os.path.dirname(template_dir), ignore_errors=True)


if __name__ == "__main__":
    main()
    sys.exit(0)
