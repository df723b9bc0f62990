/*
 * Turns the bytes of a word list into entries and refusals in one pass. The bytes become UTF-8
 * first, then each line is trimmed, split into word and clue, and put through the checks in turn;
 * the first check it fails adds a refusal and ends that line. Letters supplies both the capitals
 * and the character that spoils a word. A line that passes is compared with the words accepted so
 * far before it joins them.
 */
#include "maker/word_file.h"

#include "formats/charset.h"
#include "puzzle/puzzle.h"
#include "text/accents.h"
#include "text/lines.h"

namespace zw::maker {
namespace {

constexpr size_t kMostLine = 1000;  // far past any word and clue, yet a line of a file that is none

// The word in capitals; empty, with the character that is no letter, when
// it is none.
std::string Letters(std::string_view word, std::string& stray) {
  std::string out;
  for (char32_t c : formats::DecodeUtf8(word)) {
    const std::string character = formats::EncodeUtf8(std::u32string(1, c));
    const std::string door = formats::ToDoorText(character);
    // A character without door text is refused here only if it is a blank; another such character
    // adds no letter and the word goes on.
    if (door.empty() && (c <= ' ' || c == 0xA0)) {
      stray = "a blank";
      return {};
    }
    for (char piece : door) {
      auto b = text::BaseLetter(static_cast<uint8_t>(piece));
      if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 'a' + 'A');
      if (b < 'A' || b > 'Z') {
        stray = character;
        return {};
      }
      out += static_cast<char>(b);
    }
  }
  return out;
}

}  // namespace

WordFile ParseWordFile(std::string_view bytes, int longest) {
  WordFile file;
  const std::string utf8 = formats::GuessToUtf8(bytes);
  std::string_view rest = utf8;
  // Skipped and refused lines count too, so a number is the line's place in the file.
  for (int number = 1; !rest.empty(); ++number) {
    size_t end = rest.find('\n');
    std::string_view raw = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::string_view line = text::TrimSpace(raw);
    if (line.empty()) continue;
    auto refuse = [&](const std::string& why) {
      file.Refusals.push_back("line " + std::to_string(number) + ": " + why);
    };
    if (line.size() > kMostLine) {
      refuse("longer than " + std::to_string(kMostLine) + " characters, so no word and clue");
      continue;
    }
    size_t split = line.find('\t');
    // Without a blank either, split stays npos: the whole line is the word and the clue is empty.
    if (split == std::string_view::npos) split = line.find(' ');
    std::string_view word = line.substr(0, split);
    std::string_view clueText = split == std::string_view::npos ? std::string_view{} : line.substr(split + 1);
    std::string stray;
    std::string answer = Letters(word, stray);
    const std::string shown = "\"" + std::string(word) + "\"";
    // Letters returns nothing for a word it refuses, so this comes before the length check, which
    // would call "C4T" too short.
    if (!stray.empty()) {
      refuse(shown + " holds " + stray + ", which is no letter");
      continue;
    }
    if (answer.size() < 2) {
      refuse(shown + " is too short: a word has two letters at least");
      continue;
    }
    if (static_cast<int>(answer.size()) > longest) {
      refuse(shown + " has " + std::to_string(answer.size()) + " letters; the grid has room for " +
             std::to_string(longest));
      continue;
    }
    std::string clue = formats::ToDoorText(clueText);
    if (clue.empty()) {
      refuse(shown + " has no clue");
      continue;
    }
    // Measured after the conversion, one byte a character in code page 437, not in UTF-8 bytes.
    if (clue.size() > puzzle::kClueLength) {
      refuse("the clue of " + shown + " has " + std::to_string(clue.size()) + " characters; the door shows " +
             std::to_string(puzzle::kClueLength));
      continue;
    }
    bool again = false;
    for (const WordEntry& earlier : file.Words) {
      if (earlier.Answer != answer) continue;
      refuse(shown + " is on line " + std::to_string(earlier.Line) + " already");
      again = true;
      break;
    }
    if (!again) file.Words.push_back({answer, clue, number});
  }
  return file;
}

}  // namespace zw::maker
