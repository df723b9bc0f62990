#include "game/chooser.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "door/console.h"
#include "door/watch.h"
#include "game/colours.h"
#include "game/game.h"
#include "game/line_mode.h"
#include "game/line_play.h"
#include "game/play.h"
#include "game/players.h"
#include "game/positions.h"
#include "game/progress.h"
#include "game/puzzle_file.h"
#include "game/shared_files.h"
#include "game/title.h"
#include "platform/os/dosfs.h"
#include "platform/os/exit.h"
#include "text/case.h"
#include "text/number.h"

namespace zw::game {

using door::Door;

namespace {

struct PuzzleEntry {
  std::string Title;     // at most 50
  std::string FileName;  // at most 12
  std::string Author;    // at most 30
  std::string Key;       // title followed by author: the list's order
};

bool IsSolvedName(const std::string& fileName) { return text::UpperCase(fileName).rfind("SV", 0) == 0; }

// Every puzzle file of the directory, ordered by title and author; of two
// with the same title and author only the one found first is listed.
std::vector<PuzzleEntry> BuildList() {
  std::vector<PuzzleEntry> list;
  for (const char* pattern : {"ZWPUZZLE.*", "SVPUZZLE.*"}) {
    for (std::string& name : platform::FindFiles(pattern)) {
      // An entry that is no readable file (a directory, no permission) is left out.
      std::optional<puzzle::Header> header = ReadPuzzleHeader(name);
      if (!header) continue;
      PuzzleEntry entry;
      entry.Title = header->Title.substr(0, 50);
      entry.Author = header->Author.substr(0, 30);
      entry.FileName = std::move(name);
      entry.Key = entry.Title + entry.Author;
      list.push_back(std::move(entry));
    }
  }
  std::stable_sort(list.begin(), list.end(), [](const PuzzleEntry& a, const PuzzleEntry& b) { return a.Key < b.Key; });
  list.erase(std::unique(list.begin(), list.end(),
                         [](const PuzzleEntry& a, const PuzzleEntry& b) { return a.Key == b.Key; }),
             list.end());
  return list;
}

bool IsSysop(Game& game) {
  return static_cast<int>(game.Door.Session.SecurityLevel) >= static_cast<int>(game.Settings.SysopSecurity);
}

void DrawPage(Game& game, const std::vector<PuzzleEntry>& list, int first, bool sysop) {
  Door& d = game.Door;
  const int count = static_cast<int>(list.size());
  door::ClearScreen(d);
  DrawTitleBox(game, "Choose a Puzzle", colour::kChooserBoxText, colour::kChooserBoxFrame);
  door::MoveCursor(d, position::kChooserPageColumn, position::kChooserPageRow);
  door::SetColour(d, colour::kChooserPage);
  door::PrintText(d, "Page " + std::to_string(first / 9 + 1) + " of " + std::to_string(count / 9 + 1));
  door::MoveCursor(d, 1, position::kChooserListRow);
  door::SetColour(d, colour::kChooserNumber);
  door::PrintLine(d, " ");
  for (int i = first; i < first + 9 && i < count; ++i) {
    const PuzzleEntry& e = list[static_cast<size_t>(i)];
    bool solved = IsSolvedName(e.FileName);
    door::SetColour(d, colour::kChooserNumber);
    door::PrintText(d, text::PadLeft(i - first + 1, 3) + ") ");
    door::SetColour(d, solved ? colour::kChooserSolvedEntry : colour::kChooserTitle);
    door::PrintText(d, e.Title);
    door::SetColour(d, solved ? colour::kChooserSolvedEntry : colour::kChooserAuthor);
    door::PrintText(d, " (" + e.Author + ")");
    if (sysop) {
      door::PrintText(d, " - ");
      door::SetColour(d, solved ? colour::kChooserSolvedEntry : colour::kChooserFileName);
      door::PrintText(d, e.FileName);
    }
    if (solved) {
      door::SetColour(d, colour::kChooserSolvedMark);
      door::PrintText(d, " <SOLVED>");
    }
    door::PrintLine(d, "");
  }
  door::MoveCursor(d, 1, position::kChooserPromptRow);
  door::SetColour(d, colour::kChooserPrompt);
  door::PrintText(d, sysop ? "Puzzle #, (N)ext page, (P)rev page, (D)elete, or (Q)uit: "
                           : "Puzzle #, (N)ext page, (P)rev page, or (Q)uit: ");
}

// The page as lines: each puzzle's number, title and author (and for a sysop
// its file), then what the keys do.
void SayPage(Game& game, const std::vector<PuzzleEntry>& list, int first, bool sysop) {
  const int count = static_cast<int>(list.size());
  door::ClearScreen(game.Door);
  Say(game, "Choose a puzzle, page " + std::to_string(first / 9 + 1) + " of " + std::to_string(count / 9 + 1) +
                (count > first ? ":" : ": no puzzles here."));
  for (int i = first; i < first + 9 && i < count; ++i) {
    const PuzzleEntry& e = list[static_cast<size_t>(i)];
    std::string line = std::to_string(i - first + 1) + ": " + e.Title + ", by " + e.Author;
    if (sysop) line += ", " + e.FileName;
    if (IsSolvedName(e.FileName)) line += ", solved";
    Say(game, line);
  }
  Say(game, sysop ? "Keys: a puzzle's number, N next page, P previous page, D delete, Q quit."
                  : "Keys: a puzzle's number, N next page, P previous page, Q quit.");
  door::PrintText(game.Door, "Choice: ");
}

void DeletePuzzle(Game& game, std::vector<PuzzleEntry>& list, int first) {
  Door& d = game.Door;
  door::PrintText(d, "Which puzzle do you wish to delete? ");
  uint8_t key = door::WaitKey(d);
  EchoKey(game, key);
  if (key < '1' || key > '9') return;
  size_t index = static_cast<size_t>(first + (key - '0') - 1);
  if (index >= list.size()) return;
  const PuzzleEntry& e = list[index];
  door::SetColour(d, colour::kDeleteQuestion);
  door::PrintLine(d, "Are you sure you want to delete: ");
  door::SetColour(d, colour::kDeleteTitle);
  door::PrintText(d, "\"" + e.Title + "\" ");
  door::SetColour(d, colour::kDeleteFileName);
  door::PrintText(d, " (" + e.FileName + ")");
  door::SetColour(d, colour::kDeleteConfirm);
  door::PrintText(d, "? (y/N) ");
  key = door::WaitKey(d);
  EchoKey(game, key);
  if (key != 'y' && key != 'Y') return;
  bool erased;
  {
    // Not in the middle of another node's save of it, which would put it back.
    platform::NodeLockHold hold(game.FilesLock, kLockWaitMs);
    erased = hold.held() && platform::EraseFile(e.FileName);
  }
  if (!erased) {
    door::PrintText(d, "Unable to delete!!  Hit a key to continue.");
    door::WaitKey(d);
    return;
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

// A visit the call ends (a hang-up, the time limit, the idle limit) is saved
// as leaving the puzzle saves it, so that neither a hang-up nor the clock
// loses a right answer or gives a wrong one back. Nothing is said to a
// caller who may be gone, and no key is waited for.
void SaveVisitOnTheWayOut(Game& game, const LoadedPuzzle& visit, const std::string& fileName) noexcept {
  try {
    platform::NodeLockHold hold(game.FilesLock, kLockWaitMs);
    if (!hold.held()) return;
    MergePlayerRecord(game);
    if (!IsSolvedName(fileName)) MergeProgress(game, visit, fileName);
  } catch (...) {
    // the call is ending: a save that fails leaves the files as they were
  }
}

void Play(Game& game, const PuzzleEntry& e) {
  Door& d = game.Door;
  if (text::UpperCase(e.Author) == text::UpperCase(game.CallerName)) {
    door::SetColour(d, colour::kChooserOwnPuzzle);
    door::PrintLine(d, " ");
    door::PrintLine(d, "You uploaded that puzzle! You can't play that one!");
    door::PrintLine(d, " ");
    door::SetColour(d, colour::kChooserKeyPrompt);
    door::PrintText(d, "<< Hit any key to continue >>");
    EchoKey(game, door::WaitKey(d));
    return;
  }
  std::optional<LoadedPuzzle> current = ReadPuzzleFile(game, e.FileName);
  if (!current) return;
  door::ReportActivity(game.Door, "playing " + current->Puzzle.Title + " (" + e.FileName + ")");
  try {
    InLines(game) ? PlayInLines(game, *current) : PlayPuzzle(game, *current);
  } catch (const platform::ProgramExit&) {
    SaveVisitOnTheWayOut(game, *current, e.FileName);
    throw;
  }
  // One wait for the lock covers the record and the puzzle, so a node kept
  // waiting tells the caller once; messages wait until the lock is let go.
  SaveResult saved = SaveResult::Saved;
  platform::NodeLock::Result lock;
  {
    platform::NodeLockHold hold(game.FilesLock, kLockWaitMs);
    lock = hold.result();
    if (hold.held()) {
      StorePlayerRecord(game);
      if (!IsSolvedName(e.FileName)) saved = MergeProgress(game, *current, e.FileName);
    }
  }
  if (lock != platform::NodeLock::Result::Held) {
    TellNothingSaved(game, lock);
    return;
  }
  ReportSave(game, e.FileName, saved);
}

}  // namespace

void ChoosePuzzle(Game& game) {
  std::vector<PuzzleEntry> list = BuildList();
  int first = 0;
  bool changed = true;
  for (;;) {
    door::ReportActivity(game.Door, "choosing a puzzle");
    const bool sysop = IsSysop(game);
    if (!InLines(game)) {
      DrawPage(game, list, first, sysop);
    } else if (changed) {
      SayPage(game, list, first, sysop);
    } else {
      // A key that did nothing: a line-mode caller has heard the page already.
      door::PrintText(game.Door, "Choice: ");
    }
    uint8_t key = text::UpperCase(door::WaitKey(game.Door));
    EchoKey(game, key);
    int choice = 0;
    if (key >= '1' && key <= '9') {
      choice = first + (key - '0');
      if (choice > static_cast<int>(list.size())) choice = 0;
    }
    const int shown = first;
    if (sysop && key == 'D') DeletePuzzle(game, list, first);
    if (key == 'N' && first + 9 < static_cast<int>(list.size())) first += 9;
    if (key == 'P') first = std::max(0, first - 9);
    if (choice > 0) Play(game, list[static_cast<size_t>(choice - 1)]);
    if (key == 'Q') return;
    changed = first != shown || choice > 0 || (sysop && key == 'D');
  }
}

}  // namespace zw::game
