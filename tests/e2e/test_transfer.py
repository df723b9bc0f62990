"""A caller on a socket line downloads the puzzle maker and uploads a puzzle
with lrzsz on both sides: over a telnet socket, where byte 255 must survive
the door's relay, and over a plain socket (TELNET OFF). Whatever name the
ZMODEM sender offers, only the stored puzzle lands in the door directory.
XMODEM both ways too: its blocks carry no name and are padded with ^Z."""
import os
import random
import sys

from zwtest import check, door_copy, door_sys, quit_call, run_on_line, scratch, set_config, socket_caller

PUZZLE = (b"Caller's own\r\n3\r\n3\r\nWhoever\r\n"
          b"---------------------------------------------------- ACROSS\r\n"
          b"1,1 CAT\r\nFeline\r\n*\r\n"
          b"---------------------------------------------------- DOWN\r\n"
          b"1,1 COW\r\nDairy animal\r\n\r\n"
          b"---------------------------------------------------- END\r\n")


# XMODEM's upload: byte 255 in a clue, so it must cross the relay from the caller.
XPUZZLE = PUZZLE.replace(b"Caller's own", b"Caller's other").replace(b"Feline\r\n*", b"Fel\xffine\r\n")


def archive():
    rng = random.Random(7)
    body = bytes(rng.randrange(256) for _ in range(20000))
    # runs of the bytes a line may mangle: IAC, CR NUL, CR LF, XON/XOFF
    return b"PK\x03\x04" + b"\xff" * 300 + b"\r\x00\r\n\x11\x13\xff\xfe\xff" * 50 + body


def enter_menu(c):
    c.wait_for("Version 1.40", timeout=15)
    c.send(b" ")
    c.wait_for("Choice:")


def transfer(c, p, menu_key, protocol, ready, argv, folder):
    """Picks the protocol from the menu and runs the caller's program once
    the door is ready; the caller's program must succeed."""
    c.raw = b""  # an earlier round's "Ready to" line is no sign now
    c.send(menu_key)
    c.wait_for("(Q)uit:")
    c.send(protocol)
    c.wait_raw(ready)
    code = run_on_line(c, argv, folder, sysop=p, after=ready)
    check(code == 0, "%s exit %r" % (argv[0], code))


def download(c, p, protocol, argv):
    inbox = scratch()
    transfer(c, p, b"d", protocol, b"Ready to Send...", argv, inbox)
    with open(os.path.join(inbox, "zarnasst.zip"), "rb") as f:
        return f.read()


def upload(c, p, protocol, argv, files):
    transfer(c, p, b"u", protocol, b"Ready to Receive...", argv, scratch(files))
    c.wait_for("Your puzzle has been received and validated.")
    c.wait_for("<< Hit a key to continue >>")
    c.send(b" ")
    c.wait_for("Choice:")


def call(telnet, xmodem):
    door = door_copy({"DOOR.SYS": door_sys(name="jane caller"), "zarnasst.zip": archive()})
    set_config(door, {"BBSTYPE": "DOORSYS", "TELNET": "ON" if telnet else "OFF"})
    before = set(os.listdir(door))
    p, c = socket_caller(door, telnet=telnet)
    try:
        enter_menu(c)
        # Download: ZMODEM, the door's sz against the caller's rz.
        c.send(b"d")
        c.wait_for("(Q)uit:")
        check("(A) Zmodem" in c.text(), c.text())
        c.send(b"q")
        c.wait_for("Choice:")
        got = download(c, p, b"a", ["/usr/bin/rz", "-q", "-y"])
        check(got == archive(), "the archive arrived changed: %d bytes of %d" % (len(got), len(archive())))
        # The door takes the line back once its sz has ended, and draws the menu.
        c.wait_for("Choice:")
        c.send(b"v")
        c.wait_for("Hit a key to continue")
        c.send(b" ")
        c.wait_for("Choice:")

        # Upload: the caller's sz offers a name that an example puzzle has.
        original = open(os.path.join(door, "ZWPUZZLE.BRK"), "rb").read()
        upload(c, p, b"a", ["/usr/bin/sz", "-q", "ZWPUZZLE.BRK"], {"ZWPUZZLE.BRK": PUZZLE})
        check(open(os.path.join(door, "ZWPUZZLE.BRK"), "rb").read() == original, "an example puzzle was replaced")
        added = sorted(set(os.listdir(door)) - before)
        stored = [n for n in added if n.startswith("ZwPuzzle.")]
        check(len(stored) == 1, "added: %r" % added)
        check(set(added) <= {stored[0], "Zarnword.Usr", "Zarnhigh.ans", "ZarnHigh.asc", ".zarnword.lock",
                             ".zarnword-nodes"}, "added: %r" % added)
        nodes = os.listdir(os.path.join(door, ".zarnword-nodes"))
        check(nodes == ["node1.sock"], "the node sockets' directory holds %r" % nodes)
        text = open(os.path.join(door, stored[0]), "rb").read()
        check(text == PUZZLE.replace(b"Whoever", b"JANE CALLER").replace(b"Feline\r\n*\r\n", b"Feline\r\n\r\n"),
              text)

        # XMODEM-1K down (the door's sx -k against the caller's rx), then
        # XMODEM with CRC up; the receiver's first "C" may go before the
        # sender listens, so each waits for the next, some seconds on.
        if xmodem:
            got = download(c, p, b"b", ["/usr/bin/rx", "-q", "-c", "zarnasst.zip"])
            check(got.rstrip(b"\x1a") == archive().rstrip(b"\x1a") and len(got) % 128 == 0,
                  "XMODEM: the archive arrived changed: %d bytes of %d" % (len(got), len(archive())))
            c.wait_for("Choice:")
            before_x = set(os.listdir(door))
            upload(c, p, b"b", ["/usr/bin/sx", "-q", "mine.puz"], {"mine.puz": XPUZZLE})
            added = sorted(set(os.listdir(door)) - before_x)
            check(len(added) == 1 and added[0].startswith("ZwPuzzle."), "added: %r" % added)
            text = open(os.path.join(door, added[0]), "rb").read()
            check(text == XPUZZLE.replace(b"Whoever", b"JANE CALLER"), text)
            check(b"Fel\xffine" in text, text)

        # The caller can't play his own upload.
        c.send(b"p")
        c.wait_for("(Q)uit:")
        row = next(r for r in range(6, 16) if "Caller's own" in c.row(r))
        c.send(str(row - 5).encode())
        c.wait_for("You uploaded that puzzle! You can't play that one!")
        c.send(b" ")
        c.send(b"q")
        c.wait_for("Choice:")
        quit_call(c, p)
    finally:
        p.kill()


def main():
    call(telnet=True, xmodem=True)
    call(telnet=False, xmodem=False)


if __name__ == "__main__":
    main()
    sys.exit(0)
