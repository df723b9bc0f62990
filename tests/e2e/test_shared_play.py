"""Callers who share a puzzle, each on a node of its own on one door
directory (DOOR32.SYS and DOOR.SYS nodes, each with its own line), never lose
each other's work:

- two callers in one puzzle, each solving a word, quitting in turn: both
  words are solved in the file;
- eight callers in one puzzle, each solving another word and quitting at
  random moments: every word solved is solved in the file;
- the last word solved while another caller is still in the puzzle: the
  solved file holds every word, and no open file comes back when the other
  caller quits;
- the sysop deleting a puzzle while a caller plays it: it does not come back.

ZW_SEED repeats a run."""
import os
import random
import shutil
import sys
import time

from zwtest import EIGHT_ACROSS, EIGHT_WORDS, FOUR_WORDS, DoorNode, check, run_at_once, shared_door, solved_words


def two_in_the_puzzle(name):
    """A door holding one puzzle, and two callers in it: a DOOR32.SYS node and a DOOR.SYS one."""
    door = shared_door({name: FOUR_WORDS})
    a = DoorNode(door, 1, "Ann Able")
    b = DoorNode(door, 2, "BOB BEST", doorsys=True)
    for n in (a, b):
        n.logon()
        n.open_puzzle()
    return door, a, b


def two_callers_quit_in_turn():
    door, a, b = two_in_the_puzzle("ZWPUZZLE.TWO")
    try:
        check(a.answer(0, "CAT", "Feline"), "CAT refused")
        check(b.answer(1, "EYE", "You see with it"), "EYE refused")
        a.leave_puzzle()
        check(solved_words(door, "ZWPUZZLE.TWO") == {"CAT": True, "EYE": False, "CUE": False, "TEE": False},
              solved_words(door, "ZWPUZZLE.TWO"))
        b.leave_puzzle()
        got = solved_words(door, "ZWPUZZLE.TWO")
        check(got == {"CAT": True, "EYE": True, "CUE": False, "TEE": False}, "after both: %r" % got)
        a.quit()
        b.quit()
    finally:
        a.close()
        b.close()
    shutil.rmtree(os.path.dirname(door), ignore_errors=True)
    print("two callers quitting in turn: both words in the file")


def eight_callers_at_random_moments(rng):
    door = shared_door({"ZWPUZZLE.ATE": EIGHT_WORDS})
    count = len(EIGHT_ACROSS)
    nodes = [DoorNode(door, k + 1, "CALLER NUMBER%d" % (k + 1), doorsys=k % 2 == 1) for k in range(count)]
    words = list(range(count))
    rng.shuffle(words)  # which caller solves which word
    delays = [(rng.uniform(0, 0.5), rng.uniform(0, 1.0)) for _ in nodes]

    def caller(k, node):
        word = words[k]
        node.logon()
        node.open_puzzle()
        node.together.wait(timeout=DoorNode.WAIT)  # everybody in before anybody answers
        time.sleep(delays[k][0])
        check(node.answer(word, EIGHT_ACROSS[word], "Clue %d" % word), "%s refused" % EIGHT_ACROSS[word])
        time.sleep(delays[k][1])
        node.leave_puzzle()
        node.quit()

    run_at_once(nodes, caller)
    got = solved_words(door, "ZWPUZZLE.ATE")
    check(got == dict({w: True for w in EIGHT_ACROSS}, CUE=False), "afterwards: %r" % got)
    shutil.rmtree(os.path.dirname(door), ignore_errors=True)
    print("eight callers at random moments: all eight words in the file")


def last_word_while_another_plays():
    door, a, b = two_in_the_puzzle("ZWPUZZLE.END")
    try:
        check(a.answer(0, "CAT", "Feline"), "CAT refused")
        # B solves CAT and EYE, which complete both words down: the last words.
        check(b.answer(0, "CAT", "Feline") and b.answer(1, "EYE", "You see with it"), "B refused")
        b.leave_puzzle()
        every = {"CAT": True, "EYE": True, "CUE": True, "TEE": True}
        check(solved_words(door, "ZWPUZZLE.END") is None, "the open file is still there")
        check(solved_words(door, "SVPuzzle.END") == every, solved_words(door, "SVPuzzle.END"))
        solved = open(os.path.join(door, "SVPuzzle.END"), "rb").read()
        a.leave_puzzle()
        check(solved_words(door, "ZWPUZZLE.END") is None, "the open file came back")
        check(open(os.path.join(door, "SVPuzzle.END"), "rb").read() == solved, "the solved file changed")
        a.quit()
        b.quit()
    finally:
        a.close()
        b.close()
    shutil.rmtree(os.path.dirname(door), ignore_errors=True)
    print("last word while another plays: one solved file, no open one back")


def sysop_deletes_during_a_call():
    door = shared_door({"ZWPUZZLE.DEL": FOUR_WORDS, "ZWPUZZLE.KEP": FOUR_WORDS.replace(b"Small one", b"Kept one")})
    a = DoorNode(door, 1, "Ann Able")
    try:
        a.logon()
        a.open_puzzle("2")  # "Small one" comes after "Kept one"
        check(a.answer(0, "CAT", "Feline"), "CAT refused")
        os.remove(os.path.join(door, "ZWPUZZLE.DEL"))
        a.leave_puzzle()
        check(not [n for n in os.listdir(door) if n.upper().endswith(".DEL")], os.listdir(door))
        a.quit()
    finally:
        a.close()
    shutil.rmtree(os.path.dirname(door), ignore_errors=True)
    print("a puzzle deleted during a call: it does not come back")


def main():
    seed = int(os.environ.get("ZW_SEED", "1954"))
    print("shared play, ZW_SEED=%d" % seed)
    rng = random.Random(seed)
    two_callers_quit_in_turn()
    eight_callers_at_random_moments(rng)
    last_word_while_another_plays()
    sysop_deletes_during_a_call()


if __name__ == "__main__":
    main()
    sys.exit(0)
