#!/bin/sh
# Builds zarnasst.zip, the puzzle maker that callers download from the door
# (D on its main menu): the zarnasst program, its manual page as text and a
# short README for callers.
#
#   make-zarnasst-zip.sh [ARCHIVE]
#
# ARCHIVE is zarnasst.zip in the current directory (run it in the door
# directory) unless named. The program is $ZARNASST when set, else zarnasst
# on the PATH, else the one installed under the same prefix as this script.
# The manual page is $ZARNASST_MAN when set, else the one installed beside
# the program (PREFIX/share/man/man1/zarnasst.1). Needs zip, and man, groff
# or mandoc to turn the manual page into text.
set -eu

archive=${1:-zarnasst.zip}
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "make-zarnasst-zip.sh: $*" >&2
  exit 1
}

program=${ZARNASST:-}
if [ -z "$program" ]; then
  program=$(command -v zarnasst 2>/dev/null || true)
fi
if [ -z "$program" ] && [ -x "$here/../../../../../bin/zarnasst" ]; then
  # installed as PREFIX/share/doc/zarnword/examples/door/make-zarnasst-zip.sh
  program="$here/../../../../../bin/zarnasst"
fi
[ -n "$program" ] || fail "no zarnasst found: put it on the PATH or name it with ZARNASST=/path/to/zarnasst"
[ -x "$program" ] && [ -f "$program" ] || fail "$program is not a program"
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")

page=${ZARNASST_MAN:-}
if [ -z "$page" ]; then
  # A package installs the page compressed (zarnasst.1.gz).
  for candidate in "$(dirname "$program")/../share/man/man1/zarnasst.1" \
                   "$(dirname "$program")/../share/man/man1/zarnasst.1.gz" \
                   "$here/../../../../man/man1/zarnasst.1" \
                   "$here/../../../../man/man1/zarnasst.1.gz" \
                   "$here/../../man/zarnasst.1"; do
    if [ -f "$candidate" ]; then
      page=$candidate
      break
    fi
  done
fi
[ -n "$page" ] && [ -f "$page" ] || fail "no manual page zarnasst.1 found: name it with ZARNASST_MAN=/path/to/zarnasst.1"
command -v zip >/dev/null 2>&1 || fail "zip is not installed (Debian: apt-get install zip)"

work=$(mktemp -d "${TMPDIR:-/tmp}/zarnasst-zip.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
case $page in
  *.gz)
    gzip -dc "$page" >"$work/zarnasst.1" || fail "cannot read $page"
    page=$work/zarnasst.1
    ;;
esac

cp "$program" "$work/zarnasst"
chmod 755 "$work/zarnasst"
# Debugging information is of no use to a caller; strip it when we can.
if command -v strip >/dev/null 2>&1; then
  strip "$work/zarnasst" 2>/dev/null || true
fi

# The manual as plain text, 78 columns wide, without overstrikes.
plain() {
  if command -v col >/dev/null 2>&1; then col -bx; else cat; fi
}
if command -v man >/dev/null 2>&1; then
  MANWIDTH=78 MAN_KEEP_FORMATTING='' man -l "$page" 2>/dev/null | plain >"$work/zarnasst.txt" || true
fi
if [ ! -s "$work/zarnasst.txt" ] && command -v groff >/dev/null 2>&1; then
  groff -man -Tascii -rLL=78n -P-c -P-b -P-u -P-o "$page" 2>/dev/null | plain >"$work/zarnasst.txt" || true
fi
if [ ! -s "$work/zarnasst.txt" ] && command -v mandoc >/dev/null 2>&1; then
  mandoc -Tascii -Owidth=78 "$page" 2>/dev/null | plain >"$work/zarnasst.txt" || true
fi
[ -s "$work/zarnasst.txt" ] || fail "cannot turn $page into text: install man-db, groff or mandoc"

machine=$(uname -m)
cat >"$work/README.txt" <<EOF
ZARNASST - the puzzle maker for Zarnword
=========================================

With zarnasst you make crossword puzzles of your own for the Zarnword door
on this BBS, and upload them from the door for the other callers to solve.

What is in this archive:

  zarnasst       the puzzle maker, a program for Linux on $machine
  zarnasst.txt   its manual: every key, and the puzzle file it writes
  README.txt     this file

Running it: unpack the archive and start the program in a terminal of at
least 80 columns and 25 rows:

  unzip zarnasst.zip
  ./zarnasst

Making a puzzle:

  N   a new puzzle: its name, the columns and rows (1 to 20) and your name
  G   the grid: type the letters, Space makes a block, arrows move, Esc ends
  C   the clues: arrows walk the words, Enter types the clue, Esc ends
  S   save it under any file name
  Q   quit (nothing is saved on the way out: save first)

Every word needs a clue, a one-letter word too: the door refuses a puzzle
with a word that has none. Saving lists the words still without one.

Uploading: in the door, choose U on the main menu, pick a protocol and send
the file you saved. The door checks it and adds it for everyone; you will
not be offered your own puzzle to solve - you know the answers.
EOF

(cd "$work" && zip -q -X out.zip zarnasst zarnasst.txt README.txt)
# Put in place whole, so a caller downloading meanwhile never gets half an archive.
cp "$work/out.zip" "$archive.new.$$"
mv -f "$archive.new.$$" "$archive"
echo "$archive: zarnasst, zarnasst.txt, README.txt"
