"""The socket-activation example: zarnword-guest, run as zarnword@.service
runs it with a telnet caller's connection as standard input and output,
writes a DOOR.SYS for a guest in a node directory of its own, starts the
door with /H0 (TELNET NEGOTIATE: the door sets the telnet session up), and
leaves nothing behind. The unit files start it as installed."""
import os
import socket
import subprocess
import sys

from zwtest import BUILD, SOURCE, Caller, check, door_copy, player_records, scratch, set_config

EXAMPLE = os.path.join(SOURCE, "examples", "systemd")


def main():
    with open(os.path.join(EXAMPLE, "zarnword@.service")) as f:
        service = f.read()
    check("ExecStart=/usr/local/share/doc/zarnword/examples/systemd/zarnword-guest\n" in service, service)
    check("StandardInput=socket\n" in service and "StandardOutput=socket\n" in service, service)
    with open(os.path.join(EXAMPLE, "zarnword.socket")) as f:
        check("Accept=yes\n" in f.read(), "one service a connection")

    door = door_copy()
    set_config(door, {"BBSTYPE": "DOORSYS", "TELNET": "NEGOTIATE"})
    nodes = scratch()
    ours, theirs = socket.socketpair()
    env = dict(os.environ, ZARNWORD_DOOR=door, ZARNWORD=os.path.join(BUILD, "zarnword"), TMPDIR=nodes,
               REMOTE_ADDR="192.0.2.7", ZARNWORD_MINUTES="20")
    guest = subprocess.Popen([os.path.join(EXAMPLE, "zarnword-guest")], stdin=theirs, stdout=theirs,
                             stderr=subprocess.PIPE, env=env)
    theirs.close()
    c = Caller(ours.detach())
    try:
        c.wait_raw(b"\xff\xfb\x01\xff\xfb\x03")  # WILL ECHO, WILL SUPPRESS-GO-AHEAD
        c.wait_for("Version 1.40", timeout=15)
        check(os.listdir(nodes) and os.listdir(os.path.join(nodes, os.listdir(nodes)[0])) == ["DOOR.SYS"],
              "a node directory with its DOOR.SYS")
        c.send(" ")
        c.wait_for("Choice:")
        c.send("q")
        c.wait_for("Hit a key to continue")
        c.send(" ")
        check(guest.wait(timeout=10) == 0, "exit code %r: %r" % (guest.returncode, guest.stderr.read()))
    finally:
        guest.kill()
    check(os.listdir(nodes) == [], "the node directory is gone: %r" % os.listdir(nodes))
    with open(os.path.join(door, "Zarnword.Usr"), "rb") as f:
        records = player_records(f.read())
    check([r[0] for r in records] == ["GUEST 192.0.2.7"], records)


if __name__ == "__main__":
    main()
    sys.exit(0)
