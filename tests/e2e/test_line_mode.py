"""The game line by line (LINEMODE YES), as a caller with a screen reader or
a plain terminal gets it, read from the byte stream alone (no terminal
model):

- a caller whose drop file reports no ANSI is offered line mode; through
  every screen (the title, the menu, help, high scores, upload, download,
  the chooser, play with its clues, grid and answers, narrow and wide
  lines) he plays a puzzle to the end, and what he received is compared
  whole with golden/line/call.txt: no escape sequence, every line under 80
  columns, the narrow ones under 40;
- without the key the same caller gets the old question and goes back;
- a choice made in the menu is in the player record and the next call
  starts in it, from its first byte;
- /T puts a node's calls in line mode;
- two callers, one in each mode, share one puzzle without losing a word.

ZW_GOLDEN_UPDATE=1 stores the transcript anew."""
import difflib
import os
import select
import shutil
import socket
import subprocess
import sys
import time

from zwtest import (FOUR_WORDS, GOLDEN, GOLDEN_UPDATE, ZARNWORD, DoorNode, TelnetPeer, check, door32_sys,
                    player_record, player_records, run_at_once, set_config, shared_door, solved_words)

WAIT = 60  # for any one reply: slow machines and sanitizer builds
TRANSCRIPT = os.path.join(GOLDEN, "line", "call.txt")
PROMPT = "Clue (6a, 12 down), Enter for the next, ? for help: "


class LineCaller:
    """A caller who has only the bytes: telnet taken out, nothing drawn."""

    def __init__(self, fd):
        self.fd = fd
        self.peer = TelnetPeer()
        self.raw = b""   # as it came over the line
        self.data = b""  # telnet undone
        self.mark = 0
        self.closed = False

    def pump(self, seconds):
        r, _, _ = select.select([self.fd], [], [], seconds)
        if not r:
            return True
        data = os.read(self.fd, 65536)
        if not data:
            self.closed = True
            return False
        self.raw += data
        data, replies = self.peer.feed(data)
        if replies:
            os.write(self.fd, replies)
        self.data += data
        return True

    def expect(self, *texts):
        """Waits for the first of the texts after what the last expect()
        found; returns its index."""
        needles = [t.encode("cp437") for t in texts]
        end = time.time() + WAIT
        while True:
            found = sorted((self.data.find(n, self.mark), i) for i, n in enumerate(needles)
                           if self.data.find(n, self.mark) >= 0)
            if found:
                at, i = found[0]
                self.mark = at + len(needles[i])
                return i
            check(time.time() < end and not self.closed,
                  "waiting for %r; got %r" % (texts, self.data[self.mark:][-300:]))
            self.pump(0.05)

    def page_through(self, then):
        """Enter at every pause of a long text, until `then`."""
        while self.expect("More: Enter, or Q to stop: ", then) == 0:
            self.send("\r")

    def send(self, keys):
        os.write(self.fd, keys.encode("cp437"))

    def answer(self, prompt, keys):
        self.expect(prompt)
        self.send(keys)

    def drain(self):
        while not self.closed:
            self.pump(0.5)


def call(door, name, emulation=0, args=()):
    """A caller on a socket named by DOOR32.SYS; the door headless, as a BBS runs it."""
    node = os.path.join(os.path.dirname(door), "node-" + name.split()[0].lower())
    os.makedirs(node, exist_ok=True)
    door_end, caller_end = socket.socketpair()
    with open(os.path.join(node, "DOOR32.SYS"), "w") as f:
        f.write(door32_sys(door_end.fileno(), name=name, emulation=emulation))
    p = subprocess.Popen([ZARNWORD, "zarnword.cfg", "/P" + node] + list(args), cwd=door,
                         pass_fds=[door_end.fileno()], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    door_end.close()
    return p, LineCaller(caller_end.detach())


def hang_up(p, c):
    c.drain()
    code = p.wait(timeout=WAIT)
    check(code == 0, "exit code %r" % code)
    os.close(c.fd)


def lines_of(data):
    return data.decode("cp437").split("\r\n")


def check_plain(data, width, what):
    check(b"\x1b" not in data, "%s: an escape sequence at %d: %r" % (what, data.find(b"\x1b"), data))
    for line in lines_of(data):
        # A line the caller typed on grows beyond the prompt; what the door wrote is shorter.
        check(len(line) <= width, "%s: a line of %d characters: %r" % (what, len(line), line))


def whole_call():
    door = shared_door({"ZWPUZZLE.ONE": FOUR_WORDS}, LINEMODE="YES")
    p, c = call(door, "Jane Caller")
    c.answer("Are you set for ANSI? (y/N)? ", "n")
    c.answer("Hit a key to continue", " ")  # the title
    c.answer("Choice: ", "h")
    c.page_through("Hit a key to continue")
    c.send(" ")
    c.answer("Choice: ", "v")
    c.answer("Hit a key to continue", " ")
    c.answer("Choice: ", "u")
    c.answer("(Q)uit: ", "q")
    c.answer("Choice: ", "d")  # no zarnasst.zip here
    c.answer("Hit any key to continue", " ")
    c.answer("Choice: ", "n")
    narrow_from = c.mark
    c.answer("Choice: ", "p")
    c.answer("Choice: ", "1")
    for typed in ("?", "g", "c", "s"):
        c.answer("Clue, Enter or ?: ", typed + "\r")
    c.answer("Clue, Enter or ?: ", "\r")  # the next word not solved: 1 Across
    c.answer("Your answer: ", "dog\r")
    c.answer("Clue, Enter or ?: ", "q\r")
    c.answer("Choice: ", "q")
    narrow_to = c.mark
    c.answer("Choice: ", "w")
    c.answer("Choice: ", "p")
    c.answer("Choice: ", "x")  # does nothing: only the prompt again
    c.answer("Choice: ", "1")
    c.answer(PROMPT, "1a\r")
    c.answer("Your answer: ", "cat\r")
    c.answer(PROMPT, "9a\r")
    c.answer(PROMPT, "xyz\r")
    c.answer(PROMPT, "\r")  # 3 Across, the next not solved
    c.answer("Your answer: ", "eye\r")  # completes both down words: the last
    for typed in ("1 down", "", "g"):
        c.answer(PROMPT, typed + "\r")
    c.answer(PROMPT, "q\r")
    c.answer("Choice: ", "q")
    c.answer("Choice: ", "q")
    c.answer("Hit a key to continue", " ")
    hang_up(p, c)

    check_plain(c.raw, 79, "the call")
    check_plain(c.data[narrow_from:narrow_to].split(b"\r\n", 1)[1], 39, "narrow lines")
    check(solved_words(door, "SVPuzzle.ONE") == {"CAT": True, "EYE": True, "CUE": True, "TEE": True},
          "the solved puzzle: %r" % solved_words(door, "SVPuzzle.ONE"))
    with open(os.path.join(door, "Zarnword.Usr"), "rb") as f:
        records = f.read()
    jane = player_records(records)[0]
    check(jane[0] == "JANE CALLER" and jane[6:] == (2, 1, 3 + 3 + 1 + 1), "the record: %r" % (jane,))
    check(records[63] == 1, "screen mode %d: wide lines were chosen last" % records[63])
    transcript = c.data.decode("cp437").replace("\r\n", "\n")
    if GOLDEN_UPDATE:
        os.makedirs(os.path.dirname(TRANSCRIPT), exist_ok=True)
        with open(TRANSCRIPT, "w", encoding="utf-8") as f:
            f.write(transcript)
    with open(TRANSCRIPT, encoding="utf-8") as f:
        stored = f.read()
    if transcript != stored:
        raise AssertionError("the call differs from %s (ZW_GOLDEN_UPDATE=1 stores it):\n%s" % (
            TRANSCRIPT, "".join(difflib.unified_diff(stored.splitlines(True), transcript.splitlines(True),
                                                     "stored", "this call"))))
    shutil.rmtree(os.path.dirname(door), ignore_errors=True)
    print("a whole call in line mode: as stored, no escape sequence, every line in its width")


def the_old_question_without_the_key():
    door = shared_door({"ZWPUZZLE.ONE": FOUR_WORDS})
    p, c = call(door, "Jane Caller")
    c.answer("This game requires you to have your terminal emulation set as \"ANSI\".\r\n"
             "Are you set for ANSI? (y/N)? ", "n")
    c.expect(" \r\n......Now returning to the BBS.......")
    hang_up(p, c)
    check(b"\x1b[!" in c.raw, "the RIP query as ever")
    shutil.rmtree(os.path.dirname(door), ignore_errors=True)
    print("no LINEMODE: the ANSI question and back to the BBS, as ever")


def the_choice_survives_a_second_call():
    door = shared_door({"ZWPUZZLE.ONE": FOUR_WORDS}, LINEMODE="YES")
    p, c = call(door, "Sam Screen", emulation=1)  # an ANSI caller
    c.expect("\x1b[!")
    c.send("RIPSCRIP015400")  # a quick answer keeps the start short
    c.answer("Version 1.40", " ")
    c.expect(")ext lines, for screen readers")
    c.answer("Choice: ", "t")
    c.answer("Choice: ", "n")
    c.answer("Choice: ", "q")
    c.answer("Hit a key to continue", " ")
    hang_up(p, c)
    with open(os.path.join(door, "Zarnword.Usr"), "rb") as f:
        records = f.read()
    check(records[63] == 2, "screen mode %d after N" % records[63])

    p, c = call(door, "Sam Screen", emulation=1)
    c.answer("Hit a key to continue", " ")
    c.answer("W: Wide lines, up to 80 columns", "")
    c.answer("Choice: ", "f")
    c.expect(")ick a Zarn-Word Puzzle to work on")
    plain_part = c.data[:c.mark]
    c.answer("Choice: ", "q")
    c.answer("Hit a key to continue", " ")
    hang_up(p, c)
    check_plain(plain_part.split(b"\x1b[0m")[0], 39, "the second call before F")
    with open(os.path.join(door, "Zarnword.Usr"), "rb") as f:
        records = f.read()
    check(len(records) == 555 and records[63] == 0, "screen mode %d after F" % records[63])
    shutil.rmtree(os.path.dirname(door), ignore_errors=True)
    print("the choice of lines, narrow, kept for the next call; F goes back to the full screen")


def a_node_set_by_its_switch():
    door = shared_door({"ZWPUZZLE.ONE": FOUR_WORDS})
    p, c = call(door, "Ann Able", emulation=1, args=["/T"])
    c.answer("Hit a key to continue", " ")
    c.expect("F: Full screen instead of lines")
    c.answer("Choice: ", "q")
    c.answer("Hit a key to continue", " ")
    hang_up(p, c)
    check_plain(c.raw, 79, "a /T node")
    shutil.rmtree(os.path.dirname(door), ignore_errors=True)
    print("/T: the node's calls in line mode")


def one_in_each_mode_share_a_puzzle():
    door = shared_door({"ZWPUZZLE.TWO": FOUR_WORDS}, LINEMODE="YES")
    # Ann chose line mode on an earlier call.
    record = bytearray(player_record("ANN ABLE", 2026, 1, 1, 5, 0, 0, 0))
    record[63] = 1
    with open(os.path.join(door, "Zarnword.Usr"), "wb") as f:
        f.write(record)
    lines, screen = DoorNode(door, 1, "Ann Able"), DoorNode(door, 2, "BOB BEST", doorsys=True)

    def caller(k, node):
        if node is lines:
            node.expect("Hit a key to continue")
            node.send(" ")
            node.expect("Choice: ")
            node.send("p")
            node.expect("Choice: ")
            node.send("1")
            node.expect("? for help: ")
            node.together.wait(timeout=WAIT)
            node.send("1a\r")
            node.expect("Your answer: ")
            node.send("cat\r")
            node.expect("Correct!")
            node.together.wait(timeout=WAIT)
            node.expect("? for help: ")
            node.send("q\r")
            node.expect("Choice: ")
        else:
            node.logon()
            node.open_puzzle()
            node.together.wait(timeout=WAIT)
            check(node.answer(1, "EYE", "You see with it"), "EYE refused")
            node.together.wait(timeout=WAIT)
            node.leave_puzzle()
        node.quit()

    run_at_once([lines, screen], caller)
    check(b"\x1b" not in lines.c.raw, "an escape sequence reached the line-mode caller")
    got = solved_words(door, "ZWPUZZLE.TWO")
    check(got == {"CAT": True, "EYE": True, "CUE": False, "TEE": False}, "afterwards: %r" % got)
    shutil.rmtree(os.path.dirname(door), ignore_errors=True)
    print("a caller in lines and one on the full screen: both words in the file")


def main():
    whole_call()
    the_old_question_without_the_key()
    the_choice_survives_a_second_call()
    a_node_set_by_its_switch()
    one_in_each_mode_share_a_puzzle()


if __name__ == "__main__":
    main()
    sys.exit(0)
