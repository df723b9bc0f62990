"""The door in a web browser, set up as examples/web/ says: websockify
serves the page and bridges its WebSocket to a port where each connection
runs zarnword-guest with the settings of zarnword-web@.service, as
zarnword-web.socket does; headless Chromium opens the page. The title and
the menu arrive; keys typed in the page play a word to "Correct!"; the play
screen, characters and colours, is the caller's screen of the golden-screen
test; the page's arrow key goes to the next word; a download is cancelled
with a message; and the end of the call is shown. A screenshot of the play
screen is left in the build folder (web-page.png)."""
import os
import re
import shutil
import socket
import subprocess
import sys
import threading
import time

from browser import Browser, chromium_path
from zwtest import BUILD, SOURCE, check, door_copy, free_port, golden_path, scratch, set_config

WEB = os.path.join(SOURCE, "examples", "web")
SCREEN_TEXT = "zarnword.screen().map(r => r.map(c => c[0]).join('')).join('\\n')"
# The PC colour of each ANSI colour number.
PC_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]


def unit_environment(path):
    """The Environment= settings of a unit file."""
    env = {}
    with open(path) as f:
        for line in f:
            match = re.match(r'Environment="?([A-Z_]+)=(.*?)"?$', line.strip())
            if match:
                env[match.group(1)] = match.group(2)
    return env


class GuestPort:
    """A port on this machine where each connection runs zarnword-guest with
    the connection as standard input and output (socket activation with
    Accept=yes)."""

    def __init__(self, script, env):
        self.script = script
        self.env = env
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(4)
        self.port = self.listener.getsockname()[1]
        self.guests = []
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            guest = subprocess.Popen([self.script],
                                     stdin=connection, stdout=connection, stderr=subprocess.PIPE,
                                     env=dict(self.env, REMOTE_ADDR="127.0.0.1"))
            connection.close()
            self.guests.append(guest)

    def close(self):
        self.listener.close()
        for guest in self.guests:
            guest.kill()
            guest.wait()


def start_bridge(unit, web, named_web, target):
    """websockify as the unit runs it, serving the page from `web` (the unit
    names it `named_web`), on a free port of this machine and bridging to
    `target`; returns (process, port)."""
    with open(unit) as f:
        command = next(line[len("ExecStart="):].split() for line in f if line.startswith("ExecStart="))
    check(command[:3] == ["/usr/bin/websockify", "--web", named_web] and "--heartbeat" in command and
          command[-2:] == ["127.0.0.1:8023", "127.0.0.1:2324"], command)
    port = free_port()
    command = [shutil.which("websockify"), "--web", web] + command[3:-2] + ["127.0.0.1:%d" % port,
                                                                          "127.0.0.1:%d" % target]
    log = open(os.path.join(scratch(), "websockify.log"), "w+")
    bridge = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT)
    end = time.time() + 15
    while True:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return bridge, port
        except OSError:
            if bridge.poll() is not None or time.time() > end:
                log.seek(0)
                raise AssertionError("websockify does not listen on %d: %s" % (port, log.read()))
            time.sleep(0.1)


def visible(text, fore, back):
    """A blank's foreground is not seen, and terminals erase it differently."""
    fore = ["".join("." if ch == " " else fg for ch, fg in zip(t, f)) for t, f in zip(text, fore)]
    return text, fore, back


def golden_screen(name):
    """The caller's golden screen: its rows of characters, of foreground
    and of background colours."""
    with open(golden_path("caller", name), encoding="utf-8") as f:
        lines = f.read().splitlines()
    rows = [line[3:-1] for line in lines if re.match(r"^[ \d]\d\|.*\|$", line)]
    check(len(rows) == 75, "golden %s: %d rows" % (name, len(rows)))
    return visible(rows[:25], rows[25:50], rows[50:])


def page_screen(page):
    """The page terminal's screen in the golden files' form: each cell's PC
    foreground (bold is bright) and background (blinking is 8-F)."""
    cells = page.evaluate("zarnword.screen()")
    text, fore, back = [], [], []
    for row in cells:
        text.append("".join(ch for ch, _ in row))
        fg_row, bg_row = "", ""
        for _, attr in row:
            flags, fg, bg = attr >> 18, (attr >> 9) & 0x1FF, attr & 0x1FF
            if flags & 8:  # inverse
                fg, bg = bg, fg
            fg = 7 if fg >= 256 else PC_OF_ANSI[fg % 8] + (8 if fg >= 8 or flags & 1 else 0)
            bg = 0 if bg >= 256 else PC_OF_ANSI[bg % 8] + (8 if flags & 4 else 0)
            fg_row += "%X" % fg
            bg_row += "%X" % bg
        fore.append(fg_row)
        back.append(bg_row)
    return visible(text, fore, back)


def wait_text(page, needle, timeout=20):
    page.wait_until("window.zarnword && %s.includes(%r)" % (SCREEN_TEXT, needle), timeout,
                    what="%r on the page's screen" % needle)


# The page's telnet: what the door sends -> (the data left, the page's answers).
IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
TELNET_CASES = [
    ([IAC, WILL, 1, IAC, WILL, 3], [], [IAC, DO, 1, IAC, DO, 3]),  # the door echoes, no go-ahead
    ([IAC, DO, 0, IAC, WILL, 0], [], [IAC, WILL, 0, IAC, DO, 0]),  # binary both ways
    ([IAC, DO, 0, IAC, DO, 0], [], [IAC, WILL, 0]),  # agreed once
    ([IAC, DO, 31, IAC, WILL, 34], [], [IAC, WONT, 31, IAC, DONT, 34]),  # others refused
    ([IAC, DO, 24, IAC, SB, 24, 1, IAC, SE], [], [IAC, WILL, 24, IAC, SB, 24, 0] + list(b"XTERM") + [IAC, SE]),
    ([IAC, DONT, 1], [], []),  # never on: nothing to answer
    ([65, IAC, IAC, 66, IAC, 241, 67], [65, 255, 66, 67], []),  # 255 doubled, NOP dropped
]
# Bytes -> whether a ZMODEM sender or receiver starts in them.
ZMODEM_CASES = [(b"rz\r**\x18B00000000000000\r\n", True), (b"***\x18B01", True), (b"**\x18A0", False),
                (b"*\x18B0", False), (b"plain text", False)]


def check_protocols(page):
    for sent, data, answers in TELNET_CASES:
        got = page.evaluate("(() => { const replies = []; const t = new zarnword.Telnet(r => replies.push(...r));"
                            " return [Array.from(t.receive(%r)), replies]; })()" % sent)
        check(got == [data, answers], "telnet %r: %r, not %r" % (sent, got, [data, answers]))
    for sent, start in ZMODEM_CASES:
        got = page.evaluate("new zarnword.ZmodemWatch().found(%r)" % list(sent))
        check(got == start, "ZMODEM in %r: %r" % (sent, got))


def play(page, screenshot):
    wait_text(page, "Version 1.40")
    page.type_text(" ")
    wait_text(page, "Choice:")
    text, _, _ = page_screen(page)
    check(text == golden_screen("menu")[0], "the menu:\n%s" % "\n".join(text))
    page.type_text("p")
    wait_text(page, "Choose a Puzzle")
    page.type_text("2")
    wait_text(page, "Clue = Sizzles")
    page.type_text("e")
    wait_text(page, "Your answer:")
    page.type_text("bacon\r")
    wait_text(page, "Correct!")
    # Until "Correct!" has gone again, then the whole screen.
    golden = golden_screen("play")
    end = time.time() + 20
    while page_screen(page) != golden:
        if time.time() > end:
            shown = page_screen(page)
            report = ["row %d: %s\n   golden %s" % (r + 1, shown[k][r], golden[k][r])
                      for k in range(3) for r in range(25) if shown[k][r] != golden[k][r]]
            raise AssertionError("the play screen differs from golden/caller/play.txt:\n" + "\n".join(report))
        time.sleep(0.1)
    grid = "".join(page_screen(page)[0][:10])
    check(all(ch in grid for ch in "┌┬┐│└┴┘─"), "the grid's frame in box characters")
    page.screenshot(screenshot)

    page.click('#keys button[data-key="right"]')
    wait_text(page, "Clue = Bread that has had a warm welcome")
    check(page.evaluate("document.activeElement.classList.contains('xterm-helper-textarea')"),
          "the terminal keeps the focus after an on-screen key")


def download(page):
    page.type_text("q")
    wait_text(page, "Choose a Puzzle")
    page.type_text("q")
    wait_text(page, "Choice:")
    page.type_text("d")
    wait_text(page, "Zmodem")
    page.type_text("a")
    page.wait_until("!document.getElementById('status').hidden", what="the page's message")
    message = page.evaluate("document.getElementById('status').textContent")
    check("cannot send or receive files" in message, message)
    wait_text(page, "Choice:", timeout=30)  # the door is back at its menu


def hang_up(page, port):
    page.type_text("q")
    wait_text(page, "Hit a key to continue")
    page.type_text(" ")
    page.wait_until("document.getElementById('status').textContent.includes('connection has closed')",
                    what="the message that the call has ended")
    check("Connection closed" in page.evaluate(SCREEN_TEXT), "the terminal says so too")


def web_call(web, examples, zarnword, named_web, screenshot):
    """One call from the page in `web`, set up with the units and the guest
    script in `examples`, the door being `zarnword`."""
    program = chromium_path()
    check(program, "Chromium is needed (scripts/deps.sh installs Debian's chromium; ZW_CHROMIUM names another)")
    check(shutil.which("websockify"), "websockify is needed (scripts/deps.sh installs it)")
    check(os.path.isfile(os.path.join(web, "xterm", "public", "Terminal.js")),
          "xterm.js is needed where node-xterm installs it (scripts/deps.sh installs it)")

    door = door_copy({"zarnasst.zip": b"PK\x05\x06" + bytes(18)})
    set_config(door, {"BBSTYPE": "DOORSYS", "TELNET": "NEGOTIATE"})
    env = unit_environment(os.path.join(examples, "web", "zarnword-web@.service"))
    check(env.get("ZARNWORD_CHARSET") == "UTF8", env)
    env = dict(os.environ, ZARNWORD_DOOR=door, ZARNWORD=zarnword, TMPDIR=scratch(),
               ZARNWORD_GUEST=env["ZARNWORD_GUEST"], ZARNWORD_CHARSET=env["ZARNWORD_CHARSET"])
    guests = GuestPort(os.path.join(examples, "systemd", "zarnword-guest"), env)
    bridge, port = start_bridge(os.path.join(examples, "web", "zarnword-bridge.service"), web, named_web,
                                guests.port)
    page = Browser(program)
    try:
        page.navigate("http://127.0.0.1:%d/" % port)
        play(page, screenshot)
        check_protocols(page)
        download(page)
        hang_up(page, port)
        check(not page.console_errors(), page.console_errors())
    finally:
        page.close()
        bridge.kill()
        bridge.wait()
        guests.close()
    codes = [g.returncode for g in guests.guests]
    check(len(codes) == 1, "one call: %r" % codes)
    shutil.rmtree(os.path.dirname(door))


def main():
    web_call(WEB, os.path.join(SOURCE, "examples"), os.path.join(BUILD, "zarnword"),
             named_web="/usr/local/share/zarnword/web", screenshot=os.path.join(BUILD, "web-page.png"))


if __name__ == "__main__":
    main()
    sys.exit(0)
