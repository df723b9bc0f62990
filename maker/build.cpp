/*
 * Builds a puzzle from a word file and stores it in a door directory, and fits more words into a
 * puzzle that already has letters. Build settles all options before it reads the word file, then
 * runs the layout, turns it into a puzzle with PuzzleOfLayout and gives the formatted text to the
 * store. LayOutAround works on a puzzle in memory and changes it in place. A layout names its
 * words by their index in the answers it was given, so both paths must look words up in the same
 * list, in the same order.
 */
#include "maker/build.h"

#include <algorithm>
#include <tuple>

#include "formats/charset.h"
#include "formats/door_puzzle.h"
#include "maker/command_line.h"
#include "maker/words.h"
#include "platform/os/clock.h"
#include "platform/os/directory.h"
#include "puzzle/codec.h"
#include "text/case.h"

namespace zw::maker {
namespace {

constexpr std::string_view kBuildHelp =
    "Usage: zarnasst build WORDS-FILE [--size WxH] [--seed N] [--tries N | --time MS]\n"
    "                     [--title T] [--to DOOR-DIRECTORY]\n"
    "Lays the words of WORDS-FILE (one a line, its clue after a tab or the first\n"
    "blank) out on a grid, every word crossing another and no two side by side,\n"
    "and stores the puzzle in the door directory as a new ZWPUZZLE.nnn with every\n"
    "word unsolved. No file is ever replaced.\n"
    "  --size WxH  the largest grid, 20x20 by default\n"
    "  --seed N    the same seed gives the same puzzle (1 by default)\n"
    "  --tries N   layouts tried, the best kept (500 by default)\n"
    "  --time MS   layouts tried for this many milliseconds instead\n"
    "  --title T   the puzzle's title (the file's name by default)\n"
    "  --to DIR    the door directory (the current directory by default)\n"
    "One line: the new name, the words placed of those given (naming those left\n"
    "out), crossings, size and time taken. Exit code 1 when a line of the file is\n"
    "no word, or no two words cross.\n";

// The refusals in Build spell out this limit and the next as text, so a change here needs one
// there.
constexpr int kMostTries = 1000000;
constexpr int kMostMs = 600000;

// A whole number from low to high, all of the text digits.
std::optional<uint64_t> Number(const std::string& text, uint64_t low, uint64_t high) {
  // Nineteen digits make at most 9999999999999999999, which is below 2^64, so stoull cannot run
  // over and throw. The digit test also refuses signs and blanks, which stoull would take.
  if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  uint64_t value = std::stoull(text);
  if (value < low || value > high) return std::nullopt;
  return value;
}

// Cuts at the first x: 15x12 gives 15 columns and 12 rows. In 1x2x3 the second part is 2x3, which
// Number refuses for its x.
std::optional<std::pair<int, int>> Size(const std::string& text) {
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  auto columns = Number(text.substr(0, x), 1, puzzle::kMaxGrid);
  auto rows = Number(text.substr(x + 1), 1, puzzle::kMaxGrid);
  if (!columns || !rows) return std::nullopt;
  return std::pair{static_cast<int>(*columns), static_cast<int>(*rows)};
}

std::string BaseName(const std::string& path) {
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
  // name.
  std::string name = path.substr(path.find_last_of('/') + 1);
  size_t dot = name.find_last_of('.');
  // lists/animals.txt gives animals. A name whose only dot comes first, such as .words, is kept
  // whole, or nothing would be left of it.
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Keeps the order, so that index i of the answers is also index i of the entries, where the clue
// is found.
std::vector<std::string> Answers(const std::vector<WordEntry>& words) {
  std::vector<std::string> out;
  out.reserve(words.size());
  for (const WordEntry& w : words) out.push_back(w.Answer);
  return out;
}

}  // namespace

std::string NameList(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : ", ") + w;
  return out;
}

// The words must be the list whose answers the layout was made from. A layout with nothing placed
// gives an empty puzzle.
puzzle::Puzzle PuzzleOfLayout(const puzzle::Layout& layout, const std::vector<WordEntry>& words) {
  puzzle::Puzzle p;
  if (layout.Placed.empty()) return p;
  p.Columns = static_cast<int16_t>(layout.Width());
  p.Rows = static_cast<int16_t>(layout.Height());
  for (const puzzle::PlacedWord& placed : layout.Placed) {
    puzzle::PuzzleWord w;
    // Puzzle squares count from 1, so the layout's left and top are taken off and 1 is added: with
    // Left 4, a word at column 4 lands in column 1 and one at column 7 in column 4.
    w.Column = static_cast<uint8_t>(placed.Column - layout.Left + 1);
    w.Row = static_cast<uint8_t>(placed.Row - layout.Top + 1);
    w.Answer = words[placed.Answer].Answer;
    w.Clue = words[placed.Answer].Clue;
    p.words(placed.Along).Insert(std::move(w));
  }
  return p;
}

// Answers are compared with uppercased grid letters, so they must be in capitals to be found
// there. A word already on the grid is reported as such and not laid a second time.
LaidAround LayOutAround(puzzle::Puzzle& puzzle, const std::vector<WordEntry>& words, uint64_t seed) {
  LaidAround result;
  // Words of two letters or more on the grid now, by their letters.
  std::vector<std::tuple<std::string, Cell, Direction>> onGrid;
  for (Direction direction : {Direction::Across, Direction::Down}) {
    ForEachRun(puzzle, direction, [&](int column, int row, const std::string& letters) {
      // A lone letter is no word in this direction, so runs of one square are passed over.
      if (letters.size() >= 2) onGrid.emplace_back(text::UpperCase(letters), Cell{column, row}, direction);
    });
  }
  // Find below looks words up by their first square, so the lists must match the grid before it is
  // called.
  SyncWords(puzzle);
  std::vector<WordEntry> wanted;
  for (const WordEntry& w : words) {
    auto there = std::find_if(onGrid.begin(), onGrid.end(), [&w](const auto& g) { return std::get<0>(g) == w.Answer; });
    if (there == onGrid.end()) {
      wanted.push_back(w);
      continue;
    }
    result.AlreadyThere.push_back(w.Answer);
    auto [letters, cell, direction] = *there;
    puzzle::PuzzleWord* word = puzzle.words(direction).Find(cell.Column, cell.Row);
    // A clue the puzzle already has is kept; the word file only fills an empty one.
    if (word && word->Clue.empty()) word->Clue = w.Clue;
  }
  puzzle::LayoutRequest request;
  request.Answers = Answers(wanted);
  request.Columns = puzzle.Columns;
  request.Rows = puzzle.Rows;
  // The letters now on the grid go along as fixed, so the new words are laid around them.
  request.Fixed = puzzle.Grid;
  request.Seed = seed;
  puzzle::Layout layout = puzzle::LayOut(request);
  for (const puzzle::PlacedWord& placed : layout.Placed) {
    // The index is into wanted, not words. If the second of three words was already there, index 1
    // means the third.
    const WordEntry& w = wanted[placed.Answer];
    for (size_t k = 0; k < w.Answer.size(); ++k) {
      Cell cell = puzzle::CellOf(placed.Column, placed.Row, placed.Along, static_cast<int>(k));
      puzzle.Grid.at(cell.Column, cell.Row) = static_cast<uint8_t>(w.Answer[k]);
    }
    result.Placed.push_back(w.Answer);
  }
  for (size_t index : layout.LeftOut) result.LeftOut.push_back(wanted[index].Answer);
  result.Crossings = layout.Crossings;
  // The new letters are on the grid but their words are not yet in the lists. This second call has
  // to come before the clues are set, since Find would not meet the words otherwise.
  SyncWords(puzzle);
  for (const puzzle::PlacedWord& placed : layout.Placed) {
    if (puzzle::PuzzleWord* word = puzzle.words(placed.Along).Find(placed.Column, placed.Row)) {
      word->Clue = wanted[placed.Answer].Clue;
    }
  }
  return result;
}

void Build(const std::vector<std::string>& args, CommandOutput& out) {
  CommandLine line = ParseCommandLine(args, {"--size", "--seed", "--tries", "--time", "--title", "--to"});
  // A usage error ends the command before the word file is opened and before anything is stored.
  if (!line.Error.empty()) return UsageError(out, "build", line.Error, kBuildHelp);
  if (line.Help) return out.Print(std::string(kBuildHelp));
  if (line.Files.size() != 1) return UsageError(out, "build", "give one word file", kBuildHelp);
  std::pair<int, int> size{puzzle::kMaxGrid, puzzle::kMaxGrid};
  if (auto text = line.Option("--size")) {
    auto given = Size(*text);
    if (!given) return UsageError(out, "build", "--size takes columns and rows, 1 to 20 each: 15x12", kBuildHelp);
    size = *given;
  }
  puzzle::LayoutRequest request;
  request.Columns = size.first;
  request.Rows = size.second;
  if (auto text = line.Option("--seed")) {
    auto seed = Number(*text, 0, UINT64_MAX);
    if (!seed) return UsageError(out, "build", "--seed takes a whole number", kBuildHelp);
    request.Seed = *seed;
  }
  if (line.Option("--tries") && line.Option("--time")) {
    return UsageError(out, "build", "give --tries or --time, not both", kBuildHelp);
  }
  if (auto text = line.Option("--tries")) {
    auto tries = Number(*text, 1, kMostTries);
    if (!tries) return UsageError(out, "build", "--tries takes 1 to 1000000", kBuildHelp);
    request.Tries = static_cast<int>(*tries);
  }
  std::optional<uint64_t> budgetMs;
  if (auto text = line.Option("--time")) {
    budgetMs = Number(*text, 1, kMostMs);
    if (!budgetMs) return UsageError(out, "build", "--time takes 1 to 600000 milliseconds", kBuildHelp);
  }
  // Without --to the current directory is used, and "." if the system cannot name it.
  const std::string directory = line.Option("--to").value_or(platform::CurrentDirectory().value_or("."));
  if (!platform::IsDirectory(directory)) return UsageError(out, "build", "no door directory " + directory, kBuildHelp);

  const std::string& file = line.Files[0];
  // Set ahead of the work, so each early return below ends as refused; the code becomes 0 only
  // after the puzzle is stored.
  out.Code = kRefused;
  std::string why;
  std::optional<std::string> bytes = ReadInput(file, why);
  if (!bytes) return out.Print(file + ": refused: " + why + "\n");
  // A word may run either way, so the longer side is the limit: 15 letters for a 15x12 grid.
  WordFile words = ParseWordFile(*bytes, std::max(size.first, size.second));
  if (!words.Refusals.empty()) {
    // Every bad line is named before the command gives up, so the user can mend the file in one
    // go.
    for (const std::string& refusal : words.Refusals) out.Print(file + ": " + refusal + "\n");
    return out.Print(file + ": refused: no puzzle is made while a line is no word\n");
  }
  request.Answers = Answers(words.Words);

  platform::SystemClock clock;
  const int64_t start = clock.MonotonicMs();
  // With --time 250 the layout may go on at 249 ms and is told to stop at 250. Without --time no
  // such test is set. The function holds a reference to the clock, so it must not be used after
  // Build returns.
  if (budgetMs) {
    request.KeepTrying = [&clock, start, budgetMs] {
      return clock.MonotonicMs() - start < static_cast<int64_t>(*budgetMs);
    };
  }
  puzzle::Layout layout = puzzle::LayOut(request);
  // Taken straight after the layout, so the time printed leaves out reading the file and storing
  // the puzzle.
  const int64_t took = clock.MonotonicMs() - start;
  if (layout.Placed.empty()) {
    return out.Print(file + ": refused: no two of its " + std::to_string(words.Words.size()) + " words can cross on " +
                     std::to_string(size.first) + " by " + std::to_string(size.second) + " squares\n");
  }
  puzzle::Puzzle p = PuzzleOfLayout(layout, words.Words);
  std::vector<std::string> warnings;
  // The title becomes door text before it is measured, since the limit applies to the bytes stored
  // and not to what was typed.
  std::string title = formats::ToDoorText(line.Option("--title").value_or(BaseName(file)));
  if (title.size() > formats::kTitleLength) {
    title = formats::CutAtWord(title, formats::kTitleLength);
    warnings.push_back("The title is cut to " + std::to_string(formats::kTitleLength) + " characters");
  }
  p.Title = title;

  PuzzleStore store(clock, directory);
  PuzzleStore::Stored stored = store.Store(puzzle::FormatPuzzle(p));
  // An empty name means nothing was stored. The exit code is still the refusal set above.
  if (stored.Name.empty()) return out.Print(file + ": not stored: " + stored.Why + "\n");
  std::vector<std::string> leftOut;
  // These indexes point into the full word list, as all its answers went into the request.
  for (size_t index : layout.LeftOut) leftOut.push_back(words.Words[index].Answer);
  out.Code = 0;
  out.Print(file + ": " + stored.Name + ", \"" + formats::Cp437ToUtf8(p.Title) + "\", " +
            std::to_string(layout.Placed.size()) + " of " + std::to_string(words.Words.size()) + " words placed" +
            (leftOut.empty() ? "" : " (left out: " + NameList(leftOut) + ")") + ", " +
            std::to_string(layout.Crossings) + " crossings, " + std::to_string(p.Columns) + " by " +
            std::to_string(p.Rows) + ", " + std::to_string(took) + " ms\n");
  // Warnings follow the result line and leave the exit code at 0, as the puzzle is already stored.
  for (const std::string& w : warnings) out.Print(file + ": warning: " + w + "\n");
}

}  // namespace zw::maker
