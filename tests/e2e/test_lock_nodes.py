"""The lock between nodes on one door directory, through the real door:

- one new caller starting on four nodes at the same moment gets one
  record, which afterwards holds what the caller won on all four;
- a node that holds the lock too long (stopped inside it) keeps the
  others from saving only for the bounded wait: they tell the caller that
  nothing could be saved this time and go on; killed with SIGKILL while it
  holds the lock, the others save again at once."""
import os
import shutil
import signal
import sys
import time

from zwtest import (EIGHT_ACROSS, EIGHT_WORDS, FOUR_WORDS, DoorNode, check, lock_is_held, player_records,
                    run_at_once, shared_door, solved_words)

GUESSES = 9
BUSY = "The files are busy on another node: nothing could be saved this time."


def records(door):
    with open(os.path.join(door, "Zarnword.Usr"), "rb") as f:
        return player_records(f.read())


def one_new_caller_on_four_nodes():
    door = shared_door({"ZWPUZZLE.ATE": EIGHT_WORDS}, GUESSES=GUESSES)
    nodes = [DoorNode(door, k + 1, "NEW CALLER", doorsys=k % 2 == 1) for k in range(4)]

    def caller(k, node):
        node.expect("\x1b[!")
        node.send("RIPSCRIP015400")
        node.expect("Version 1.40")
        node.together.wait(timeout=DoorNode.WAIT)
        node.send(" ")  # the record is found or made now
        node.expect("Choice:")
        node.together.wait(timeout=DoorNode.WAIT)
        node.open_puzzle()
        check(node.answer(k, EIGHT_ACROSS[k], "Clue %d" % k), "%s refused" % EIGHT_ACROSS[k])
        node.leave_puzzle()
        node.quit()

    run_at_once(nodes, caller)
    got = records(door)
    check([r[0] for r in got] == ["NEW CALLER"], "records: %r" % [r[0] for r in got])
    guesses, right, wrong, points = got[0][5:9]
    check((right, wrong, points, guesses) == (4, 0, 12, GUESSES - 4),
          "the record holds %d right, %d wrong, %d points, %d guesses left" % (right, wrong, points, guesses))
    words = solved_words(door, "ZWPUZZLE.ATE")
    check(all(words[w] for w in EIGHT_ACROSS[:4]) and not any(words[w] for w in EIGHT_ACROSS[4:]), words)
    shutil.rmtree(os.path.dirname(door), ignore_errors=True)
    print("one new caller on four nodes at once: one record with all four answers")


def wait_stopped(node, timeout=DoorNode.WAIT):
    """Waits until the node has stopped itself inside the lock."""
    end = time.time() + timeout
    while time.time() < end:
        pid, status = os.waitpid(node.process.pid, os.WNOHANG | os.WUNTRACED)
        if pid and os.WIFSTOPPED(status):
            return
        check(not pid, "node %d ended" % node.number)
        node.c.pump(0.02)
    raise AssertionError("node %d did not stop inside the lock" % node.number)


def node_killed_holding_the_lock():
    door = shared_door({"ZWPUZZLE.SML": FOUR_WORDS}, GUESSES=GUESSES)
    b = DoorNode(door, 2, "BOB BEST", doorsys=True)
    a = None
    try:
        b.logon()
        b.open_puzzle()
        check(b.answer(1, "EYE", "You see with it"), "EYE refused")
        # A stops itself whenever it has taken the lock: first at start-up.
        a = DoorNode(door, 1, "ANN ABLE", env={"ZW_TEST_STOP_IN_LOCK": "1"})
        a.expect("\x1b[!")
        a.send("RIPSCRIP015400")
        a.expect("Version 1.40")
        a.send(" ")
        wait_stopped(a)
        check(lock_is_held(door), "the stopped node does not hold the lock")
        os.kill(a.process.pid, signal.SIGCONT)
        a.expect("Choice:")
        a.open_puzzle()
        check(a.answer(0, "CAT", "Feline"), "CAT refused")
        a.send("q")
        wait_stopped(a)  # inside the save of the record and the puzzle
        check(lock_is_held(door), "the stopped node does not hold the lock")
        before = open(os.path.join(door, "ZWPUZZLE.SML"), "rb").read()

        # Held too long: B says so in one line, saves nothing, and goes on.
        b.send("q")
        b.expect(BUSY)
        b.send(" ")
        b.expect("Puzzle #, (N)ext page")
        check(open(os.path.join(door, "ZWPUZZLE.SML"), "rb").read() == before, "B wrote without the lock")

        # Killed: the kernel lets the lock go with it, and B saves at once.
        os.kill(a.process.pid, signal.SIGKILL)
        a.process.wait()
        check(not lock_is_held(door), "the lock outlived the node")
        b.send("1")
        b.expect("Clue = ")
        check(b.answer(0, "CAT", "Feline"), "CAT refused")
        began = time.time()
        b.leave_puzzle()
        took = time.time() - began
        check(took < 3, "B's save waited %.1f s after the node holding the lock was killed" % took)
        check(b.c.raw.count(BUSY.encode()) == 1, "B was kept waiting again")
        words = solved_words(door, "ZWPUZZLE.SML")
        check(words == {"CAT": True, "EYE": False, "CUE": False, "TEE": False}, words)
        b.quit()
    finally:
        b.close()
        if a:
            a.close()
    by_name = {r[0]: r for r in records(door)}
    # B's answers of the visit that could not be saved come with the next store.
    check(by_name["BOB BEST"][6:9] == (2, 0, 6), by_name["BOB BEST"])
    check(by_name["ANN ABLE"][6:9] == (0, 0, 0), by_name["ANN ABLE"])
    shutil.rmtree(os.path.dirname(door), ignore_errors=True)
    print("a node stopped inside the lock: the other says so and goes on; killed, the other saves at once")


def main():
    one_new_caller_on_four_nodes()
    node_killed_holding_the_lock()


if __name__ == "__main__":
    main()
    sys.exit(0)
