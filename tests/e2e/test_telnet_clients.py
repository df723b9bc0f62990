"""Real telnet clients against the door on a socket. Debian's telnet in a
pseudo-terminal with TELNET NEGOTIATE: a single key reaches the menu
without Enter, what the caller types shows once, DEL rubs out at an answer
prompt, and its terminal type (xterm) makes CHARSET AUTO send UTF-8.
C-Kermit with its default settings downloads zarnasst.zip (CR NUL, CR LF
and 255 inside) with ZMODEM, identical, with TELNET NEGOTIATE and with
TELNET ON. And every option a client may ask for gets its answer."""
import os
import random
import sys

from zwtest import (Pty, TelnetPeer, check, door_copy, door_sys, listening_door, quit_call, scratch, set_config,
                    socket_caller)


def archive():
    rng = random.Random(1143)
    return (b"PK\x03\x04" + b"\r\x00\r\n\xff\xff\r\x00\x11\x13\r\xff\r" * 300 +
            bytes(rng.randrange(256) for _ in range(30000)))


def telnet_client():
    door = door_copy({"DOOR.SYS": door_sys(name="jane caller")})
    set_config(door, {"BBSTYPE": "DOORSYS", "TELNET": "NEGOTIATE", "CHARSET": "AUTO"})
    port, answer = listening_door(door)
    t = Pty(["/usr/bin/telnet", "127.0.0.1", str(port)], door)  # TERM is xterm
    p = answer()
    try:
        t.wait_for("Version 1.40", timeout=15)
        t.send(" ")
        t.wait_for("Choice:", timeout=5)  # no Enter: the client is in character mode
        check(t.row(1).strip() == "\u2554" + "\u2550" * 17 + "\u2557", "UTF-8 for an xterm: %r" % t.row(1))
        t.send("p")
        t.wait_for("(Q)uit:")
        t.send("2")
        t.wait_for("Clue = Sizzles")
        t.send("e")
        t.wait_for("Your answer:")
        t.send("bacx", settle=0.3)
        check(t.row(19)[62:].rstrip() == "bacx", "echoed once: %r" % t.row(19))
        t.send("\x7fon\r")  # Backspace as this terminal sends it
        t.wait_for("Correct!")
        t.send("q")
        t.wait_for("Choose a Puzzle")
        t.send("q")
        t.wait_for("Choice:")
        t.send("q")
        t.wait_for("Hit a key to continue")
        t.send(" ")
        check(p.wait_exit() == 0, "exit code")
        t.wait_for("Connection closed by foreign host.")
    finally:
        p.kill()
        t.kill()


KERMIT_SCRIPT = r"""set host 127.0.0.1 %d /telnet
if fail exit 1
set protocol zmodem
input 30 Version 1.40
if fail exit 3
output \32
input 10 Choice:
output d
input 10 (Q)uit:
output a
input 10 Ready to Send
receive
if fail exit 2
input 20 Choice:
output q
input 10 continue
output \32
set exit warning off
exit 0
"""


def kermit(telnet):
    door = door_copy({"DOOR.SYS": door_sys(name="jane caller"), "zarnasst.zip": archive()})
    set_config(door, {"BBSTYPE": "DOORSYS", "TELNET": telnet})
    port, answer = listening_door(door)
    inbox = scratch({"get.ksc": KERMIT_SCRIPT % port})
    # In a pseudo-terminal, as a caller runs it: its rz wants a terminal.
    k = Pty(["/usr/bin/kermit", "-Y", "-C", "take get.ksc"], inbox)
    p = answer()
    try:
        while k.pump(0.05):
            p.pump(0.05)
        code = k.wait_exit()
        check(code == 0, "TELNET %s: kermit ended with %r:\n%s" % (telnet, code, k.text()))
        with open(os.path.join(inbox, "zarnasst.zip"), "rb") as f:
            got = f.read()
        check(got == archive(), "TELNET %s: %d bytes of %d, changed" % (telnet, len(got), len(archive())))
        check(p.wait_exit() == 0, "exit code")
    finally:
        p.kill()
        k.kill()


def command(verb, option):
    return bytes([255, verb, option])


WILL, WONT, DO, DONT = 251, 252, 253, 254
BINARY, ECHO, SGA, TM, TTYPE, NAWS, LINEMODE, ENVIRON = 0, 1, 3, 6, 24, 31, 34, 39


def every_answer(telnet):
    """Each request on its own, then the same again: an option turned on
    (or off) is not answered a second time, a refusal is given again."""
    door = door_copy({"DOOR.SYS": door_sys(name="jane caller")})
    set_config(door, {"BBSTYPE": "DOORSYS", "TELNET": telnet})
    p, c = socket_caller(door, peer=TelnetPeer(answer=False))
    sb_send = bytes([255, 250, TTYPE, 1, 255, 240])
    cases = [
        (DO, ECHO, command(WILL, ECHO), b""),
        (DO, SGA, command(WILL, SGA), b""),
        (DO, BINARY, command(WILL, BINARY), b""),
        (DO, TTYPE, command(WONT, TTYPE), command(WONT, TTYPE)),
        (DO, NAWS, command(WONT, NAWS), command(WONT, NAWS)),
        (DO, TM, command(WILL, TM), command(WILL, TM)),
        (WILL, SGA, command(DO, SGA), b""),
        (WILL, BINARY, command(DO, BINARY), b""),
        (WILL, TTYPE, command(DO, TTYPE) + sb_send, b""),
        (WILL, NAWS, command(DONT, NAWS), command(DONT, NAWS)),
        (WILL, LINEMODE, command(DONT, LINEMODE), command(DONT, LINEMODE)),
        (WILL, ENVIRON, command(DONT, ENVIRON), command(DONT, ENVIRON)),
        (WILL, ECHO, command(DONT, ECHO), command(DONT, ECHO)),
        (WONT, ECHO, b"", b""),
        (DONT, ECHO, command(WONT, ECHO), b""),
        (WONT, BINARY, command(DONT, BINARY), b""),
    ]
    if telnet == "NEGOTIATE":
        # The door has offered these already: the client's yes ends the offer, unanswered.
        offers = command(WILL, ECHO) + command(WILL, SGA) + command(DO, SGA) + command(WILL, BINARY) + \
            command(DO, BINARY) + command(DO, TTYPE)
        c.wait_raw(offers)
        check(c.raw.startswith(offers), "the offers come first: %r" % c.raw[:40])
        mark = len(c.raw)
        c.send(command(DO, ECHO) + command(DO, SGA) + command(WILL, SGA) + command(DO, BINARY) +
               command(WILL, BINARY) + command(WONT, TTYPE), settle=0.3)
        check(b"\xff" not in c.raw[mark:].replace(b"\xff\xff", b""), "answers answered: %r" % c.raw[mark:])
        cases = [(DONT, ECHO, command(WONT, ECHO), b""), (DO, NAWS, command(WONT, NAWS), command(WONT, NAWS)),
                 (WILL, TTYPE, command(DO, TTYPE) + sb_send, b""), (DONT, BINARY, command(WONT, BINARY), b"")]
    try:
        c.wait_for("Version 1.40", timeout=15)
        for verb, option, first, second in cases:
            for want in (first, second):
                mark = len(c.raw)
                c.send(command(verb, option), settle=0.02)
                for _ in range(100):
                    if len(c.raw) - mark >= len(want):
                        break
                    c.pump(0.05)
                c.pump(0.05)  # and nothing more
                got = c.raw[mark:]
                check(got == want, "TELNET %s, %d %d: %r, not %r" % (telnet, verb, option, got, want))
        c.send(" ")
        c.wait_for("Choice:")
        quit_call(c, p)
    finally:
        p.kill()


def main():
    telnet_client()
    for telnet in ("NEGOTIATE", "ON"):
        kermit(telnet)
        every_answer(telnet)


if __name__ == "__main__":
    main()
    sys.exit(0)
