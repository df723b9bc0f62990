/*
 * Reads, writes and resums Across Lite .puz files held in memory as byte strings. ReadLayout
 * checks the bounds and cuts the bytes into views, from which both the reader and WithPuzChecksums
 * start, so the caller's bytes must outlive the layout. Reading then compares checksums, turns
 * away rebus squares, unscrambles if needed and pairs clues with the grid's words by position.
 * Writing builds a version 1.3 file with its sums still zero and hands it to WithPuzChecksums to
 * fill them in. Compute serves both directions, so both keep one rule.
 */
#include "formats/puz.h"

#include <algorithm>
#include <array>

#include "formats/charset.h"

namespace zw::formats {
namespace {

using namespace std::string_view_literals;

// The sv suffix keeps the written NUL, so the search has to match 12 bytes.
constexpr std::string_view kMagic = "ACROSS&DOWN\0"sv;
constexpr size_t kHeaderSize = 0x34;
constexpr size_t kVersionAt = 0x18, kScrambledSumAt = 0x1E, kWidthAt = 0x2C, kHeightAt = 0x2D, kClueCountAt = 0x2E,
                 kKindAt = 0x30, kScrambledAt = 0x32, kHeaderSumAt = 0x0E, kMaskedAt = 0x10;
constexpr uint16_t kScrambled = 0x0004;
// Across Lite knows six extra sections; a file of thousands is no crossword.
constexpr size_t kMaxSections = 64;

// Low byte first. The casts to uint8_t stop bytes from 0x80 up being sign-extended where char is
// signed; at + 1 must lie inside d.
uint16_t Le16(std::string_view d, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8);
}

void PutLe16(std::string& d, size_t at, uint16_t value) {
  d[at] = static_cast<char>(value & 0xFF);
  d[at + 1] = static_cast<char>(value >> 8);
}

struct Strings {
  std::string_view Title, Author, Copyright, Notes;
  std::vector<std::string_view> Clues;
};

// Title, author, copyright and notes count with their NUL, and only when
// not empty; clues without it; notes only from version 1.3 on.
uint16_t TextChecksum(const Strings& s, bool withNotes, uint16_t sum) {
  // An empty string adds nothing, not even its NUL: each byte also rotates the sum, so counting a
  // zero byte would change the result.
  auto ended = [&](std::string_view text) {
    if (text.empty()) return;
    sum = PuzChecksum(text, sum);
    sum = PuzChecksum("\0"sv, sum);
  };
  ended(s.Title);
  ended(s.Author);
  ended(s.Copyright);
  for (std::string_view clue : s.Clues) sum = PuzChecksum(clue, sum);
  if (withNotes) ended(s.Notes);
  return sum;
}

struct Checksums {
  uint16_t Header = 0, Global = 0;
  std::array<uint8_t, 8> Masked{};
};

// Global is one chain, the header's sum seeding the solution's, then the fill's, then the
// strings'. Masked uses four sums, each started from zero. A changed title therefore shows in
// Global and Masked but not in Header.
Checksums Compute(std::string_view header, std::string_view solution, std::string_view fill, const Strings& s,
                  bool withNotes) {
  Checksums c;
  // Covers 0x2C to 0x33, from the width to the scrambled mark. The stored sums lie outside, so
  // writing them does not alter it.
  c.Header = PuzChecksum(header.substr(kWidthAt, 8));
  c.Global = TextChecksum(s, withNotes, PuzChecksum(fill, PuzChecksum(solution, c.Header)));
  uint16_t parts[4] = {c.Header, PuzChecksum(solution), PuzChecksum(fill), TextChecksum(s, withNotes, 0)};
  static constexpr char kMask[] = "ICHEATED";
  for (int i = 0; i < 4; ++i) {
    // Low bytes fill places 0 to 3 and high bytes 4 to 7: a header sum of 0x1234 gives 'I' ^ 0x34
    // first and 'A' ^ 0x12 fifth.
    c.Masked[i] = static_cast<uint8_t>(kMask[i] ^ (parts[i] & 0xFF));
    c.Masked[i + 4] = static_cast<uint8_t>(kMask[i + 4] ^ (parts[i] >> 8));
  }
  return c;
}

std::string CutShort(std::string_view where) { return "The file is cut short in " + std::string(where); }

bool IsKey(std::string_view key) {
  return key.size() == 4 && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Letter i moves by digit key[i % 4], so the key needs at least four digits and the letters must
// be A to Z.
std::string Shift(std::string_view letters, std::string_view key, int sign) {
  std::string out(letters);
  for (size_t i = 0; i < out.size(); ++i) {
    int digit = key[i % 4] - '0';
    // Adding 26 keeps the remainder from going negative: 'A' back by 9 is (0 - 9 + 26) % 26 = 17,
    // an 'R'.
    out[i] = static_cast<char>('A' + ((out[i] - 'A') + sign * digit + 26) % 26);
  }
  return out;
}

// Turned left by count; a count past the end leaves it as it is.
std::string Turn(std::string_view s, size_t count) {
  // ABCDE turned by 2 becomes CDEAB.
  if (count >= s.size()) return std::string(s);
  return std::string(s.substr(count)) + std::string(s.substr(0, count));
}

// The second half dealt out first, card by card, with the first.
std::string Deal(std::string_view s) {
  // ABCDE has a half of 2, so C, A, D, B are dealt and the odd letter E stays last: CADBE.
  size_t half = s.size() / 2;
  std::string out;
  for (size_t i = 0; i < half; ++i) {
    out += s[half + i];
    out += s[i];
  }
  if (s.size() % 2) out += s.back();
  return out;
}

// Undoes Deal: odd places hold the first half, even places the second with any odd last letter.
// CADBE gives AB and CDE, so ABCDE.
std::string Undeal(std::string_view s) {
  std::string odd, even;
  for (size_t i = 0; i < s.size(); ++i) (i % 2 ? odd : even) += s[i];
  return odd + even;
}

// The solution's letters read down the columns, blocks left out.
std::vector<size_t> ColumnOrder(int width, int height, std::string_view solution) {
  // Holds offsets, not letters, so that unscrambled letters can go back to the squares they came
  // from.
  std::vector<size_t> order;
  for (int column = 0; column < width; ++column) {
    for (int row = 0; row < height; ++row) {
      size_t at = static_cast<size_t>(row) * width + column;
      if (solution[at] != '.') order.push_back(at);
    }
  }
  return order;
}

bool IsSectionName(std::string_view name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

// Rotates the 16-bit sum right by one, then adds the byte and lets it wrap. From 0, "AB" gives
// 0x41, then 0x8020 + 0x42 = 0x8062. Passing an earlier result as sum goes on as if the pieces
// were one string.
uint16_t PuzChecksum(std::string_view bytes, uint16_t sum) {
  for (char c : bytes) {
    sum = static_cast<uint16_t>((sum & 1) ? (sum >> 1) + 0x8000 : sum >> 1);
    sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(c));
  }
  return sum;
}

std::string ScrambleLetters(std::string_view letters, std::string_view key) {
  std::string s(letters);
  // Each digit makes one round, but the shift uses the whole key every time. CABAOTOW with key
  // 2413 shifts to EECDQXPZ, turns by 2 to CDQXPZEE and is dealt to PCZDEQEX, which enters the
  // round for 4.
  for (char digit : key) s = Deal(Turn(Shift(s, key, 1), static_cast<size_t>(digit - '0')));
  return s;
}

// Runs the rounds from the last digit to the first, and each round's steps backwards. A wrong key
// still yields letters, so the caller must check the result.
std::string UnscrambleLetters(std::string_view letters, std::string_view key) {
  std::string s(letters);
  for (auto digit = key.rbegin(); digit != key.rend(); ++digit) {
    std::string undealt = Undeal(s);
    size_t count = static_cast<size_t>(*digit - '0');
    // Turning left by size - count completes the circle. If count reaches the length, scrambling
    // did not turn the letters either, and for a larger count the subtraction would wrap, so the
    // turn is skipped.
    s = Shift(count >= undealt.size() ? undealt : Turn(undealt, undealt.size() - count), key, -1);
  }
  return s;
}

namespace {

// In the file: four name bytes, a 16-bit length, a 16-bit checksum, the data and one closing byte.
struct Section {
  std::string Name;
  // Counted from the start of the whole input, not of the header, so At + 6 finds the stored
  // checksum even with bytes before the header.
  size_t At;  // of its name
  std::string_view Data;
};

// Where everything lies in a whole file.
struct Layout {
  size_t Start = 0;  // of the header in the bytes
  std::string_view Header, Solution, Fill;
  int Width = 0, Height = 0;
  formats::Strings Strings;
  std::vector<Section> Sections;
  int Major = 1;
  bool WithNotes = false;
};

// Empty when the layout is whole, else why not.
std::string ReadLayout(std::string_view bytes, Layout& layout) {
  // Some programs and mail gateways put bytes before the header.
  size_t magic = bytes.find(kMagic);
  if (magic == std::string_view::npos) return "This is not an Across Lite puzzle";
  // The two bytes of the global checksum come before the magic, so a magic at 0 or 1 has lost some
  // of them.
  if (magic < 2) return CutShort("its header");
  layout.Start = magic - 2;
  std::string_view d = bytes.substr(layout.Start);
  if (d.size() < kHeaderSize) return CutShort("its header");
  layout.Width = static_cast<uint8_t>(d[kWidthAt]);
  layout.Height = static_cast<uint8_t>(d[kHeightAt]);
  if (layout.Width == 0 || layout.Height == 0) return "The puzzle has no squares";
  const size_t cells = static_cast<size_t>(layout.Width) * layout.Height;
  // Must precede the substr calls, which would shorten the views or throw. A 3 by 3 grid needs 52
  // + 18 = 70 bytes.
  if (d.size() < kHeaderSize + 2 * cells) return CutShort("its grid");
  layout.Header = d.substr(0, kHeaderSize);
  layout.Solution = d.substr(kHeaderSize, cells);
  layout.Fill = d.substr(kHeaderSize + cells, cells);

  size_t pos = kHeaderSize + 2 * cells;
  // Takes the string up to the next NUL and steps past it; with no NUL left it fails and pos
  // stays.
  auto next = [&](std::string_view& out) {
    size_t nul = d.find('\0', pos);
    if (nul == std::string_view::npos) return false;
    out = d.substr(pos, nul - pos);
    pos = nul + 1;
    return true;
  };
  Strings& strings = layout.Strings;
  if (!next(strings.Title) || !next(strings.Author) || !next(strings.Copyright)) {
    return CutShort("its title, author and copyright");
  }
  const uint16_t clueCount = Le16(layout.Header, kClueCountAt);
  for (int i = 0; i < clueCount; ++i) {
    std::string_view clue;
    if (!next(clue)) {
      return CutShort("its clues (" + std::to_string(i) + " of " + std::to_string(clueCount) + " are there)");
    }
    strings.Clues.push_back(clue);
  }
  // A file may end right after its clues, with no notes at all.
  if (pos < d.size() && !next(strings.Notes)) return CutShort("its notes");

  // A section's head is 8 bytes. Fewer left over are ignored rather than refused, as is everything
  // from a name that is not four capitals.
  while (pos + 8 <= d.size()) {
    std::string name(d.substr(pos, 4));
    if (!IsSectionName(name)) break;  // not a section: bytes some programs leave at the end
    size_t length = Le16(d, pos + 4);
    if (pos + 8 + length + 1 > d.size()) return CutShort("its " + name + " section");
    if (layout.Sections.size() == kMaxSections) return CountRefusal("sections", kMaxSections + 1);
    layout.Sections.push_back({name, layout.Start + pos, d.substr(pos + 8, length)});
    pos += 8 + length + 1;
  }

  std::string_view version = layout.Header.substr(kVersionAt, 4);
  // "1.3" gives major 1 and minor 3, so notes count; "1.2" leaves them out of the sums; an empty
  // version is taken as 1.0.
  version = version.substr(0, version.find('\0'));
  layout.Major = version.empty() ? 1 : version[0] - '0';
  int minor = version.size() >= 3 ? version[2] - '0' : 0;
  layout.WithNotes = layout.Major > 1 || (layout.Major == 1 && minor >= 3);
  return {};
}

}  // namespace

Outcome<std::string> WithPuzChecksums(std::string_view bytes) {
  Layout layout;
  if (std::string why = ReadLayout(bytes, layout); !why.empty()) return Refuse<std::string>(why);
  Checksums sums = Compute(layout.Header, layout.Solution, layout.Fill, layout.Strings, layout.WithNotes);
  Outcome<std::string> out;
  std::string& file = out.Value;
  // A copy, while the layout's views still point at the caller's bytes, so patching cannot disturb
  // the sections summed below. Bytes before the header are kept.
  file = bytes;
  PutLe16(file, layout.Start, sums.Global);
  PutLe16(file, layout.Start + kHeaderSumAt, sums.Header);
  std::copy(sums.Masked.begin(), sums.Masked.end(), file.data() + layout.Start + kMaskedAt);
  for (const Section& s : layout.Sections) PutLe16(file, s.At + 6, PuzChecksum(s.Data));
  return out;
}

Outcome<Crossword> ReadPuz(std::string_view bytes, const PuzOptions& options) {
  Layout layout;
  if (std::string why = ReadLayout(bytes, layout); !why.empty()) return Refuse<Crossword>(why);
  const int width = layout.Width, height = layout.Height;
  // Checked here and not in ReadLayout, so WithPuzChecksums is not bound by this limit.
  if (width > kMaxSide || height > kMaxSide) return Refuse<Crossword>(SizeRefusal(width, height));
  const size_t cells = static_cast<size_t>(width) * height;
  std::string_view header = layout.Header, solution = layout.Solution;
  const Strings& strings = layout.Strings;

  Outcome<Crossword> out;
  std::vector<std::pair<int, int>> rebus;
  std::vector<std::string> badSums;
  for (const Section& s : layout.Sections) {
    if (PuzChecksum(s.Data) != Le16(bytes, s.At + 6)) badSums.push_back(s.Name + " section");
    if (s.Name == "GRBS") {
      for (size_t i = 0; i < std::min(s.Data.size(), cells); ++i) {
        // In a grid 3 wide, index 5 is column 3, row 2, both counted from 1 for the message.
        if (s.Data[i] != 0) rebus.emplace_back(static_cast<int>(i % width) + 1, static_cast<int>(i / width) + 1);
      }
    }
  }
  Checksums stored;
  stored.Header = Le16(header, kHeaderSumAt);
  stored.Global = Le16(header, 0);
  std::copy_n(header.begin() + kMaskedAt, 8, stored.Masked.begin());
  Checksums computed = Compute(header, solution, layout.Fill, strings, layout.WithNotes);
  // Each goes in at the front, so the list reads whole file, masked, header, then the sections in
  // file order.
  if (computed.Header != stored.Header) badSums.insert(badSums.begin(), "header");
  if (computed.Masked != stored.Masked) badSums.insert(badSums.begin(), "masked");
  if (computed.Global != stored.Global) badSums.insert(badSums.begin(), "whole file");
  if (!badSums.empty()) {
    std::string list;
    for (const std::string& s : badSums) list += (list.empty() ? "" : ", ") + s;
    out.Warnings.push_back("The file's checksums do not match (" + list +
                           "): it may have been changed since it was made; read anyway");
  }
  // Comes after the sums are compared so that the refusal carries their warning, as the later ones
  // do.
  if (!rebus.empty()) return Refuse<Crossword>(RebusRefusal(rebus), out.Warnings);

  std::string letters(solution);
  if (Le16(header, kScrambledAt) == kScrambled) {
    if (options.Key.empty()) {
      return Refuse<Crossword>("The puzzle is scrambled: it needs its four-digit key", out.Warnings);
    }
    if (!IsKey(options.Key)) {
      return Refuse<Crossword>("A key is four digits, not " + ToDoorText(options.Key), out.Warnings);
    }
    std::vector<size_t> order = ColumnOrder(width, height, solution);
    std::string scrambled;
    for (size_t at : order) {
      // Shift's arithmetic holds for A to Z alone.
      if (solution[at] < 'A' || solution[at] > 'Z') {
        return Refuse<Crossword>("The scrambled solution holds squares other than letters", out.Warnings);
      }
      scrambled += solution[at];
    }
    std::string plain = UnscrambleLetters(scrambled, options.Key);
    // Taken over the plain letters in column order without blocks; this is what tells a right key
    // from a wrong one.
    if (PuzChecksum(plain) != Le16(header, kScrambledSumAt)) {
      return Refuse<Crossword>("The key " + options.Key + " does not unlock this puzzle", out.Warnings);
    }
    for (size_t i = 0; i < order.size(); ++i) letters[order[i]] = plain[i];
  } else if (!options.Key.empty()) {
    out.Warnings.push_back("The puzzle is not scrambled: no key is needed");
  }

  const bool utf8 = layout.Major >= 2;
  // Decided string by string: one version 2 title that is not valid UTF-8 falls back to
  // Windows-1252 without changing how the clues are read.
  auto text = [utf8](std::string_view raw) { return utf8 && IsUtf8(raw) ? std::string(raw) : Windows1252ToUtf8(raw); };
  Crossword& crossword = out.Value;
  crossword.Width = width;
  crossword.Height = height;
  crossword.Title = text(strings.Title);
  crossword.Author = text(strings.Author);
  crossword.Copyright = text(strings.Copyright);
  crossword.Squares.resize(cells);
  for (size_t i = 0; i < cells; ++i) {
    if (letters[i] == '.') continue;
    crossword.Squares[i].Kind = Square::Letter;
    crossword.Squares[i].Solution = Windows1252ToUtf8(letters.substr(i, 1));
  }
  std::vector<Slot> slots = NumberSlots(crossword);
  // Clues carry no numbers in the file, so clue i belongs to slot i; with a different count, texts
  // would land on the wrong words.
  if (slots.size() != strings.Clues.size()) {
    return Refuse<Crossword>("The file has " + std::to_string(strings.Clues.size()) + " clues for the " +
                                 std::to_string(slots.size()) + " words of its grid",
                             out.Warnings);
  }
  for (size_t i = 0; i < slots.size(); ++i) {
    const Slot& slot = slots[i];
    crossword.Clues.push_back(
        {slot.Direction, slot.Number, slot.Column, slot.Row, text(strings.Clues[i]), slot.Length});
  }
  return out;
}

Outcome<std::string> WritePuz(const Crossword& crossword) {
  const int width = crossword.Width, height = crossword.Height;
  // Width and height have one byte each in the header, and the loop below visits width times
  // height squares.
  if (width < 1 || height < 1 || width > 255 || height > 255 ||
      crossword.Squares.size() != static_cast<size_t>(width) * height) {
    return Refuse<std::string>("A .puz file holds 1 to 255 squares each way");
  }
  if (crossword.HasBars()) {
    return Refuse<std::string>("Across Lite .puz files have no bars, which this puzzle's words need (ipuz keeps them)");
  }
  std::string solution, fill;
  for (int row = 1; row <= height; ++row) {
    for (int column = 1; column <= width; ++column) {
      const Square& square = crossword.at(column, row);
      if (square.Kind != Square::Letter) {
        solution += '.';
        fill += '.';
        continue;
      }
      char letter = AnswerLetter(DecodeUtf8(square.Solution));
      if (letter == 0) {
        return Refuse<std::string>("Square " + SquareName(column, row) + " holds something a .puz file cannot");
      }
      solution += letter;
      fill += '-';
    }
  }
  std::vector<Slot> slots = NumberSlots(crossword);
  // The header's clue count has 16 bits; the cast below would drop anything higher.
  if (slots.size() > 0xFFFF) return Refuse<std::string>("Too many words for a .puz file");
  auto found = ClueForEachSlot(crossword, slots);
  if (!found.ok()) return Refuse<std::string>(found.Refusal);
  std::vector<std::string> clues;
  for (const Clue* clue : found.Value) clues.push_back(ToWindows1252(clue->Text));
  std::string title = ToWindows1252(crossword.Title), author = ToWindows1252(crossword.Author),
              copyright = ToWindows1252(crossword.Copyright);

  // The zeros matter: the sums wait for WithPuzChecksums, and zero at 0x32 tells the reader that
  // no key is needed.
  std::string header(kHeaderSize, '\0');
  header.replace(2, kMagic.size(), kMagic);
  // Four bytes replace four, so the header keeps its length. For version 1.3 the reader takes
  // strings as Windows-1252, matching the conversions above.
  header.replace(kVersionAt, 4, "1.3\0"sv);
  header[kWidthAt] = static_cast<char>(width);
  header[kHeightAt] = static_cast<char>(height);
  PutLe16(header, kClueCountAt, static_cast<uint16_t>(clues.size()));
  PutLe16(header, kKindAt, 0x0001);
  std::string file = header + solution + fill;
  for (std::string_view s : {std::string_view(title), std::string_view(author), std::string_view(copyright)}) {
    file += s;
    file += '\0';
  }
  for (const std::string& clue : clues) {
    file += clue;
    file += '\0';
  }
  file += '\0';  // no notes
  return WithPuzChecksums(file);
}

}  // namespace zw::formats
