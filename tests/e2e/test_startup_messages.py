"""What a sysop sees when the door cannot start: the error, then one line
that names the cause (the configuration line, the drop file's path, the
port). Headless, both go to standard error, as a BBS logs them; on the
sysop's terminal both stay on the screen. Every case ends with exit code 0."""
import os
import socket
import subprocess
import sys
import time

from zwtest import ZARNWORD, Pty, check, door32_sys, door_copy, door_sys, set_config


def config_line(door, key):
    """The number (from 1) of the line of zarnword.cfg that sets key."""
    with open(os.path.join(door, "zarnword.cfg")) as f:
        for n, line in enumerate(f.read().splitlines(), 1):
            if line.split() and line.split()[0].upper() == key:
                return n
    raise AssertionError("no %s line" % key)


def headless_cases():
    cases = []

    door = door_copy()
    set_config(door, {"STATUS": "YES"})
    cases.append((door, [], ["ERROR: Invalid parameter",
                             "  in zarnword.cfg line %d: STATUS YES" % config_line(door, "STATUS")]))

    door = door_copy()
    set_config(door, {"BBSTYPE": "DOORSYS"})
    node = os.path.join(door, "node9")
    shown = ("/P" + node).upper()
    cases.append((door, [shown], ["Opening \"DOOR.SYS\".", "ERROR: Cannot load DOOR.SYS",
                                  "  looked for %s\\DOOR.SYS (/P): no directory NODE9 (in any case) in %s"
                                  % (shown[2:], door)]))

    door = door_copy({"DOOR.SYS": door_sys()})
    set_config(door, {"BBSTYPE": "DOORSYS"})
    cases.append((door, ["/M2"], ["ERROR: Configuration file, zarnword2.cfg, is missing!",
                                  "  no file zarnword2.cfg (in any case) in %s" % door]))

    door = door_copy({"DOOR.SYS": door_sys(port="COM7:")})
    set_config(door, {"BBSTYPE": "DOORSYS"})
    cases.append((door, [], ["Opening \"DOOR.SYS\".", "ERROR: No port COM7 for the call.",
                             "  the door drives COM1 to COM4 (see COMDEVn), or takes the line with /H"]))

    # A descriptor the door was not given, also one of the first free ones,
    # which the door's own files and sockets would take.
    for handle in (3, 4):
        door = door_copy({"DOOR32.SYS": door32_sys(handle)})
        set_config(door, {"BBSTYPE": "DOOR32"})
        cases.append((door, [], ["ERROR: Cannot use the caller's line: descriptor %d is not open." % handle,
                                 "  the descriptor came from line 2 of DOOR32.SYS"]))
    door = door_copy({"DOOR.SYS": door_sys()})
    set_config(door, {"BBSTYPE": "DOORSYS"})
    cases.append((door, ["/H4"], ["Opening \"DOOR.SYS\".", "ERROR: Cannot use the caller's line: descriptor 4 is not open.",
                                  "  the descriptor came from /H"]))

    # All at once: each pauses 2 seconds after its error.
    started = time.time()
    runs = [(subprocess.Popen([ZARNWORD, "zarnword.cfg"] + args, cwd=door, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE), want)
            for door, args, want in cases]
    for run, want in runs:
        out, err = run.communicate(timeout=30)
        check(run.returncode == 0, "exit code %r for %r" % (run.returncode, want))
        lines = err.decode("cp437").splitlines()
        check(lines[:len(want)] == want, "standard error %r, not %r" % (lines, want))
    check(time.time() - started >= 2, "the pause after the error")


def caller_gone_at_start():
    """Headless, a caller who hung up before the door started shows in the log."""
    door = door_copy({"DOOR.SYS": door_sys()})
    set_config(door, {"BBSTYPE": "DOORSYS"})
    line, caller = socket.socketpair()
    caller.close()
    run = subprocess.run([ZARNWORD, "zarnword.cfg", "/H%d" % line.fileno()], cwd=door, pass_fds=[line.fileno()],
                         stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
    line.close()
    check(run.returncode == 0, "exit code %r" % run.returncode)
    lines = run.stderr.decode("cp437").splitlines()
    check(lines[-1:] == ["Carrier Dropped, returning to BBS."], "standard error %r" % lines)


def on_the_sysops_screen():
    door = door_copy({"DOOR.SYS": door_sys(port="COM7:")})
    set_config(door, {"BBSTYPE": "DOORSYS"})
    p = Pty([ZARNWORD, "zarnword.cfg"], door)
    try:
        p.wait_for("or takes the line with /H")
        rows = [row.rstrip() for row in p.screen.display]
        error = rows.index("ERROR: No port COM7 for the call.")
        check(rows[error + 1] == "  the door drives COM1 to COM4 (see COMDEVn), or takes the line with /H", rows)
        check(p.wait_exit() == 0, "exit code")
    finally:
        p.kill()


if __name__ == "__main__":
    headless_cases()
    caller_gone_at_start()
    on_the_sysops_screen()
    sys.exit(0)
