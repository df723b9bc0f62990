/*
 * Maps a league puzzle's number to its door file name and back through one digit table, where a
 * character's place is its value; the reader uppercases first, since the table holds capitals
 * alone.
 */
#include "league/puzzles.h"

#include "text/case.h"

namespace zw::league {
namespace {

constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

std::string LeaguePuzzleName(int number) {
  return std::string("ZWPUZZLE._") + kDigits[(number / 36) % 36] + kDigits[number % 36];
}

std::optional<int> LeaguePuzzleNumber(std::string_view name) {
  std::string upper = text::UpperCase(name);
  std::string_view extension = upper;
  if (size_t dot = upper.find('.'); dot != std::string::npos) {
    std::string_view base = std::string_view(upper).substr(0, dot);
    if (base != "ZWPUZZLE" && base != "SVPUZZLE") return std::nullopt;
    extension = std::string_view(upper).substr(dot + 1);
  }
  if (extension.size() != 3 || extension[0] != '_') return std::nullopt;
  size_t high = kDigits.find(extension[1]), low = kDigits.find(extension[2]);
  if (high == std::string_view::npos || low == std::string_view::npos) return std::nullopt;
  // _1A gives 1 * 36 + 10 = 46, and _ZZ gives 35 * 36 + 35 = 1295.
  int number = static_cast<int>(high * 36 + low);
  if (number == 0) return std::nullopt;
  return number;
}

}  // namespace zw::league
