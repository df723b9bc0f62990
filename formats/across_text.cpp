/*
 * Reads a crossword from tagged text, or refuses it with the first fault found. The lines are
 * sorted into sections by tag, the tag order is checked, and then size, grid and clues are taken
 * in that order, since the size bounds the grid and the grid decides how many clues there must be.
 * Sections hold views into the converted text, so what goes into the result is copied into strings
 * of its own.
 */
#include "formats/across_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

#include "formats/charset.h"
#include "text/case.h"
#include "text/lines.h"

namespace zw::formats {
namespace {

// Grid rows, clues, tags and notes: a 20 by 20 crossword needs about 450.
constexpr size_t kMaxLines = 20000;

// The values are both the order the file must keep and the index into the two tables below, so the
// three change together.
enum Tag { kTitle, kAuthor, kCopyright, kSize, kGrid, kRebus, kAcross, kDown, kNotepad, kTags };
constexpr std::array<std::string_view, kTags> kTagNames = {"TITLE", "AUTHOR", "COPYRIGHT", "SIZE",   "GRID",
                                                           "REBUS", "ACROSS", "DOWN",      "NOTEPAD"};
constexpr std::array<bool, kTags> kOptional = {false, false, false, false, false, true, false, false, true};

// Both LF and CR LF end a line, and a final line end adds no empty line: "A\r\nB\n" gives "A" and
// "B". The views point into text, which must stay alive.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return lines;
}

int TagOf(std::string_view line) {
  line = text::TrimSpace(line);
  // " < grid > " yields the index of GRID, 4; an unknown name such as <FOO> gives -1 and counts as
  // content.
  if (line.size() < 3 || line.front() != '<' || line.back() != '>') return -1;
  std::string name = text::UpperCase(text::TrimSpace(line.substr(1, line.size() - 2)));
  for (int t = 0; t < kTags; ++t) {
    if (kTagNames[t] == name) return t;
  }
  return -1;
}

std::string Name(int tag) { return "<" + std::string(kTagNames[tag]) + ">"; }

std::vector<std::string_view> Content(const std::vector<std::string_view>& lines) {
  std::vector<std::string_view> out;
  for (std::string_view line : lines) {
    if (!text::TrimSpace(line).empty()) out.push_back(text::TrimSpace(line));
  }
  return out;
}

std::string Joined(const std::vector<std::string_view>& lines) {
  std::string out;
  for (std::string_view line : Content(lines)) out += (out.empty() ? "" : " ") + std::string(line);
  return out;
}

}  // namespace

Outcome<Crossword> ReadAcrossText(std::string_view bytes) {
  // A byte order mark would otherwise stand before the first tag and hide it.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  // Counted on the raw bytes, before the text is converted and split, so an oversized file costs
  // little.
  if (size_t count = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')); count > kMaxLines) {
    return Refuse<Crossword>(CountRefusal("lines", count));
  }
  std::string text = GuessToUtf8(bytes);
  std::vector<std::string_view> lines = Lines(text);
  size_t at = 0;
  while (at < lines.size() && text::TrimSpace(lines[at]).empty()) ++at;
  std::string first = at < lines.size() ? text::UpperCase(text::TrimSpace(lines[at])) : "";
  if (first != "<ACROSS PUZZLE>" && first != "<ACROSS PUZZLE V2>") {
    return Refuse<Crossword>("This is not an Across Lite text puzzle");
  }

  std::array<std::vector<std::string_view>, kTags> sections;
  std::vector<int> found;
  for (++at; at < lines.size(); ++at) {
    int tag = found.empty() || found.back() != kNotepad ? TagOf(lines[at]) : -1;  // notes are free text
    if (tag >= 0) {
      found.push_back(tag);
    } else if (!found.empty()) {
      // Lines between the heading and the first tag belong to no section and are dropped.
      sections[found.back()].push_back(lines[at]);
    }
  }
  size_t next = 0;
  for (int tag = 0; tag < kTags; ++tag) {
    if (next < found.size() && found[next] == tag) {
      ++next;
    } else if (!kOptional[tag]) {
      if (next < found.size()) {
        return Refuse<Crossword>("The text puzzle's tags are out of order: " + Name(found[next]) + " where " +
                                 Name(tag) + " belongs");
      }
      return Refuse<Crossword>("The text puzzle has no " + Name(tag));
    }
  }
  // What remains is a repeated or late tag, such as a second <TITLE> after <DOWN>.
  if (next < found.size()) return Refuse<Crossword>("The text puzzle's tags are out of order: " + Name(found[next]));

  Outcome<Crossword> out;
  Crossword& cw = out.Value;
  std::vector<std::string_view> size = Content(sections[kSize]);
  std::string sizeLine = size.empty() ? "" : text::UpperCase(size[0]);
  size_t x = sizeLine.find('X');
  int width = 0, height = 0;
  // Adds onto value, which must come in as 0. At most four digits are taken, so it cannot
  // overflow, and zero is refused: "15" goes 1, then 15.
  auto number = [](std::string_view s, int& value) {
    s = text::TrimSpace(s);
    if (s.empty() || s.size() > 4) return false;
    for (char c : s) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      value = value * 10 + (c - '0');
    }
    return value > 0;
  };
  if (x == std::string::npos || !number(std::string_view(sizeLine).substr(0, x), width) ||
      !number(std::string_view(sizeLine).substr(x + 1), height)) {
    return Refuse<Crossword>("The text puzzle's <SIZE> is not columns x rows");
  }
  // Checked before the squares are allocated and the rows are read.
  if (width > kMaxSide || height > kMaxSide) return Refuse<Crossword>(SizeRefusal(width, height));
  cw.Width = width;
  cw.Height = height;

  std::set<char32_t> markers;
  for (std::string_view line : Content(sections[kRebus])) {
    if (text::UpperCase(line).rfind("MARK;", 0) == 0) continue;  // lower-case letters are circled squares
    std::u32string entry = DecodeUtf8(line);
    // "1:STAR:S" makes '1' a marker; code points are compared, so a marker may also lie outside
    // ASCII.
    if (entry.size() >= 3 && entry[1] == ':') markers.insert(entry[0]);
  }
  std::vector<std::string_view> rows = Content(sections[kGrid]);
  if (rows.size() != static_cast<size_t>(height)) {
    return Refuse<Crossword>("The grid has " + std::to_string(rows.size()) + " rows where <SIZE> gives " +
                             std::to_string(height));
  }
  cw.Squares.resize(static_cast<size_t>(width) * height);
  std::vector<std::pair<int, int>> rebus;
  for (int row = 1; row <= height; ++row) {
    std::u32string squares = DecodeUtf8(rows[row - 1]);
    if (squares.size() != static_cast<size_t>(width)) {
      return Refuse<Crossword>("Row " + std::to_string(row) + " of the grid has " + std::to_string(squares.size()) +
                               " squares where <SIZE> gives " + std::to_string(width));
    }
    for (int column = 1; column <= width; ++column) {
      char32_t c = squares[column - 1];
      if (c == '.') continue;
      // Only markers used in the grid count; a rebus table that no square refers to does not lead
      // to a refusal.
      if (markers.count(c)) rebus.emplace_back(column, row);
      cw.at(column, row) = {Square::Letter, EncodeUtf8(std::u32string(1, c))};
    }
  }
  if (!rebus.empty()) return Refuse<Crossword>(RebusRefusal(rebus));

  // Numbering needs the finished grid. Clue lines are not read for numbers: the first Across clue
  // goes to the first Across slot, and so on, and the equal counts checked below keep words[i] in
  // range.
  std::vector<Slot> slots = NumberSlots(cw);
  for (Direction direction : {Direction::Across, Direction::Down}) {
    std::vector<std::string_view> clues = Content(sections[direction == Direction::Across ? kAcross : kDown]);
    std::vector<const Slot*> words;
    for (const Slot& s : slots) {
      if (s.Direction == direction) words.push_back(&s);
    }
    if (clues.size() != words.size()) {
      std::string name(DirectionName(direction));
      return Refuse<Crossword>("The text puzzle has " + std::to_string(clues.size()) + " " + name + " clues for the " +
                               std::to_string(words.size()) + " " + name + " words of its grid");
    }
    for (size_t i = 0; i < clues.size(); ++i) {
      const Slot& s = *words[i];
      cw.Clues.push_back({direction, s.Number, s.Column, s.Row, std::string(clues[i]), s.Length});
    }
  }
  cw.Title = Joined(sections[kTitle]);
  cw.Author = Joined(sections[kAuthor]);
  cw.Copyright = Joined(sections[kCopyright]);
  return out;
}

}  // namespace zw::formats
