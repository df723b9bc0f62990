"""The caller's carrier drops: while the door waits in the middle of a play
visit, while it sends a long help file, and by SIGHUP or SIGTERM, also
while a transfer program has the line. Each call ends with exit code 0
within a moment; a play visit is saved as leaving the puzzle saves it, its
right and its wrong answers. A door killed outright saves nothing and
leaves every file whole."""
import os
import signal
import sys
import time

from zwtest import check, door_copy, door_sys, parse_puzzle, player_records, set_config, socket_caller

HEADER = "-" * 52


def small_puzzle():
    lines = ["Small one", "3", "3", "The Sysop", HEADER + " ACROSS",
             "1,1 CAT", "Feline", "", "1,3 EYE", "You see with it", "",
             HEADER + " DOWN", "1,1 CUE", "Hint for an actor", "", "3,1 TEE", "Golf peg", "",
             HEADER + " END"]
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def files(door):
    """Every file of the door directory (the node sockets' directory aside)."""
    out = {}
    for name in sorted(os.listdir(door)):
        if os.path.isdir(os.path.join(door, name)):
            continue
        with open(os.path.join(door, name), "rb") as f:
            out[name] = f.read()
    return out


def start(extra=None):
    door = door_copy(dict({"DOOR.SYS": door_sys(), "ZWPUZZLE.TST": small_puzzle()}, **(extra or {})))
    set_config(door, {"BBSTYPE": "DOORSYS"})
    p, c = socket_caller(door)
    c.wait_raw(b"\x1b[!")
    c.send(b"RIPSCRIP015400")  # a quick answer keeps the start short
    c.wait_for("Version 1.40")
    c.send(b" ")
    c.wait_for("Choice:")
    return door, p, c


def into_play_with_a_right_answer(c):
    c.send(b"p")
    c.wait_for("Choose a Puzzle")
    row = next(n for n in range(6, 15) if "Small one" in c.row(n))
    c.send(c.row(row).split(")")[0].strip().encode())
    c.wait_for("Clue = Feline")
    c.send(b"e")
    c.wait_for("Your answer:")
    c.send(b"cat\r")
    c.wait_for("Correct!")
    c.wait_for("Guesses left:  19")  # the screen after the answer's pause: the door waits for a key


def ends_for_carrier(p, since, message=True):
    code = p.wait_exit(timeout=5)
    took = time.time() - since
    check(code == 0, "exit code %r" % code)
    check(took < 2, "ended %.2f s after the carrier went" % took)
    # Lost while a byte waits for the line, the call ends without a word.
    check(not message or p.showed("Carrier Dropped, returning to BBS."), p.text())


def and_a_wrong_one(c):
    c.send(b"6")  # the next word, EYE
    c.wait_for("Clue = You see with it")
    c.send(b"e")
    c.wait_for("Your answer:")
    c.send(b"dog\r")
    c.wait_for("That is incorrect.")
    c.wait_for("Guesses left:  18")


def the_caller(door):
    with open(os.path.join(door, "Zarnword.Usr"), "rb") as f:
        records = player_records(f.read())
    check(len(records) == 1, records)
    return records[0]


def hang_up_while_waiting():
    door, p, c = start()
    try:
        into_play_with_a_right_answer(c)
        and_a_wrong_one(c)
        c.pump(0.3)
        c.hang_up()
        ends_for_carrier(p, time.time())
        name, _, _, _, _, guesses, correct, wrong, points = the_caller(door)
        check((guesses, correct, wrong, points) == (18, 1, 1, 3), the_caller(door))
        _, _, words = parse_puzzle(files(door)["ZWPUZZLE.TST"])
        check([w for w, _, solved in words if solved] == ["CAT"], words)
    finally:
        p.kill()


def killed_during_a_visit():
    door, p, c = start()
    try:
        before = files(door)
        into_play_with_a_right_answer(c)
        and_a_wrong_one(c)
        os.kill(p.pid, signal.SIGKILL)
        p.wait_exit(timeout=5)
        after = files(door)
        check(after == before, "a killed door saves nothing: %r" % sorted(set(after.items()) ^ set(before.items())))
        player_records(after["Zarnword.Usr"])
        parse_puzzle(after["ZWPUZZLE.TST"])
    finally:
        p.kill()


def hang_up_while_sending_a_file():
    # One long line: no more-prompt, the door sends without a pause.
    door, p, c = start({"Zarnword.HLP": b"help " * 400000})
    try:
        c.send(b"h", settle=0)
        c.wait_raw(b"help help help", timeout=5)
        c.hang_up()
        ends_for_carrier(p, time.time(), message=False)
    finally:
        p.kill()


def hang_up_signal():
    door, p, c = start()
    try:
        before = files(door)
        os.kill(p.pid, signal.SIGHUP)
        since = time.time()
        code = p.wait_exit(timeout=5)
        check(code == 0, "exit code %r" % code)
        check(time.time() - since < 2, "SIGHUP ends the call at once")
        check(files(door) == before, files(door).keys())
    finally:
        p.kill()


def hang_up_signal_during_a_transfer():
    # The caller picks ZMODEM and then sends nothing: the door's rz would
    # wait minutes before it gave up.
    door, p, c = start()
    try:
        c.send(b"u")
        c.wait_for("(Q)uit:")
        c.send(b"a")
        c.wait_raw(b"Ready to Receive...")
        time.sleep(0.5)
        os.kill(p.pid, signal.SIGTERM)
        since = time.time()
        code = p.wait_exit(timeout=10)
        check(code == 0, "exit code %r" % code)
        check(time.time() - since < 5, "ended %.2f s after SIGTERM" % (time.time() - since))
        check(not [n for n in os.listdir(door) if n.startswith(".zw-transfer")], os.listdir(door))
    finally:
        p.kill()


def main():
    hang_up_while_waiting()
    killed_during_a_visit()
    hang_up_while_sending_a_file()
    hang_up_signal()
    hang_up_signal_during_a_transfer()


if __name__ == "__main__":
    main()
    sys.exit(0)
