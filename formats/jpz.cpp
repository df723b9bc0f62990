/*
 * Turns XML bytes, or the first file of a zip holding them, into a Crossword, or into a refusal
 * that gives the reason. ReadJpz looks at the first four bytes, lets FirstFileInZip unpack a zip
 * through minizip callbacks over a MemoryZip, and passes the text to ReadXml. ReadXml checks sizes
 * and counts before it parses or allocates for them, then reads cells, words and clues in that
 * order, because a clue takes its place and direction from the word it names. A malformed word
 * does not refuse the file here; its clue is kept without a position.
 */
#include "formats/jpz.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <pugixml.hpp>

#include "formats/markup.h"

namespace zw::formats {
namespace {

// Far more than any crossword; a zip may unpack to gigabytes. With the
// count of elements bounded too, the parsed tree stays within a few times
// the text.
constexpr size_t kMaxXml = 1 << 20;
// Compared with the count of "<" characters, which no well-formed XML can have fewer of than
// elements; end tags count too, so the real ceiling on elements is usually nearer half.
constexpr size_t kMaxElements = 50000;

// minizip reads through these from the bytes in memory.
struct MemoryZip {
  std::string_view Bytes;
  // Never beyond Bytes.size(): ZipRead and ZipSeek both keep it so, and both subtract it from the
  // size without a further check.
  size_t Pos = 0;
};

// The opaque pointer, a MemoryZip owned by FirstFileInZip, serves as the stream handed to the
// other callbacks; the file name is ignored.
voidpf ZipOpen(voidpf opaque, const char*, int) { return opaque; }
uLong ZipRead(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* zip = static_cast<MemoryZip*>(stream);
  // Near the end the read is cut short, and the smaller count returned tells minizip so: with 100
  // bytes and Pos at 90, a request for 40 yields 10.
  size_t n = std::min<size_t>(size, zip->Bytes.size() - zip->Pos);
  if (n > 0) std::memcpy(buffer, zip->Bytes.data() + zip->Pos, n);
  zip->Pos += n;
  return static_cast<uLong>(n);
}
// The archive is only read; this fills its slot in the callback table and reports that nothing was
// written.
uLong ZipWrite(voidpf, voidpf, const void*, uLong) { return 0; }
long ZipTell(voidpf, voidpf stream) { return static_cast<long>(static_cast<MemoryZip*>(stream)->Pos); }
long ZipSeek(voidpf, voidpf stream, uLong offset, int origin) {
  auto* zip = static_cast<MemoryZip*>(stream);
  size_t base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? zip->Pos : zip->Bytes.size();
  // Written as a subtraction so that a huge offset from a damaged file cannot wrap around. With
  // 100 bytes and Pos at 30, a move of 80 from the current place is refused, as only 70 are left;
  // a move to exactly the end is allowed.
  if (offset > zip->Bytes.size() - base) return -1;
  zip->Pos = base + offset;
  return 0;
}
// Nothing to release, since the bytes and the MemoryZip belong to the caller.
int ZipClose(voidpf, voidpf) { return 0; }
int ZipError(voidpf, voidpf) { return 0; }

// The name without its namespace prefix, so "rp:word" and "word" are alike to the code below. The
// view points into the parsed document and must not outlive it.
std::string_view LocalName(const pugi::xml_node& node) {
  std::string_view name = node.name();
  size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The first matching direct child, or a null node. pugixml answers a null node with empty names,
// values and children, so callers can chain lookups without testing each one.
pugi::xml_node Child(const pugi::xml_node& node, std::string_view name) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && LocalName(c) == name) return c;
  }
  return {};
}

// Calls visit for the matching direct children in document order. The visitor cannot stop the
// walk, which is why callers note a failure in a flag and test it afterwards.
template <typename Visit>
void Children(const pugi::xml_node& node, std::string_view name, Visit visit) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && LocalName(c) == name) visit(c);
  }
}

// All the text inside, walked without recursion (a file may nest deeply);
// a <br> keeps the words apart.
std::string InnerText(const pugi::xml_node& top) {
  std::string out;
  pugi::xml_node n = top.first_child();
  // Goes down to a first child when there is one, otherwise climbs until some ancestor has a next
  // sibling. Comparing with top keeps the climb from running on into the siblings of top itself.
  while (n) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
    if (n.type() == pugi::node_element && LocalName(n) == "br") out += ' ';
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != top && !n.next_sibling()) n = n.parent();
    if (!n || n == top) break;
    n = n.next_sibling();
  }
  // The parser has already decoded entities once, so markup that was escaped in the file is plain
  // markup by now: "&lt;i&gt;digit&lt;/i&gt;" arrives as "<i>digit</i>" and leaves as "digit".
  return ReduceMarkup(out);
}

// Reads digits from at and leaves at on the first character not taken. Six digits at most keep the
// value within an int; a seventh stays unread, which makes Range fail. Signs are not taken, so
// "-3" gives nothing.
std::optional<int> Number(std::string_view s, size_t& at) {
  size_t start = at;
  long value = 0;
  while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) && at - start < 6) {
    value = value * 10 + (s[at++] - '0');
  }
  if (at == start) return std::nullopt;
  return static_cast<int>(value);
}

// For attributes that should hold one number: skips leading blanks and ignores what follows the
// digits. A missing attribute reads as "" and gives nothing.
std::optional<int> Number(std::string_view s) {
  size_t at = 0;
  while (at < s.size() && s[at] == ' ') ++at;
  return Number(s, at);
}

// "3" or "3-7" (either way round).
bool Range(std::string_view s, int& first, int& last) {
  size_t at = 0;
  auto a = Number(s, at);
  if (!a) return false;
  // A single number is a range of one; last is replaced below when a second number follows. Both
  // may be set even when the result is false.
  first = last = *a;
  if (at == s.size()) return true;
  if (s[at] != '-') return false;
  ++at;
  auto b = Number(s, at);
  if (!b || at != s.size()) return false;
  last = *b;
  return true;
}

using Cells = std::vector<std::pair<int, int>>;

// The squares of a word, from its x and y attributes and its <cells>; false
// when one lies outside the grid or they make no word.
bool AddCells(const pugi::xml_node& node, int width, int height, Cells& cells) {
  int x1, x2, y1, y2;
  if (!Range(node.attribute("x").value(), x1, x2) || !Range(node.attribute("y").value(), y1, y2)) return false;
  // One axis must stand still. The loop below stops only on meeting both ends at once, which a
  // slanted pair such as 1-3 by 1-2 would step past.
  if (x1 != x2 && y1 != y2) return false;
  if (std::min(x1, x2) < 1 || std::max(x1, x2) > width || std::min(y1, y2) < 1 || std::max(y1, y2) > height) {
    return false;
  }
  // With x "1-3" and y "1" the step is (1, 0), which adds 1,1 then 2,1 then 3,1. A reversed "3-1"
  // steps by -1 and keeps that order, which Runs then accepts as neither direction.
  int dx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0, dy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
  for (int x = x1, y = y1;; x += dx, y += dy) {
    cells.emplace_back(x, y);
    if (x == x2 && y == y2) break;
  }
  // No word runs further than the grid does.
  return cells.size() <= static_cast<size_t>(std::max(width, height));
}

// Joins the word's own x and y with its <cells> children, in that order; one bad piece or no
// squares at all spoils the whole word. Having only one of x and y counts as bad, since Range
// fails on the empty other.
std::optional<Cells> WordCells(const pugi::xml_node& word, int width, int height) {
  Cells cells;
  if (word.attribute("x") || word.attribute("y")) {
    if (!AddCells(word, width, height, cells)) return std::nullopt;
  }
  bool good = true;
  // Once good is false AddCells is no longer called, so the list stops growing after the first
  // piece that is too long.
  Children(word, "cells", [&](const pugi::xml_node& c) { good = good && AddCells(c, width, height, cells); });
  if (!good || cells.empty()) return std::nullopt;
  return cells;
}

// Across when the squares run left to right in one row, down when they run
// top to bottom in one column.
std::optional<Direction> Runs(const Cells& cells) {
  bool across = true, down = true;
  for (size_t i = 1; i < cells.size(); ++i) {
    // Each square must be exactly one step on from the last, so a gap or a bend rules the
    // direction out: 3,1 followed by 3,3 is no run at all.
    across = across && cells[i].second == cells[0].second && cells[i].first == cells[i - 1].first + 1;
    down = down && cells[i].first == cells[0].first && cells[i].second == cells[i - 1].second + 1;
  }
  // A single square would pass both tests, so it is given no direction.
  if (cells.size() < 2) return std::nullopt;
  if (across) return Direction::Across;
  if (down) return Direction::Down;
  return std::nullopt;
}

std::string Lower(std::string_view s) {
  std::string out;
  for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

Outcome<Crossword> ReadXml(std::string_view xml) {
  if (xml.size() > kMaxXml) {
    return Refuse<Crossword>("The JPZ file is larger than any crossword (" + std::to_string(xml.size()) + " bytes)");
  }
  if (size_t tags = static_cast<size_t>(std::count(xml.begin(), xml.end(), '<')); tags > kMaxElements) {
    return Refuse<Crossword>(CountRefusal("XML elements", tags));
  }
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto);
  if (!parsed) return Refuse<Crossword>("The file is not valid XML (" + std::string(parsed.description()) + ")");
  pugi::xml_node puzzle = doc.find_node(
      [](const pugi::xml_node& n) { return n.type() == pugi::node_element && LocalName(n) == "rectangular-puzzle"; });
  if (!puzzle) return Refuse<Crossword>("This is not a JPZ crossword");
  pugi::xml_node crossword = Child(puzzle, "crossword");
  if (!crossword) {
    for (pugi::xml_node c = puzzle.first_child(); c; c = c.next_sibling()) {
      std::string_view name = LocalName(c);
      // These may stand beside a puzzle of any kind; the first other element names the kind for
      // the refusal.
      if (c.type() != pugi::node_element || name == "metadata" || name == "instructions" || name == "applet-settings") {
        continue;
      }
      return Refuse<Crossword>(OtherKindRefusal("JPZ", name));
    }
    return Refuse<Crossword>("The JPZ file holds no crossword");
  }
  pugi::xml_node grid = Child(crossword, "grid");
  auto width = Number(grid.attribute("width").value()), height = Number(grid.attribute("height").value());
  if (!grid || !width || !height || *width < 1 || *height < 1) {
    return Refuse<Crossword>("The JPZ file gives no grid size");
  }
  // Tested before the squares are allocated, so the width and height in the file cannot ask for
  // more than kMaxSide by kMaxSide.
  if (*width > kMaxSide || *height > kMaxSide) return Refuse<Crossword>(SizeRefusal(*width, *height));
  size_t wordCount = 0, clueCount = 0;
  Children(crossword, "word", [&](const pugi::xml_node&) { ++wordCount; });
  Children(crossword, "clues",
           [&](const pugi::xml_node& list) { Children(list, "clue", [&](const pugi::xml_node&) { ++clueCount; }); });
  if (wordCount > kMaxWords) return Refuse<Crossword>(CountRefusal("words", wordCount));
  if (clueCount > kMaxClues) return Refuse<Crossword>(CountRefusal("clues", clueCount));

  Outcome<Crossword> out;
  Crossword& cw = out.Value;
  cw.Width = *width;
  cw.Height = *height;
  cw.Squares.resize(static_cast<size_t>(cw.Width) * cw.Height);
  // Set by the visitor below, which can leave only its own call, not the walk over the cells.
  bool outside = false;
  // Set once every cell is read, since reading a cell sets its own bars.
  std::vector<std::pair<int, int>> barsRight, barsBelow;
  auto flag = [](const pugi::xml_node& c, const char* name) {
    std::string value = Lower(c.attribute(name).value());
    return value == "true" || value == "1";
  };
  Children(grid, "cell", [&](const pugi::xml_node& c) {
    auto x = Number(c.attribute("x").value()), y = Number(c.attribute("y").value());
    if (!x || !y || *x < 1 || *y < 1 || *x > cw.Width || *y > cw.Height) {
      outside = true;
      return;
    }
    Square& square = cw.at(*x, *y);
    std::string type = Lower(c.attribute("type").value());
    if (type == "block" || type == "clue") {
      square = {Square::Block, {}};
    } else if (type == "void") {
      square = {Square::Void, {}};
    } else {
      square = {Square::Letter, c.attribute("solution").value()};
    }
    // The assignments above replace the whole square, so the bars are set after them. If a cell is
    // listed twice, the later entry decides these two.
    square.BarLeft = flag(c, "left-bar");
    square.BarTop = flag(c, "top-bar");
    if (flag(c, "right-bar")) barsRight.emplace_back(*x, *y);
    if (flag(c, "bottom-bar")) barsBelow.emplace_back(*x, *y);
  });
  if (outside) return Refuse<Crossword>("The JPZ file has a cell outside its grid");
  for (auto [x, y] : barsRight) cw.BarRight(x, y);
  for (auto [x, y] : barsBelow) cw.BarBelow(x, y);

  // A malformed word stays in the map as an empty optional, and a repeated id keeps the last word
  // read.
  std::map<std::string, std::optional<Cells>> words;
  Children(crossword, "word",
           [&](const pugi::xml_node& w) { words[w.attribute("id").value()] = WordCells(w, cw.Width, cw.Height); });
  Children(crossword, "clues", [&](const pugi::xml_node& list) {
    std::string title = Lower(InnerText(Child(list, "title")));
    std::optional<Direction> listed;
    if (title.find("across") != std::string::npos) listed = Direction::Across;
    if (title.find("down") != std::string::npos) listed = Direction::Down;
    Children(list, "clue", [&](const pugi::xml_node& c) {
      Clue clue;
      // Zero stands for a clue without a number.
      clue.Number = Number(c.attribute("number").value()).value_or(0);
      clue.Text = InnerText(c);
      auto word = words.find(c.attribute("word").value());
      std::optional<Direction> runs;
      if (word != words.end() && word->second) runs = Runs(*word->second);
      // The squares of the word outrank the heading of the list, and Across is the last resort. If
      // the word is broken or does not run straight, the heading still gives the direction, but
      // column, row and length are left unset.
      clue.Direction = runs.value_or(listed.value_or(Direction::Across));
      if (runs) {
        clue.Column = word->second->front().first;
        clue.Row = word->second->front().second;
        clue.Length = static_cast<int>(word->second->size());
      }
      cw.Clues.push_back(std::move(clue));
    });
  });
  if (pugi::xml_node meta = Child(puzzle, "metadata")) {
    cw.Title = InnerText(Child(meta, "title"));
    cw.Author = InnerText(Child(meta, "creator"));
    cw.Copyright = InnerText(Child(meta, "copyright"));
  }
  return out;
}

}  // namespace

Outcome<std::string> FirstFileInZip(std::string_view bytes, size_t limit) {
  MemoryZip memory{bytes, 0};
  zlib_filefunc_def io{ZipOpen, ZipRead, ZipWrite, ZipTell, ZipSeek, ZipClose, ZipError, &memory};
  unzFile zip = unzOpen2("memory", &io);
  if (!zip) return Refuse<std::string>("The zip file is damaged");
  struct Closer {
    unzFile Zip;
    // Closes the archive on each return below. It is declared after memory, so it is destroyed
    // first, while the callbacks still have their bytes.
    ~Closer() { unzClose(Zip); }
  } closer{zip};
  int entries = 0;
  // The bound ends the search in an archive that lists folder after folder; entries counts those
  // skipped by continue as well.
  for (int status = unzGoToFirstFile(zip); status == UNZ_OK && entries < 64; status = unzGoToNextFile(zip), ++entries) {
    unz_file_info info;
    char name[256];
    if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    // minizip writes no terminator when the name fills the buffer, hence strnlen.
    size_t length = strnlen(name, sizeof name);
    if (length > 0 && name[length - 1] == '/') continue;  // a folder
    if (info.flag & 1) return Refuse<std::string>("The zip file is locked with a password");
    if (unzOpenCurrentFile(zip) != UNZ_OK) return Refuse<std::string>("The zip file is damaged");
    Outcome<std::string> out;
    char buffer[16384];
    int n;
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
      // Tested before appending, so the result never exceeds limit and the size declared in the
      // zip need not be believed. With a limit of 50000, three full buffers make 49152 and a
      // fourth is refused.
      if (out.Value.size() + static_cast<size_t>(n) > limit) {
        unzCloseCurrentFile(zip);
        return Refuse<std::string>("The zip file unpacks to more than any crossword");
      }
      out.Value.append(buffer, static_cast<size_t>(n));
    }
    // A damaged entry shows as a read error or a checksum error at the close.
    if (unzCloseCurrentFile(zip) != UNZ_OK || n < 0) return Refuse<std::string>("The zip file is damaged");
    return out;
  }
  return Refuse<std::string>("The zip file holds no file");
}

Outcome<Crossword> ReadJpz(std::string_view bytes) {
  // The signature that opens a zip's first entry. Shorter input is simply compared as it is, and
  // whatever does not match is tried as XML.
  if (bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4)) {
    Outcome<std::string> xml = FirstFileInZip(bytes, kMaxXml);
    if (!xml.ok()) return Refuse<Crossword>(xml.Refusal);
    return ReadXml(xml.Value);
  }
  return ReadXml(bytes);
}

}  // namespace zw::formats
