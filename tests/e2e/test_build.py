"""zarnasst build and the grid editor's layout, as a sysop uses them: a word
list laid out and stored in a door, the puzzle read back whole and played by
a caller on a socket line (an across and a down word answered and saved);
then in the maker's grid editor, a word typed by hand, a word file laid out
around it with F2, taken back with Ctrl-Z, laid out again and saved, the
saved file holding every word with its clue."""
import os
import re
import sys

from zwtest import Pty, ZARNASST, check, door_copy, door_sys, parse_puzzle, play_first_words, scratch, set_config, zarnasst

WORDS = [("PARROT", "It talks back"), ("CARROT", "Orange root"), ("TIGER", "Striped cat"), ("OTTER", "River swimmer"),
         ("RAVEN", "Black bird"), ("EAGLE", "Bird of prey"), ("PANDA", "Bamboo eater"), ("CAMEL", "Desert ship"),
         ("LLAMA", "Andean grazer"), ("ROBIN", "Red breast"), ("HERON", "Wader"), ("MOOSE", "Big deer"),
         ("GOOSE", "Honker"), ("ZEBRA", "Striped horse"), ("KOALA", "Eucalyptus eater"), ("SNAIL", "Slow one")]
F2 = "\x1bOQ"


def word_file(words):
    return "".join("%s\t%s\r\n" % w for w in words).encode()


def build_and_play():
    door = door_copy({"DOOR.SYS": door_sys(name="jane caller")})
    set_config(door, {"BBSTYPE": "DOORSYS"})
    work = scratch({"zoo.txt": word_file(WORDS)})
    path = os.path.join(work, "zoo.txt")
    code, out, err = zarnasst("build", path, "--to", door, "--seed", "5", "--title", "Zoo Animals")
    check(code == 0 and err == "", (code, out, err))
    line = re.fullmatch(r"(.*): (ZWPUZZLE\.\d{3}), \"Zoo Animals\", (\d+) of 16 words placed( \(left out: .*\))?, "
                        r"(\d+) crossings, (\d+) by (\d+), \d+ ms\n", out)
    check(line and line.group(1) == path, out)
    name = line.group(2)
    with open(os.path.join(door, name), "rb") as f:
        title, author, words = parse_puzzle(f.read())
    clues = dict(WORDS)
    check(title == "Zoo Animals" and len(words) == int(line.group(3)) >= 14, (title, words))
    check(all(clues[answer] == clue and not solved for answer, clue, solved in words), words)
    # The same seed again: the same grid, under the next name.
    code, again, _ = zarnasst("build", path, "--to", door, "--seed", "5", "--title", "Zoo Animals")
    check(code == 0 and again.split(", ")[2:5] == out.split(", ")[2:5], (out, again))
    second = re.match(r".*: (ZWPUZZLE\.\d{3}),", again).group(1)
    check(second != name and open(os.path.join(door, second), "rb").read() == open(os.path.join(door, name), "rb").read(),
          "the same seed laid the words out otherwise")
    for other in os.listdir(door):
        if other.upper().startswith("ZWPUZZLE.") and other != name:
            os.remove(os.path.join(door, other))
    play_first_words(door, name, "Zoo Animals")
    print("build: %s, played" % out.strip())


def editor_lays_out_around_a_word():
    work = scratch({"zoo.txt": word_file(WORDS[:8] + [("CAT", "Purrs")])})
    p = Pty([ZARNASST], work)
    try:
        p.wait_for("(Q)uit")
        p.send("n")
        p.wait_for("Enter the name of this Puzzle: ")
        p.send("Zoo\r12\r10\rJo Maker\r")
        p.wait_for("(G)rid Edit")
        p.send("g")
        p.wait_for("Hit the ESC key to leave grid edit mode")
        p.send("cat")
        p.send(F2, 0.1)
        p.wait_for("*.*")
        p.send("zoo.txt\r")
        p.wait_for("Ctrl-Z undoes")
        box = next(r for r in range(1, 26) if "Laid out" in p.row(r))
        summary = p.row(box)
        check("1 there already" in summary, summary)
        laid = int(re.search(r"Laid out (\d+) of 8 words", summary).group(1))
        check(laid >= 6, summary)
        p.send(" ")
        p.pump(0.3)
        grid = [p.row(r) for r in range(4, 14)]
        letters = sum(sum(ch.isalpha() for ch in row[:37]) for row in grid)
        check(letters > 3, grid)
        # Ctrl-Z: only CAT again, where it was typed.
        p.send("\x1a")
        p.pump(0.3)
        check(p.row(4).startswith("│C │A │T │_ │"), p.row(4))
        check(all(sum(ch.isalpha() for ch in p.row(r)[:37]) == 0 for r in range(5, 14)), [p.row(r) for r in range(5, 14)])
        p.send(F2, 0.1)
        p.wait_for("*.*")
        p.send("zoo.txt\r")
        p.wait_for("Ctrl-Z undoes")
        p.send(" ")
        p.send("\x1b", 0.1)
        p.wait_for("(Q)uit")
        p.send("s")
        p.wait_for("Filename to save as []: ")
        p.send("ZOO.PUZ\r")
        p.wait_for("Done!")
        check("Clue missing" not in p.text(), p.text())
        p.send(" ")
        p.wait_for("(Q)uit")
        p.send("q")
        p.wait_for("Are you sure")
        p.send("y")
        check(p.wait_exit() == 0, "exit code")
    finally:
        p.kill()
    with open(os.path.join(work, "ZOO.PUZ"), "rb") as f:
        _, author, words = parse_puzzle(f.read())
    clues = dict(WORDS[:8] + [("CAT", "Purrs")])
    long_words = [(a, c) for a, c, _ in words if len(a) > 1]
    check(author == "Jo Maker" and len(long_words) == laid + 1, words)
    check(all(clues[a] == c for a, c in long_words), long_words)
    print("editor: %s, taken back, laid out again and saved" % summary.strip("│ "))


def main():
    build_and_play()
    editor_lays_out_around_a_word()


if __name__ == "__main__":
    main()
    sys.exit(0)
