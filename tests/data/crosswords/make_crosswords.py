#!/usr/bin/env python3
"""Writes the project's own small crossword files, each showing one feature
or fault of a format, from the formats' published descriptions (Python's
standard library only). The files are kept in the repository; run this
only to make them again:

    python3 tests/data/crosswords/make_crosswords.py

Every grid is the same 3 by 3 one, so a reader's result is easy to state:

    T O P     1 Across TOP, 3 Across POT
    A . A     1 Down TAP, 2 Down PAT
    P O T
"""
import io
import os
import struct
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROWS = ["TOP", "A.A", "POT"]
# In the order Across Lite keeps them: by number, across before down.
CLUES = ["Lid of a jar", "Light knock", "Pat's partner, reversed?", "Cooking vessel"]


def checksum(data, value=0):
    for b in data:
        value = ((value >> 1) | 0x8000) if value & 1 else value >> 1
        value = (value + b) & 0xFFFF
    return value


def puz(title, author, clues, version=b"1.3", encoding="cp1252", scrambled_key=None, sections=b"", notes=""):
    """An Across Lite file with every checksum set."""
    solution = "".join(ROWS)
    letters = solution
    scrambled_sum = 0
    if scrambled_key:
        order = [r * 3 + c for c in range(3) for r in range(3) if solution[r * 3 + c] != "."]
        plain = "".join(solution[i] for i in order)
        scrambled_sum = checksum(plain.encode())
        mixed = scramble(plain, scrambled_key)
        cells = list(solution)
        for i, at in enumerate(order):
            cells[at] = mixed[i]
        letters = "".join(cells)
    fill = "".join("." if c == "." else "-" for c in solution)
    enc = [s.encode(encoding) for s in (title, author, "")]
    clue_bytes = [c.encode(encoding) for c in clues]
    note_bytes = notes.encode(encoding)
    header = bytearray(0x34)
    header[2:14] = b"ACROSS&DOWN\0"
    header[0x18:0x1C] = version.ljust(3, b"\0") + b"\0"
    struct.pack_into("<H", header, 0x1E, scrambled_sum)
    header[0x2C] = 3
    header[0x2D] = 3
    struct.pack_into("<HHH", header, 0x2E, len(clues), 1, 4 if scrambled_key else 0)
    header_sum = checksum(header[0x2C:0x34])

    def text_sum(value):
        for s in enc:
            if s:
                value = checksum(s + b"\0", value)
        for c in clue_bytes:
            value = checksum(c, value)
        if note_bytes and version >= b"1.3":
            value = checksum(note_bytes + b"\0", value)
        return value

    sol, fil = letters.encode(), fill.encode()
    whole = text_sum(checksum(fil, checksum(sol, header_sum)))
    parts = [header_sum, checksum(sol), checksum(fil), text_sum(0)]
    masked = bytes([ord("ICHEATED"[i]) ^ (parts[i] & 0xFF) for i in range(4)] +
                   [ord("ICHEATED"[i + 4]) ^ (parts[i] >> 8) for i in range(4)])
    struct.pack_into("<H", header, 0, whole)
    struct.pack_into("<H", header, 0x0E, header_sum)
    header[0x10:0x18] = masked
    body = sol + fil + b"".join(s + b"\0" for s in enc) + b"".join(c + b"\0" for c in clue_bytes)
    body += note_bytes + b"\0"
    return bytes(header) + body + sections


def section(name, data):
    return name + struct.pack("<HH", len(data), checksum(data)) + data + b"\0"


def scramble(letters, key):
    digits = [int(d) for d in key]
    s = letters
    for d in digits:
        s = "".join(chr(ord("A") + (ord(c) - ord("A") + digits[i % 4]) % 26) for i, c in enumerate(s))
        if d < len(s):
            s = s[d:] + s[:d]
        half = len(s) // 2
        s = "".join(s[half + i] + s[i] for i in range(half)) + (s[-1] if len(s) % 2 else "")
    return s


JPZ = """<?xml version="1.0" encoding="UTF-8"?>
<crossword-compiler xmlns="http://crossword.info/xml/crossword-compiler">
<rectangular-puzzle xmlns="http://crossword.info/xml/rectangular-puzzle">
  <metadata><title>Zipped Small</title><creator>Zarn Tester</creator></metadata>
  <crossword>
    <grid width="3" height="3">
      <cell x="1" y="1" solution="T" number="1"/><cell x="2" y="1" solution="O"/>
      <cell x="3" y="1" solution="P" number="2"/>
      <cell x="1" y="2" solution="A"/><cell x="2" y="2" type="block"/><cell x="3" y="2" solution="A"/>
      <cell x="1" y="3" solution="P" number="3"/><cell x="2" y="3" solution="O"/><cell x="3" y="3" solution="T"/>
    </grid>
    <word id="1" x="1-3" y="1"/>
    <word id="2" x="1-3" y="3"/>
    <word id="3" x="1" y="1-3"/>
    <word id="4" x="3" y="1-3"/>
    <clues ordering="normal"><title><b>Across</b></title>
      <clue word="1" number="1">Lid of a jar</clue>
      <clue word="2" number="3">Cooking vessel</clue>
    </clues>
    <clues ordering="normal"><title><b>Down</b></title>
      <clue word="3" number="1">Light knock</clue>
      <clue word="4" number="2">Pat's partner, reversed?</clue>
    </clues>
  </crossword>
</rectangular-puzzle>
</crossword-compiler>
"""

TEXT = """<ACROSS PUZZLE>
<TITLE>
\tCaf\xe9 Small
<AUTHOR>
\tZarn Tester
<COPYRIGHT>

<SIZE>
\t3x3
<GRID>
\tTOP
\tA.A
\tPOT
<ACROSS>
\tLid of a jar
\tCooking vessel
<DOWN>
\tLight knock
\tPat's partner, reversed?
"""

REBUS_TEXT = TEXT.replace("<ACROSS PUZZLE>", "<ACROSS PUZZLE V2>").replace("\tTOP", "\tT1P").replace(
    "<ACROSS>\n", "<REBUS>\nMARK;\n1:OW:O\n<ACROSS>\n", 1)


def main():
    files = {}
    files["small.puz"] = puz("Own Small", "Zarn Tester", CLUES[:1] + ["Light knock, d\xe9j\xe0 vu"] + CLUES[2:])
    changed = bytearray(files["small.puz"])
    changed[0] ^= 0x01  # the whole file's checksum, as a changed byte anywhere would leave it
    files["changed.puz"] = bytes(changed)
    files["cut.puz"] = files["small.puz"][:-30]
    files["utf8.puz"] = puz("\u00dcber Small \u2013 2.0", "Zarn Tester", CLUES[:1] + ["Light knock \u2603"] + CLUES[2:],
                           version=b"2.0", encoding="utf-8")
    files["scrambled-2413.puz"] = puz("Locked Small", "Zarn Tester", CLUES, scrambled_key="2413")
    grbs = bytes([0, 1, 0, 0, 0, 0, 0, 0, 0])
    files["rebus.puz"] = puz("Rebus Small", "Zarn Tester", CLUES,
                             sections=section(b"GRBS", grbs) + section(b"RTBL", b" 0:OW;"))
    zipped = io.BytesIO()
    with zipfile.ZipFile(zipped, "w", zipfile.ZIP_DEFLATED) as z:
        info = zipfile.ZipInfo("small.xml", date_time=(2026, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, JPZ)
    files["zipped.jpz"] = zipped.getvalue()
    files["latin1.txt"] = TEXT.encode("cp1252")
    files["rebus.txt"] = REBUS_TEXT.encode("cp1252")
    for name, data in files.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
