"""zarnasst import and export as a sysop runs them, without a terminal:
the project's own small crossword files, and every published one (read
where it lies, when it is there), imported into a scratch door, the damaged
and the rebus ones refused with their reason and exit code 1, the scrambled
one read with its key;
a caller on a socket line plays an imported puzzle, answering an across and a
down word, and the file shows them solved; an example puzzle exported to .puz
reads back through the importer with every checksum right; and a puzzle file
named "import" is still loaded by the maker, as any one file is."""
import os
import re
import sys

from zwtest import (FIXTURES, Pty, SOURCE, ZARNASST, check, door_copy, door_sys, parse_puzzle, play_first_words,
                    scratch, set_config, zarnasst)

# Each published file: what the import prints after its name, a line or more.
PUBLISHED = [
    ("alpha-bits.puz", 'ZWPUZZLE.001, Across Lite .puz, "Alpha-Bits", 15 by 15, 88 words'),
    ("example_v2.ipuz", 'ZWPUZZLE.002, ipuz, "High-Tech Mergers", 15 by 15, 78 words'),
    ("inline-style-sample.jpz", ['ZWPUZZLE.003, JPZ, "NH sample puzzle", 7 by 7, 14 words',
                                 'warning: Clue 1 Down loses 1 character to "?"']),
    ("mini-schroedinger.puz", 'ZWPUZZLE.004, Across Lite .puz, "Mini 240918 Schr\u00f6dinger 1", 4 by 4, 8 words'),
    ("text_format_v1.txt", 'ZWPUZZLE.005, Across Lite text, "Politics: Who, what, where and why", 15 by 15, 78 words'),
    ("text_format_v2_rebus.txt", "refused: Rebus squares cannot be played here: 1,1 and 1,2"),
    ("truncated-strings.puz", "refused: The file is cut short in its clues (35 of 8704 are there)"),
    ("unicode.puz", ['ZWPUZZLE.006, Across Lite .puz, "?", 3 by 3, 6 words',
                     'warning: Clue 1 Across loses 1 character to "?"', 'warning: Clue 1 Down loses 1 character to "?"',
                     'warning: Clue 3 Down loses 1 character to "?"', 'warning: Clue 5 Across loses 3 characters to "?"',
                     'warning: The title loses 1 character to "?"']),
    ("word-square.ipuz", 'ZWPUZZLE.007, ipuz, "Word Square", 4 by 4, 8 words'),
]


# The project's own files (tests/data/crosswords), imported in this order.
OWN = os.path.join(SOURCE, "tests", "data", "crosswords")
OWN_FILES = [
    ("small.puz", 'ZWPUZZLE.001, Across Lite .puz, "Own Small", 3 by 3, 4 words'),
    ("changed.puz", ['ZWPUZZLE.002, Across Lite .puz, "Own Small", 3 by 3, 4 words',
                     "warning: The file's checksums do not match (whole file): it may have been changed since it was "
                     "made; read anyway"]),
    ("cut.puz", "refused: The file is cut short in its clues (2 of 4 are there)"),
    ("utf8.puz", ['ZWPUZZLE.003, Across Lite .puz, "\u00dcber Small - 2.0", 3 by 3, 4 words',
                  'warning: Clue 1 Down loses 1 character to "?"']),
    ("scrambled-2413.puz", "refused: The puzzle is scrambled: it needs its four-digit key"),
    ("rebus.puz", "refused: Rebus squares cannot be played here: 2,1"),
    ("zipped.jpz", 'ZWPUZZLE.004, JPZ, "Zipped Small", 3 by 3, 4 words'),
    ("latin1.txt", 'ZWPUZZLE.005, Across Lite text, "Caf\u00e9 Small", 3 by 3, 4 words'),
    ("rebus.txt", "refused: Rebus squares cannot be played here: 2,1"),
]


def import_table(door, folder, table):
    """Imports every file of a table into door at once, some refused (exit
    code 1), and checks the lines printed after each file's name."""
    paths = [os.path.join(folder, name) for name, _ in table]
    code, out, err = zarnasst("import", "--to", door, *paths)
    check(code == 1 and err == "", (code, err))
    expected = "".join("%s: %s\n" % (path, line) for path, (_, lines) in zip(paths, table)
                       for line in ([lines] if isinstance(lines, str) else lines))
    check(out == expected, out)


def import_own():
    door = door_copy()
    import_table(door, OWN, OWN_FILES)
    locked = os.path.join(OWN, "scrambled-2413.puz")
    code, out, err = zarnasst("import", "--key", "2413", "--to", door, locked)
    check(code == 0 and out == '%s: ZWPUZZLE.006, Across Lite .puz, "Locked Small", 3 by 3, 4 words\n' % locked,
          (code, out, err))
    _, author, words = parse_puzzle(read(os.path.join(door, "ZWPUZZLE.006")))
    check(author == "Zarn Tester" and sorted(w[0] for w in words) == ["PAT", "POT", "TAP", "TOP"], (author, words))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def import_published():
    door = door_copy()
    before = {name: read(os.path.join(door, name)) for name in os.listdir(door)}
    import_table(door, FIXTURES, PUBLISHED)
    for name, data in before.items():
        check(read(os.path.join(door, name)) == data, name + " changed")
    added = sorted(set(os.listdir(door)) - set(before))
    check(added == ["ZWPUZZLE.%03d" % n for n in range(1, 8)], added)
    for name in added:
        title, author, words = parse_puzzle(read(os.path.join(door, name)))
        check(words and not any(solved for _, _, solved in words), name)
    _, author, _ = parse_puzzle(read(os.path.join(door, "ZWPUZZLE.004")))
    check(author == "Puzzled in CNY", author)


def play_imported(source):
    """A caller answers the first across word and a down word of the puzzle
    imported from source, the only puzzle of a fresh door."""
    door = door_copy({"DOOR.SYS": door_sys(name="jane caller")})
    set_config(door, {"BBSTYPE": "DOORSYS"})
    code, out, _ = zarnasst("import", source, cwd=door)
    check(code == 0, out)
    stored = re.match(r".*: (ZWPUZZLE\.\d{3}), [^,]+, \"(.*)\", ", out)
    name, title = stored.group(1), stored.group(2)
    for other in os.listdir(door):
        if other.upper().startswith("ZWPUZZLE.") and other != name:
            os.remove(os.path.join(door, other))
    play_first_words(door, name, title)


def export_and_back():
    work = scratch()
    example = os.path.join(SOURCE, "examples", "door", "ZWPUZZLE.BRK")
    out_puz = os.path.join(work, "breakfast.puz")
    code, out, err = zarnasst("export", example, "--to", out_puz)
    check(code == 0 and out == '%s: %s, Across Lite .puz, "Breakfast Table", 8 by 8, 8 words\n' % (example, out_puz),
          (code, out, err))
    data = read(out_puz)
    check(data[2:14] == b"ACROSS&DOWN\0" and data[0x18:0x1C] == b"1.3\0", data[:0x20])
    # Read back: a checksum that disagreed would be a warning line.
    code, out, err = zarnasst("import", "--to", work, out_puz)
    check(code == 0 and out == '%s: ZWPUZZLE.001, Across Lite .puz, "Breakfast Table", 8 by 8, 8 words\n' % out_puz,
          (code, out, err))
    _, _, original = parse_puzzle(read(example))
    _, _, back = parse_puzzle(read(os.path.join(work, "ZWPUZZLE.001")))
    check(sorted(back) == sorted(original), back)
    # Never over a file, and never to a format it does not know.
    code, out, _ = zarnasst("export", example, "--to", out_puz)
    check(code == 1 and out == out_puz + ": exists already, and is not replaced\n" and read(out_puz) == data, out)
    code, _, err = zarnasst("export", example, "--to", os.path.join(work, "breakfast.jpz"))
    check(code == 2 and "the name must end in .puz, .ipuz or .txt" in err, err)
    return out_puz


def a_file_named_import():
    work = scratch({"import": read(os.path.join(SOURCE, "examples", "door", "ZWPUZZLE.BRK"))})
    p = Pty([ZARNASST, "import"], work)
    try:
        p.wait_for("Breakfast Table")
        p.send("q")
        p.wait_for("Are you sure")
        p.send("y")
        check(p.wait_exit() == 0, "exit code")
    finally:
        p.kill()
    os.remove(os.path.join(work, "import"))
    code, _, err = zarnasst("import", cwd=work)
    check(code == 2 and err.startswith("zarnasst import: no file to import\nUsage: zarnasst import"), (code, err))


def main():
    exported = export_and_back()
    a_file_named_import()
    import_own()
    if os.path.isfile(os.path.join(FIXTURES, PUBLISHED[0][0])):
        import_published()
        play_imported(os.path.join(FIXTURES, "mini-schroedinger.puz"))
    else:
        print("skipped the published files: none in %s (ZW_FIXTURES names the folder)" % FIXTURES)
        play_imported(exported)


if __name__ == "__main__":
    main()
    sys.exit(0)
