#!/usr/bin/env python3
"""The layout of zarnasst build beside crossword-layout-generator from the
npm registry, on the same word lists (30, 60 and 120 common English words,
ten lists each): words placed, crossings per word, words made where laid
words touch, layouts that fit the door's 20 by 20 squares, median time.

    bench/compare_layout.py [BUILD-DIRECTORY]

Installs the npm package into a scratch directory for this run only (node
and npm must be there: apt-get install nodejs npm); the project itself never
uses it. The other generator takes no grid size, so its layouts are counted
as they come and checked against 20 by 20 afterwards."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

PACKAGE = "crossword-layout-generator@0.1.1"

# Lays out each list five times with the package; prints one JSON object per count.
NODE = r"""
const fs = require("fs");
const path = require("path");
const clg = require("crossword-layout-generator");
const dir = process.argv[2];
function median(v) { v.sort((a, b) => a - b); const m = v.length >> 1; return v.length % 2 ? v[m] : (v[m - 1] + v[m]) / 2; }
for (const n of [30, 60, 120]) {
  let placed = 0, perWord = 0, fake = 0, fits = 0; const times = [];
  const lists = fs.readdirSync(dir).filter(f => f.startsWith("words-" + n + "-"));
  for (const f of lists) {
    const words = JSON.parse(fs.readFileSync(path.join(dir, f)));
    const input = words.map(w => ({clue: "clue", answer: w.toLowerCase()}));
    let layout;
    for (let run = 0; run < 5; run++) {
      const copy = JSON.parse(JSON.stringify(input));
      const t = process.hrtime.bigint();
      layout = clg.generateLayout(copy);
      times.push(Number(process.hrtime.bigint() - t) / 1e6);
    }
    const laid = layout.result.filter(w => w.orientation !== "none");
    const grid = new Map();
    const key = (x, y) => x + "," + y;
    let minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (const w of laid) {
      for (let k = 0; k < w.answer.length; k++) {
        const x = w.startx + (w.orientation === "across" ? k : 0), y = w.starty + (w.orientation === "down" ? k : 0);
        grid.set(key(x, y), w.answer[k]);
        minX = Math.min(minX, x); maxX = Math.max(maxX, x); minY = Math.min(minY, y); maxY = Math.max(maxY, y);
      }
    }
    let crossings = 0;
    for (const k of grid.keys()) {
      const [x, y] = k.split(",").map(Number);
      const across = grid.has(key(x - 1, y)) || grid.has(key(x + 1, y));
      const down = grid.has(key(x, y - 1)) || grid.has(key(x, y + 1));
      if (across && down) crossings++;
    }
    for (const [dx, dy, o] of [[1, 0, "across"], [0, 1, "down"]]) {
      for (const k of grid.keys()) {
        const [x, y] = k.split(",").map(Number);
        if (grid.has(key(x - dx, y - dy))) continue;
        let len = 0;
        while (grid.has(key(x + dx * len, y + dy * len))) len++;
        if (len < 2) continue;
        if (!laid.some(w => w.orientation === o && w.startx === x && w.starty === y && w.answer.length === len)) fake++;
      }
    }
    placed += laid.length;
    perWord += laid.length ? 2 * crossings / laid.length : 0;
    if (laid.length && maxX - minX < 20 && maxY - minY < 20) fits++;
  }
  console.log(JSON.stringify({words: n, placed: placed / lists.length, crossings_per_word: perWord / lists.length,
                              fake_words: fake, fits: fits, median_ms: median(times)}));
}
"""


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build")
    bench = os.path.join(build, "bench", "layout_bench")
    if not shutil.which("node") or not shutil.which("npm"):
        print("node and npm are needed for the comparison (apt-get install nodejs npm)")
        return 77
    work = tempfile.mkdtemp(prefix="zw-layout-")
    try:
        lists = os.path.join(work, "lists")
        os.mkdir(lists)
        ours = subprocess.run([bench, "--lists", lists, "--json"], check=True, capture_output=True, text=True).stdout
        subprocess.run(["npm", "install", "--prefix", work, "--no-audit", "--no-fund", "--silent", PACKAGE], check=True)
        with open(os.path.join(work, "compare.js"), "w") as f:
            f.write(NODE)
        theirs = subprocess.run(["node", "compare.js", lists], cwd=work, check=True, capture_output=True,
                                text=True).stdout
        print("words  layout                            placed  crossings/word  fake words  fit 20x20  median time")
        figures = lambda out: [json.loads(l) for l in out.splitlines() if l.startswith('{"words"')]
        rows = {("zarnasst", r["words"]): r for r in figures(ours)}
        rows.update({(PACKAGE, r["words"]): r for r in figures(theirs)})
        for n in (30, 60, 120):
            for who in ("zarnasst", PACKAGE):
                r = rows[(who, n)]
                print("%5d  %-32s %6.1f  %14.2f  %10d  %6d/10  %8.2f ms" %
                      (n, who, r["placed"], r["crossings_per_word"], r["fake_words"], r["fits"], r["median_ms"]))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
