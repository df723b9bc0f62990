/*
 * Turns solved words into lines of the credit file and back, then into scores. FormatCredit writes
 * one line, ParseCredits reads a whole file and counts what it could not use, and TotalScores
 * checks the parsed credits against the league puzzles before it gives points. The order of the
 * credits matters there, since the first good one for a word takes it. Nothing is kept between
 * calls.
 */
#include "league/credits.h"

#include <cstdio>
#include <set>
#include <tuple>

#include "formats/charset.h"
#include "league/puzzles.h"
#include "puzzle/reader.h"
#include "text/case.h"
#include "text/lines.h"

namespace zw::league {
namespace {

// Empty fields are kept, so two tabs in a row give an empty field between them and an empty line
// gives one empty field. The views point into line.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return out;
    start = tab + 1;
  }
}

// Takes one or two digits and nothing else: "20" gives 2 * 10 + 0 = 20, while "100" and "-1" are
// refused. The length limit also keeps n at 99 or below.
std::optional<int> Small(std::string_view text) {
  if (text.empty() || text.size() > 2) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

std::string TimeText(const platform::DateTime& t) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                t.Second);
  return buffer;
}

std::string FormatCredit(const Credit& c) {
  // Drops the nine characters of "ZWPUZZLE." and keeps the extension, such as _01.
  std::string extension = LeaguePuzzleName(c.Puzzle).substr(9);
  return extension + "\t" + (c.Direction == puzzle::Direction::Across ? "A" : "D") + "\t" + std::to_string(c.Column) +
         "\t" + std::to_string(c.Row) + "\t" + c.Answer + "\t" + c.Player + "\t" + c.When + "\r\n";
}

CreditsRead ParseCredits(std::string_view text) {
  CreditsRead out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without its end is still being written, or was cut: no credit.
    if (end == std::string_view::npos) {
      ++out.Skipped;
      break;
    }
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> f = Fields(line);
    Credit c;
    // Without exactly seven fields number stays empty, and the test below stops at it before it
    // indexes f.
    std::optional<int> number = f.size() == 7 ? LeaguePuzzleNumber(f[0]) : std::nullopt;
    std::optional<int> column = f.size() == 7 ? Small(f[2]) : std::nullopt;
    std::optional<int> row = f.size() == 7 ? Small(f[3]) : std::nullopt;
    if (!number || (f[1] != "A" && f[1] != "D") || !column || !row || f[4].empty() ||
        f[4].size() > puzzle::kAnswerLength || f[5].empty() || f[5].size() > kMaxPlayerLength) {
      ++out.Skipped;
      continue;
    }
    c.Puzzle = *number;
    c.Direction = f[1] == "A" ? puzzle::Direction::Across : puzzle::Direction::Down;
    c.Column = *column;
    c.Row = *row;
    c.Answer = std::string(f[4]);
    c.Player = std::string(f[5]);
    c.When = std::string(f[6]);
    out.Credits.push_back(std::move(c));
  }
  return out;
}

std::string LeaguePlayerName(std::string_view cp437) {
  return text::Cut(formats::ToDoorText(formats::Cp437ToUtf8(text::UpperCase(cp437))), kMaxPlayerLength);
}

std::vector<Score> TotalScores(const std::vector<Credit>& credits, const std::map<int, PuzzleEntry>& puzzles,
                               const Address& board) {
  std::map<int, puzzle::Puzzle> read;
  for (const auto& [number, entry] : puzzles) {
    text::TextLines lines(entry.DoorText);
    puzzle::ReadResult r = puzzle::ParsePuzzle(lines);
    if (r.Error == puzzle::PuzzleError::None) read[number] = std::move(r.Puzzle);
  }
  std::set<std::tuple<int, int, int, int>> counted;
  std::map<std::pair<std::string, int>, Score> totals;
  for (const Credit& c : credits) {
    auto p = read.find(c.Puzzle);
    if (p == read.end()) continue;
    const puzzle::PuzzleWord* word = p->second.words(c.Direction).Find(c.Column, c.Row);
    // The credit must name the square where the word starts and spell its answer, whatever the
    // case. This comes before the insert below, so a wrong credit does not use the word up for a
    // later right one.
    if (!word || text::UpperCase(word->Answer) != text::UpperCase(c.Answer)) continue;
    if (!counted.insert({c.Puzzle, static_cast<int>(c.Direction), c.Column, c.Row}).second) continue;
    std::string player = LeaguePlayerName(c.Player);
    if (player.empty()) continue;
    Score& s = totals[{player, c.Puzzle}];
    s.Board = board;
    s.Player = player;
    s.Puzzle = c.Puzzle;
    // CAT and TEE for one player make 3 + 3 = 6 points and two words.
    s.Points += static_cast<int64_t>(word->Answer.size());
    ++s.Words;
  }
  std::vector<Score> out;
  out.reserve(totals.size());
  for (auto& [key, s] : totals) out.push_back(std::move(s));
  return out;
}

}  // namespace zw::league
