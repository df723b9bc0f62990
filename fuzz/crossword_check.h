// What every crossword reader's fuzz target asks of a file it accepts: the
// door puzzle made of it reads back through the game's reader unchanged,
// holds nothing a terminal acts on, and survives being written out as .puz
// and ipuz and read in again.
#pragma once
#include <cstdlib>
#include <string>

#include "formats/door_puzzle.h"
#include "formats/formats.h"

inline void CheckCrossword(const zw::formats::Outcome<zw::formats::Crossword>& read) {
  using namespace zw::formats;
  if (!read.ok()) return;
  Outcome<zw::puzzle::Puzzle> door = ToDoorPuzzle(read.Value);
  if (!door.ok()) return;
  std::string text = WriteDoorPuzzle(door.Value);
  for (unsigned char b : text) {
    if ((b < 32 && b != '\r' && b != '\n') || b == 127 || b == 255) std::abort();
  }
  Outcome<zw::puzzle::Puzzle> again = ReadDoorPuzzle(text);
  if (!again.ok() || WriteDoorPuzzle(again.Value) != text) std::abort();
  for (Format format : {Format::Puz, Format::Ipuz}) {
    Outcome<std::string> written = Export(door.Value, format);
    if (!written.ok()) continue;  // text the other formats cannot hold, such as box drawing in .puz
    Outcome<zw::puzzle::Puzzle> back = Import(written.Value);
    if (!back.ok() || !back.Warnings.empty()) std::abort();
  }
}
