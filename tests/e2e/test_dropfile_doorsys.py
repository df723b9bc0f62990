"""A BBS starts the door with a DOOR.SYS: a local call (COM0:) plays in the
sysop's terminal under the caller's name from the file, found in the node
directory given with /P although the switch reader upper-cases the path; a
missing DOOR.SYS ends the door with its error and exit code 0."""
import os
import shutil
import subprocess
import sys

from zwtest import Pty, ZARNWORD, check, door_copy

DOOR_SYS = [
    "COM0:", "0", "8", "1", "0", "Y", "Y", "Y", "Y", "mary ann smith", "Lincoln, NE", "402 555-1212",
    "402 555-1213", "SECRET", "110", "1456", "03/14/96", "7560", "126", "GR", "23", "Y", "1,2,3", "7",
    "01/01/99", "1", "Z", "0", "0", "0", "999999", "10/22/70", "C:\\BBS\\MAIN", "C:\\BBS\\GEN", "Tolv Merka",
    "Mare", "00:05", "Y", "N", "Y", "7", "10", "07/07/96", "14:32", "07:30", "6", "3", "23456", "76329",
    "Likes crosswords", "0", "10"]


def door_sys_config():
    """The example door directory set to read DOOR.SYS."""
    door = door_copy()
    path = os.path.join(door, "zarnword.cfg")
    with open(path) as f:
        config = f.read()
    with open(path, "w") as f:
        f.write(config.replace("BBSTYPE LOCAL", "BBSTYPE DOORSYS"))
    return door


def node_directory(door):
    node = os.path.join(os.path.dirname(door), "home", "bbs", "node1")
    os.makedirs(node)
    return node


def local_call():
    door = door_sys_config()
    node = node_directory(door)
    with open(os.path.join(node, "DOOR.SYS"), "wb") as f:
        f.write(("\r\n".join(DOOR_SYS) + "\r\n").encode("cp437"))
    p = Pty([ZARNWORD, "zarnword.cfg", "/P" + node], door)
    try:
        p.wait_for("Version 1.40")
        check("Local Logon" not in p.text(), p.text())
        check("MARY ANNSMITH" in p.row(25), p.row(25))
        p.send(" ")
        p.wait_for("(Q)uit")
        p.send("q")
        p.wait_for("Hit a key to continue")
        p.send(" ")
        code = p.wait_exit()
        check(code == 0, "exit code %r" % code)
    finally:
        p.kill()
    with open(os.path.join(door, "Zarnword.Usr"), "rb") as f:
        records = f.read()
    check(b"MARY ANNSMITH" in records, records[:80])
    shutil.rmtree(os.path.dirname(door))


def missing_file():
    door = door_sys_config()
    node = node_directory(door)
    p = Pty([ZARNWORD, "zarnword.cfg", "/P" + node], door)
    try:
        p.wait_for("ERROR: Cannot load DOOR.SYS")
        check('Opening "DOOR.SYS".' in p.text(), p.text())
        code = p.wait_exit()
        check(code == 0, "exit code %r" % code)
    finally:
        p.kill()
    # Headless, as a BBS runs it: the reason goes to standard error for its log.
    run = subprocess.run([ZARNWORD, "zarnword.cfg", "/P" + node], cwd=door, stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
    check(run.returncode == 0, "exit code %r" % run.returncode)
    log = run.stderr.decode("cp437")
    check('Opening "DOOR.SYS".' in log and "ERROR: Cannot load DOOR.SYS" in log, log)
    shutil.rmtree(os.path.dirname(door))


def main():
    for scenario in (local_call, missing_file):
        scenario()


if __name__ == "__main__":
    main()
    sys.exit(0)
