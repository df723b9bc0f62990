"""CHARSET UTF8 on a telnet socket: the main menu and the play screen, read
by a UTF-8 terminal, show the same cells (characters and colours) as the
CP437 stream read by a CP437 terminal; a UTF-8 letter the caller types is
one CP437 letter, echoed as itself at the answer prompt, a letter CP437 does
not have is its base letter and another character is dropped; an answer
typed with accents counts as its base letters on either line; a ZMODEM
download in UTF-8 mode arrives byte for byte, and the screens after it are
UTF-8 again. /E sets the charset for the call."""
import os
import random
import sys

from zwtest import check, door_copy, door_sys, run_on_line, scratch, screen_form, set_config, socket_caller


def archive():
    rng = random.Random(16)
    # every byte value, the pairs a line may mangle, and bytes that a UTF-8
    # translation would change
    return (b"PK\x03\x04" + bytes(range(256)) * 4 + b"\r\x00\r\n\xff\xff\x80\xc9\xcd" * 100 +
            bytes(rng.randrange(256) for _ in range(20000)))


def call(charset, switch=False):
    """One call through the menu and the play screen; returns the two screens,
    what the wrong answer echoed, the caller and the sysop's screen."""
    door = door_copy({"DOOR.SYS": door_sys(name="jane caller"), "zarnasst.zip": archive()})
    keys = {"BBSTYPE": "DOORSYS"}
    if charset == "utf-8" and not switch:
        keys["CHARSET"] = "UTF8"
    set_config(door, keys)
    args = ["/Eutf8"] if switch else []
    p, c = socket_caller(door, args, charset=charset)
    c.wait_for("Version 1.40", timeout=15)
    c.send(" ")
    c.wait_for("Choice:")
    menu = screen_form(c.screen)
    c.send("p")
    c.wait_for("(Q)uit:")
    c.send("2")
    c.wait_for("Clue = Sizzles")
    guesses = int(c.row(15)[62:].split(":")[1])
    # An accented letter: two bytes in UTF-8, one key, echoed as itself; BACEN is wrong
    c.send("e")
    c.wait_for("Your answer:")
    c.send(b"bac\x82n" if charset == "cp437" else "bacén")
    c.wait_for("bacén")
    echoed = c.row(19)[62:].rstrip()
    c.send("\r")
    c.wait_for("That is incorrect.")
    c.wait_for("Guesses left: %3d" % (guesses - 1))
    # Accents forgiven: BÄÇÖN is BACON; in UTF-8 a euro sign is dropped and
    # a letter CP437 lacks (č) is its base letter.
    c.send("e")
    c.wait_for("Your answer:")
    c.send("ba€čön\r" if charset == "utf-8" else b"b\x84\x87\x94n\r")
    c.wait_for("Correct!")
    c.wait_for("Guesses left: %3d" % (guesses - 2))
    c.pump(1.0)  # "Correct!" goes again
    play = screen_form(c.screen)
    return menu, play, echoed, c, p


def download(c, p):
    c.send("q")
    c.wait_for("Choose a Puzzle")
    c.send("q")
    c.wait_for("Choice:")
    c.send("d")
    c.wait_for("(Q)uit:")
    c.send("a")
    c.wait_raw(b"Ready to Send...")
    inbox = scratch()
    code = run_on_line(c, ["/usr/bin/rz", "-q", "-y"], inbox, sysop=p, after=b"Ready to Send...")
    check(code == 0, "rz exit %r" % code)
    with open(os.path.join(inbox, "zarnasst.zip"), "rb") as f:
        return f.read()


def main():
    cp_menu, cp_play, cp_echo, cp_caller, cp_sysop = call("cp437")
    cp_sysop.kill()
    for switch in (False, True):
        menu, play, echo, c, p = call("utf-8", switch)
        try:
            check(b"\xe2\x95\x94" in c.raw and b"\xc9" not in c.raw, "the frame went as UTF-8")
            check(menu == cp_menu, "main menu, UTF-8 against CP437:\n%s\n%s" % (menu, cp_menu))
            check(play == cp_play, "play screen, UTF-8 against CP437:\n%s\n%s" % (play, cp_play))
            check(echo == cp_echo == "bacén", "echoed %r and %r" % (echo, cp_echo))
            if switch:
                continue
            got = download(c, p)
            check(got == archive(), "the archive arrived changed: %d bytes of %d" % (len(got), len(archive())))
            c.wait_for("Choice:")
            # The menu drawn again after the transfer starts with its clear.
            check(b"\xe2\x95\x94" in c.raw[c.raw.rfind(b"\x1b[2J"):], "after the transfer the menu is UTF-8 again")
            p.wait_for("Choice:")
            check(p.row(1).strip() == "\u2554" + "\u2550" * 17 + "\u2557", "the sysop's screen is as ever")
        finally:
            p.kill()


if __name__ == "__main__":
    main()
    sys.exit(0)
