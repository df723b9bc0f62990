#include "formats/formats.h"

#include <cctype>

#include "formats/across_text.h"
#include "formats/door_puzzle.h"
#include "formats/ipuz.h"
#include "formats/jpz.h"
#include "formats/puz.h"

namespace zw::formats {
namespace {

using namespace std::string_view_literals;

// Drops a UTF-8 byte order mark, then leading space. The cast matters: isspace is undefined for a
// negative char, which a byte above 127 can be.
std::string_view SkipSpace(std::string_view s) {
  if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  return s;
}

// Only s is folded, so the prefix has to be given in capitals.
bool StartsNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

// Takes a failed step's refusal and warnings into an outcome of another type, with Value left at
// its default. The texts are moved, so from is spent afterwards.
template <typename T, typename U>
Outcome<T> Carry(Outcome<U>& from) {
  Outcome<T> out;
  out.Refusal = std::move(from.Refusal);
  out.Warnings = std::move(from.Warnings);
  return out;
}

}  // namespace

Format DetectFormat(std::string_view bytes) {
  // Searched for at any place, so a .puz with bytes ahead of its header still counts. The sv
  // suffix keeps the closing NUL in the search.
  if (bytes.find("ACROSS&DOWN\0"sv) != std::string_view::npos) return Format::Puz;
  if (bytes.substr(0, 4) == "PK\x03\x04"sv) return Format::Jpz;
  std::string_view text = SkipSpace(bytes);
  // Has to come before the plain "<" test, which would claim the file as JPZ.
  if (StartsNoCase(text, "<ACROSS PUZZLE")) return Format::AcrossText;
  if (text.substr(0, 1) == "<") return Format::Jpz;
  if (text.substr(0, 1) == "{" || text.substr(0, 5) == "ipuz(") return Format::Ipuz;
  return Format::Door;
}

std::string_view FormatName(Format format) {
  switch (format) {
    case Format::Door: return "door puzzle";
    case Format::Puz: return "Across Lite .puz";
    case Format::Ipuz: return "ipuz";
    case Format::Jpz: return "JPZ";
    case Format::AcrossText: return "Across Lite text";
  }
  return {};
}

Outcome<Crossword> ReadCrossword(Format format, std::string_view bytes, const ImportOptions& options) {
  if (bytes.size() > kMaxFileSize) {
    return Refuse<Crossword>("The file is too large for a crossword (" + std::to_string(bytes.size()) + " bytes)");
  }
  switch (format) {
    case Format::Puz: return ReadPuz(bytes, PuzOptions{options.Key});
    case Format::Ipuz: return ReadIpuz(bytes);
    case Format::Jpz: return ReadJpz(bytes);
    case Format::AcrossText: return ReadAcrossText(bytes);
    case Format::Door: break;
  }
  Outcome<puzzle::Puzzle> door = ReadDoorPuzzle(bytes);
  if (!door.ok()) return Carry<Crossword>(door);
  return FromDoorPuzzle(door.Value);
}

Outcome<puzzle::Puzzle> Import(std::string_view bytes, const ImportOptions& options) {
  Format format = DetectFormat(bytes);
  if (format == Format::Door) {
    // Repeated here because the door's path does not pass through ReadCrossword.
    if (bytes.size() > kMaxFileSize) {
      return Refuse<puzzle::Puzzle>("The file is too large for a crossword (" + std::to_string(bytes.size()) +
                                    " bytes)");
    }
    return ReadDoorPuzzle(bytes);
  }
  Outcome<Crossword> read = ReadCrossword(format, bytes, options);
  if (!read.ok()) return Carry<puzzle::Puzzle>(read);
  Outcome<puzzle::Puzzle> out = ToDoorPuzzle(read.Value);
  out.Warnings.insert(out.Warnings.begin(), read.Warnings.begin(), read.Warnings.end());
  return out;
}

Outcome<std::string> Export(const puzzle::Puzzle& puzzle, Format format) {
  if (format == Format::Door) {
    Outcome<std::string> out;
    out.Value = WriteDoorPuzzle(puzzle);
    return out;
  }
  Outcome<Crossword> crossword = FromDoorPuzzle(puzzle);
  if (!crossword.ok()) return Carry<std::string>(crossword);
  Outcome<std::string> out;
  switch (format) {
    case Format::Puz: out = WritePuz(crossword.Value); break;
    case Format::Ipuz: out = WriteIpuz(crossword.Value); break;
    // JPZ and Across Lite text end here; Door has returned above.
    default: return Refuse<std::string>("Puzzles are not written as " + std::string(FormatName(format)));
  }
  out.Warnings.insert(out.Warnings.begin(), crossword.Warnings.begin(), crossword.Warnings.end());
  return out;
}

}  // namespace zw::formats
