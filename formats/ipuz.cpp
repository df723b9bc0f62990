/*
 * Turns ipuz JSON into a Crossword and a Crossword back into ipuz text. Reading strips the
 * wrapper, settles the encoding, bounds nesting and value count on the raw text, and only then
 * parses; Read next checks kind and size, fills the squares, numbers the slots and ties each clue
 * to a starting square. That order matters, since the clues are placed by the numbers the finished
 * grid yields. Writing builds the text by hand from the same slots, and escapes markup where the
 * reader reduces it, so that text survives a round trip.
 */
#include "formats/ipuz.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "formats/charset.h"
#include "formats/markup.h"
#include "text/lines.h"

namespace zw::formats {
namespace {

using Json = nlohmann::json;

// The 64th level still passes and the 65th is refused.
constexpr int kMaxNesting = 64;
// Values (numbers, texts, lists, objects, each name of a member counted
// too): a 20 by 20 crossword has a few thousand. Bounded, the parsed
// document stays within a few times the text.
constexpr size_t kMaxValues = 100000;
// Lists of clues beyond Across and Down, each only named in a warning.
constexpr size_t kMaxWarnedLists = 10;

// Deeper than any crossword needs, or with more values: a hostile file
// could nest far deeper, or pack a value in every two bytes. Empty when the
// text may be parsed, else why not.
std::string Oversized(std::string_view text) {
  // Counts on the raw text without building anything. Each opening bracket, comma and colon adds
  // one to a start of 1: {"a":[1,2]} goes 2 at "{", 3 at ":", 4 at "[" and 5 at ",", which matches
  // the object, the name, the list and two numbers. Brackets and commas inside strings are passed
  // over, as they are only text.
  int depth = 0;
  size_t values = 1;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Steps over the escaped character, so that \" does not end the string early and throw off
        // the count of what follows.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxNesting) return "The ipuz file nests deeper than any crossword";
      ++values;
    } else if (c == ']' || c == '}') {
      --depth;
    } else if (c == ',' || c == ':') {
      ++values;
    }
  }
  if (values > kMaxValues) return CountRefusal("values", values);
  return {};
}

// ipuz({...}) is how the format's own examples travel (JSONP).
std::string_view Unwrap(std::string_view text) {
  // The mark has to go before the test for "ipuz(", which looks at the very first bytes.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  text = text::TrimSpace(text);
  if (text.substr(0, 5) == "ipuz(") {
    text.remove_prefix(5);
    // Works from the outside in: the semicolon, then any space, then the bracket. Either may be
    // missing, and what is left over is for the JSON parser to judge.
    if (!text.empty() && text.back() == ';') text.remove_suffix(1);
    text = text::TrimSpace(text);
    if (!text.empty() && text.back() == ')') text.remove_suffix(1);
  }
  return text;
}

// The number at the start of a number or a text ("12", "12-14"); none when
// it has none.
std::optional<long long> LeadingNumber(const Json& j) {
  // Asked before is_number_integer, which is true for unsigned values too. The parser stores whole
  // numbers without a minus sign as unsigned, so the signed branch needs only a lower bound.
  if (j.is_number_unsigned()) {
    auto v = j.get<unsigned long long>();
    return v > 1'000'000 ? std::nullopt : std::optional<long long>(static_cast<long long>(v));
  }
  if (j.is_number_integer()) {
    auto v = j.get<long long>();
    return v < -1'000'000 ? std::nullopt : std::optional<long long>(v);
  }
  if (j.is_number_float()) {
    double v = j.get<double>();
    // The range is tested before the cast, because casting a double that does not fit is
    // undefined. 12.0 gives 12, while 12.5 gives none.
    if (v >= -1e6 && v <= 1e6 && v == static_cast<double>(static_cast<long long>(v))) return static_cast<long long>(v);
    return std::nullopt;
  }
  if (j.is_string()) {
    // Reads seven digits at most, so value cannot overflow: "12-14" gives 12, and "x12" gives
    // none.
    std::string_view s = text::TrimSpace(j.get_ref<const std::string&>());
    long long value = 0;
    size_t i = 0;
    while (i < s.size() && i < 7 && std::isdigit(static_cast<unsigned char>(s[i]))) value = value * 10 + (s[i++] - '0');
    if (i > 0) return value;
  }
  return std::nullopt;
}

// The number, or -1 when there is none.
long long NumberOr(const Json& j) { return LeadingNumber(j).value_or(-1); }

// Whole numbers come back as their digits. Fractions, null, true, lists and objects give an empty
// text, which callers treat the same as a missing one.
std::string TextOf(const Json& j) {
  if (j.is_string()) return j.get<std::string>();
  if (j.is_number_integer() || j.is_number_unsigned()) return j.dump();
  return {};
}

// A missing member and one of the wrong type both come out empty, so a bad title does not refuse
// the file.
std::string Field(const Json& top, const char* name) {
  auto it = top.find(name);
  return it == top.end() ? std::string() : ReduceMarkup(TextOf(*it));
}

// What one entry of the "puzzle" grid says. The defaults describe an open square with no number
// and no bars.
struct GridCell {
  Square::Type Kind = Square::Letter;
  long long Number = 0;
  // Cleared for JSON that cannot be a cell, such as true or a list; Read then refuses the file and
  // names the square.
  bool Known = true;
  std::string Barred;  // the style's edges with bars: T, R, B, L
};

// The "barred" of a cell's style: the style itself, or its name in "styles".
std::string BarredOf(const Json& style, const Json* styles) {
  const Json* spec = &style;
  if (style.is_string() && styles && styles->is_object()) {
    auto named = styles->find(style.get<std::string>());
    // A style name that "styles" does not list means no bars rather than a refusal.
    if (named == styles->end()) return {};
    spec = &*named;
  }
  if (!spec->is_object()) return {};
  auto barred = spec->find("barred");
  return barred != spec->end() && barred->is_string() ? barred->get<std::string>() : std::string();
}

// The texts that stand for a block and for an open square without a number. Read replaces these
// defaults with the file's own "block" and "empty".
struct Markers {
  std::string Block = "#";
  std::string Empty = "0";
};

// Reads a plain cell, or an object that wraps one in "cell". The call to itself goes one level
// deep at most, since an inner object is not followed, and so it needs no styles.
GridCell PuzzleCell(const Json& c, const Markers& m, const Json* styles = nullptr) {
  GridCell cell;
  if (c.is_null()) {
    cell.Kind = Square::Void;
  } else if (c.is_object()) {
    std::string barred;
    // Bars are kept aside here because the next step overwrites the whole cell with the inner one;
    // they are put back after it.
    if (auto style = c.find("style"); style != c.end()) barred = BarredOf(*style, styles);
    auto inner = c.find("cell");
    if (inner != c.end() && !inner->is_object()) cell = PuzzleCell(*inner, m);
    cell.Barred = barred;
  } else if (c.is_string()) {
    const std::string& s = c.get_ref<const std::string&>();
    if (s == m.Block) {
      cell.Kind = Square::Block;
    } else if (s != m.Empty) {
      cell.Number = LeadingNumber(c).value_or(0);  // a label that is no number numbers nothing
    }
  } else if (c.is_number()) {
    // A file may use a number as its block marker, so the number is compared as text. The marker
    // is tried first, or such a block would be taken for a numbered square.
    if (TextOf(c) == m.Block) {
      cell.Kind = Square::Block;
    } else {
      cell.Number = LeadingNumber(c).value_or(0);
    }
  } else {
    cell.Known = false;
  }
  return cell;
}

// The letters for one square, or empty when none are given. In an object "value" wins over "cell";
// an object nested inside "cell" is not followed.
std::string SolutionCell(const Json& c, const Markers& m) {
  if (c.is_object()) {
    auto value = c.find("value");
    if (value != c.end() && value->is_string()) return value->get<std::string>();
    auto inner = c.find("cell");
    if (inner != c.end() && !inner->is_object()) return SolutionCell(*inner, m);
    return {};
  }
  // The empty marker belongs to the puzzle grid: "0" here is the digit,
  // while a bare number 0 says no letter is given.
  if (c.is_number()) return TextOf(c) == "0" ? std::string() : TextOf(c);
  std::string s = TextOf(c);
  if (s == m.Block) return {};
  return s;
}

// Read indexes both grids without further checks, and indexing a const JSON list past its end is
// undefined, so this has to hold first. Extra rows or columns are allowed and ignored.
bool IsGrid(const Json& rows, int width, int height) {
  if (!rows.is_array() || rows.size() < static_cast<size_t>(height)) return false;
  for (int r = 0; r < height; ++r) {
    if (!rows[r].is_array() || rows[r].size() < static_cast<size_t>(width)) return false;
  }
  return true;
}

std::string KindName(const std::string& kind) {
  size_t at = kind.find("ipuz.org/");
  std::string name = at == std::string::npos ? kind : kind.substr(at + 9);
  return name.substr(0, name.find('#'));
}

// Works on the parsed document and refuses at the first thing that cannot be read. Clues that
// match no square are kept without a position here; they are not refused at this stage.
Outcome<Crossword> Read(const Json& top) {
  if (!top.is_object()) return Refuse<Crossword>("This is not an ipuz puzzle");
  std::vector<std::string> kinds;
  if (auto kind = top.find("kind"); kind != top.end()) {
    if (kind->is_string()) kinds.push_back(kind->get<std::string>());
    if (kind->is_array()) {
      for (const Json& k : *kind) {
        if (k.is_string()) kinds.push_back(k.get<std::string>());
      }
    }
  }
  if (kinds.empty()) return Refuse<Crossword>("The ipuz file does not say what kind of puzzle it holds");
  bool crossword = false;
  // One crossword kind among several is enough, and whatever follows the word, such as "#1", is
  // accepted.
  for (const std::string& k : kinds) crossword = crossword || k.find("ipuz.org/crossword") != std::string::npos;
  if (!crossword) {
    return Refuse<Crossword>(OtherKindRefusal("ipuz", KindName(kinds.front())));
  }

  Outcome<Crossword> out;
  Crossword& cw = out.Value;
  auto dimensions = top.find("dimensions");
  if (dimensions == top.end() || !dimensions->is_object()) return Refuse<Crossword>("The ipuz file gives no size");
  // The sizes may be numbers or texts, 3 or "3". A missing or unreadable one becomes -1 and falls
  // to the test below. contains comes first because [] on a const object needs the name to be
  // there.
  long long width = dimensions->contains("width") ? NumberOr((*dimensions)["width"]) : -1;
  long long height = dimensions->contains("height") ? NumberOr((*dimensions)["height"]) : -1;
  if (width < 1 || height < 1) return Refuse<Crossword>("The ipuz file gives no size");
  // Tested before the squares are allocated, so the memory taken is bounded by kMaxSide and not by
  // the file.
  if (width > kMaxSide || height > kMaxSide) {
    return Refuse<Crossword>(
        SizeRefusal(static_cast<int>(std::min(width, 99999LL)), static_cast<int>(std::min(height, 99999LL))));
  }
  cw.Width = static_cast<int>(width);
  cw.Height = static_cast<int>(height);

  Markers markers;
  // An empty block marker is passed over; taken as given, it would turn each blank text in the
  // puzzle grid into a block.
  if (auto block = top.find("block"); block != top.end() && !TextOf(*block).empty()) markers.Block = TextOf(*block);
  if (auto empty = top.find("empty"); empty != top.end()) markers.Empty = TextOf(*empty);
  auto puzzle = top.find("puzzle");
  if (puzzle == top.end() || !IsGrid(*puzzle, cw.Width, cw.Height)) {
    return Refuse<Crossword>("The ipuz file's puzzle grid is missing or smaller than its size");
  }
  auto solution = top.find("solution");
  if (solution == top.end() || solution->is_null()) return Refuse<Crossword>("The puzzle comes without its solution");
  if (!IsGrid(*solution, cw.Width, cw.Height)) {
    return Refuse<Crossword>("The ipuz file's solution grid is smaller than its size");
  }
  // Maps a printed number to the column and row it stands in. emplace keeps the first square when
  // a number appears twice.
  std::map<long long, std::pair<int, int>> numbered;
  cw.Squares.resize(static_cast<size_t>(cw.Width) * cw.Height);
  auto styles = top.find("styles");
  for (int row = 1; row <= cw.Height; ++row) {
    for (int column = 1; column <= cw.Width; ++column) {
      GridCell cell = PuzzleCell((*puzzle)[row - 1][column - 1], markers, styles == top.end() ? nullptr : &*styles);
      if (!cell.Known) {
        return Refuse<Crossword>("The ipuz file's puzzle grid holds something unknown at " + SquareName(column, row));
      }
      Square& square = cw.at(column, row);
      square.Kind = cell.Kind;
      // Runs for blocks and void squares as well, ahead of the skip below, so a bar given on their
      // side of an edge is still recorded. Letters other than these four are ignored.
      for (char edge : cell.Barred) {
        switch (std::toupper(static_cast<unsigned char>(edge))) {
          case 'T': square.BarTop = true; break;
          case 'L': square.BarLeft = true; break;
          case 'R': cw.BarRight(column, row); break;
          case 'B': cw.BarBelow(column, row); break;
          default: break;
        }
      }
      if (cell.Kind != Square::Letter) continue;
      if (cell.Number > 0) numbered.emplace(cell.Number, std::make_pair(column, row));
      square.Solution = SolutionCell((*solution)[row - 1][column - 1], markers);
    }
  }
  // Has to follow the loop above, so that the slots are taken from the complete grid.
  std::vector<Slot> slots = NumberSlots(cw);
  // A grid without any printed number gets the numbers worked out from its slots. A single printed
  // number is enough to make the file's own numbering count instead.
  if (numbered.empty()) {
    for (const Slot& s : slots) numbered.emplace(s.Number, std::make_pair(s.Column, s.Row));
  }

  // Across words at 0 and Down words at 1. The pointers lead into slots, which must not change
  // while the clues are read.
  std::vector<const Slot*> inOrder[2];
  for (const Slot& s : slots) inOrder[s.Direction == Direction::Across ? 0 : 1].push_back(&s);
  auto clues = top.find("clues");
  if (clues != top.end() && clues->is_object()) {
    size_t leftOut = 0;
    for (const auto& [key, list] : clues->items()) {
      // The part after a colon is only a label: "Across:Horizontal" becomes "across".
      std::string name = key.substr(0, key.find(':'));
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (name != "across" && name != "down") {
        if (++leftOut <= kMaxWarnedLists) {
          out.Warnings.push_back("The " + ToDoorText(key).substr(0, 30) + " clues are left out");
        }
        continue;
      }
      Direction direction = name == "across" ? Direction::Across : Direction::Down;
      if (!list.is_array()) {
        return Refuse<Crossword>("The " + std::string(DirectionName(direction)) + " clues are no list");
      }
      // The total over both lists is tested before any clue of this list is read.
      if (cw.Clues.size() + list.size() > kMaxClues) {
        return Refuse<Crossword>(CountRefusal("clues", cw.Clues.size() + list.size()));
      }
      const std::vector<const Slot*>& words = inOrder[direction == Direction::Across ? 0 : 1];
      // Counts each clue of the list, numbered or not, so a clue without a number takes the word
      // at its own place in the list.
      size_t index = 0;
      for (const Json& c : list) {
        Clue clue;
        clue.Direction = direction;
        std::optional<long long> number;
        const Json* cells = nullptr;
        if (c.is_array() && c.size() >= 2) {
          number = LeadingNumber(c[0]);
          clue.Text = TextOf(c[1]);
        } else if (c.is_string()) {
          // "12 Clue text", or the text alone, taken in the grid's order
          std::string_view s = c.get_ref<const std::string&>();
          // "12 Clue text" has two digits and then a space, so it gives number 12 and the text
          // from the fourth character. "3D film" has no space after its digit and stays whole, as
          // a clue without a number.
          size_t digits = 0;
          while (digits < s.size() && digits < 7 && std::isdigit(static_cast<unsigned char>(s[digits]))) ++digits;
          if (digits > 0 && digits < s.size() && s[digits] == ' ') {
            number = LeadingNumber(c);
            clue.Text = std::string(s.substr(digits + 1));
          } else {
            clue.Text = std::string(s);
          }
        } else if (c.is_object()) {
          if (auto n = c.find("number"); n != c.end()) number = LeadingNumber(*n);
          if (auto t = c.find("clue"); t != c.end()) clue.Text = TextOf(*t);
          if (auto k = c.find("cells"); k != c.end() && k->is_array() && !k->empty()) cells = &*k;
        } else {
          return Refuse<Crossword>("Clue " + std::to_string(index + 1) + " of the " +
                                   std::string(DirectionName(direction)) +
                                   " clues is in a form the reader does not know");
        }
        clue.Text = ReduceMarkup(clue.Text);
        clue.Number = static_cast<int>(number.value_or(0));
        // The cells decide the place ahead of the number. Only the first pair is looked at, [3,1]
        // being column 3, row 1, and the count of pairs becomes the length.
        if (cells) {
          const Json& first = (*cells)[0];
          long long x = first.is_array() && first.size() >= 2 ? NumberOr(first[0]) : -1;
          long long y = first.is_array() && first.size() >= 2 ? NumberOr(first[1]) : -1;
          if (x >= 1 && y >= 1 && x <= cw.Width && y <= cw.Height) {
            clue.Column = static_cast<int>(x);
            clue.Row = static_cast<int>(y);
            clue.Length = static_cast<int>(std::min(cells->size(), kMaxValues));
          }
        } else if (number) {
          // A number that stands nowhere in the grid leaves the clue without a position.
          if (auto at = numbered.find(*number); at != numbered.end()) {
            clue.Column = at->second.first;
            clue.Row = at->second.second;
          }
        } else if (index < words.size()) {
          // The number is set along with the place, as the file gave none.
          clue.Number = words[index]->Number;
          clue.Column = words[index]->Column;
          clue.Row = words[index]->Row;
        }
        cw.Clues.push_back(std::move(clue));
        ++index;
      }
    }
  }
  cw.Title = Field(top, "title");
  cw.Author = Field(top, "author");
  cw.Copyright = Field(top, "copyright");
  return out;
}

// A JSON string with its quotes. Bytes that are not valid UTF-8 are replaced, since dump would
// otherwise throw and WriteIpuz catches nothing.
std::string Quoted(const std::string& text) { return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

Outcome<Crossword> ReadIpuz(std::string_view bytes) {
  // The format is UTF-8; files saved by hand in Windows-1252 still read.
  std::string text = GuessToUtf8(Unwrap(bytes));
  // Has to come before the parse, as the parse is what the bounds are there to limit.
  if (std::string why = Oversized(text); !why.empty()) return Refuse<Crossword>(why);
  try {
    // The false turns a syntax error into a discarded value instead of an exception. The catch
    // below is for errors raised while the parsed values are used.
    Json top = Json::parse(text, nullptr, false);
    if (top.is_discarded()) return Refuse<Crossword>("The ipuz file is not valid JSON");
    return Read(top);
  } catch (const Json::exception&) {
    return Refuse<Crossword>("The ipuz file is damaged");
  }
}

Outcome<std::string> WriteIpuz(const Crossword& cw) {
  // The loops below reach every square by column and row, so the list must match the declared size
  // exactly.
  if (cw.Width < 1 || cw.Height < 1 || cw.Squares.size() != static_cast<size_t>(cw.Width) * cw.Height) {
    return Refuse<std::string>("The puzzle has no squares");
  }
  std::vector<Slot> slots = NumberSlots(cw);
  // The result runs parallel to slots: clues.Value[i] is the clue of slots[i], which the clue
  // lists below rely on.
  auto clues = ClueForEachSlot(cw, slots);
  if (!clues.ok()) return Refuse<std::string>(clues.Refusal);
  // An Across and a Down word that start in the same square share one entry.
  std::map<std::pair<int, int>, int> numbers;
  for (const Slot& s : slots) numbers[{s.Column, s.Row}] = s.Number;

  std::string out = "{\r\n  \"version\": \"http://ipuz.org/v2\",\r\n  \"kind\": [\"http://ipuz.org/crossword#1\"],\r\n";
  // Escaped because Read reduces markup in these texts; a plain "<b>" would otherwise be lost when
  // the file is read again.
  out += "  \"title\": " + Quoted(EscapeMarkup(cw.Title)) + ",\r\n";
  out += "  \"author\": " + Quoted(EscapeMarkup(cw.Author)) + ",\r\n";
  if (!cw.Copyright.empty()) out += "  \"copyright\": " + Quoted(EscapeMarkup(cw.Copyright)) + ",\r\n";
  out += "  \"dimensions\": {\"width\": " + std::to_string(cw.Width) + ", \"height\": " + std::to_string(cw.Height) +
         "},\r\n";
  // The same walk writes both grids, numbers first and letters second, so blocks and void squares
  // fall in the same places in each.
  for (bool grid : {true, false}) {
    out += grid ? "  \"puzzle\": [\r\n" : "  \"solution\": [\r\n";
    for (int row = 1; row <= cw.Height; ++row) {
      out += "    [";
      for (int column = 1; column <= cw.Width; ++column) {
        const Square& square = cw.at(column, row);
        if (column > 1) out += ", ";
        if (square.Kind == Square::Void) {
          out += "null";
        } else if (square.Kind == Square::Block) {
          out += "\"#\"";
        } else if (grid) {
          auto n = numbers.find({column, row});
          std::string label = n == numbers.end() ? "0" : std::to_string(n->second);
          // A bar is written only between two letters, and only on the top or left edge. A square
          // numbered 5 with a bar above becomes {"cell": 5, "style": {"barred": "T"}}.
          std::string barred = std::string(square.BarTop && cw.IsLetter(column, row - 1) ? "T" : "") +
                               (square.BarLeft && cw.IsLetter(column - 1, row) ? "L" : "");
          out += barred.empty() ? label : "{\"cell\": " + label + ", \"style\": {\"barred\": \"" + barred + "\"}}";
        } else {
          // Left unescaped, as SolutionCell does not reduce markup. The quotes matter for the
          // digit 0: "0" is read as a letter, a bare 0 as none given.
          out += square.Solution.empty() ? "null" : Quoted(square.Solution);
        }
      }
      out += row < cw.Height ? "],\r\n" : "]\r\n";
    }
    out += "  ],\r\n";
  }
  out += "  \"clues\": {\r\n";
  for (Direction direction : {Direction::Across, Direction::Down}) {
    out += "    \"" + std::string(DirectionName(direction)) + "\": [";
    bool first = true;
    for (size_t i = 0; i < slots.size(); ++i) {
      if (slots[i].Direction != direction) continue;
      // The comma goes ahead of each entry but the first, because JSON allows none after the last.
      out += first ? "\r\n" : ",\r\n";
      out += "      [" + std::to_string(slots[i].Number) + ", " + Quoted(EscapeMarkup(clues.Value[i]->Text)) + "]";
      first = false;
    }
    out += direction == Direction::Across ? "\r\n    ],\r\n" : "\r\n    ]\r\n";
  }
  out += "  }\r\n}\r\n";
  Outcome<std::string> result;
  result.Value = std::move(out);
  return result;
}

}  // namespace zw::formats
