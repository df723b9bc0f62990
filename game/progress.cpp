#include "game/progress.h"

#include <string>

#include "door/console.h"
#include "game/game.h"
#include "game/league.h"
#include "game/shared_files.h"
#include "platform/os/dosfs.h"
#include "puzzle/codec.h"
#include "puzzle/merge.h"
#include "puzzle/reader.h"
#include "text/lines.h"

namespace zw::game {

// "SVPuzzle" and the old name's last four characters, cut to eight and
// three the way DOS cuts a longer name, so an extension of fewer than three
// letters is kept too (ZWPUZZLE.AB becomes SVPuzzle.AB).
std::string SolvedName(std::string_view name) {
  std::string formed = "SVPuzzle" + std::string(name.substr(name.size() < 4 ? 0 : name.size() - 4));
  size_t dot = formed.find('.');
  std::string base = formed.substr(0, dot).substr(0, 8);
  if (dot == std::string::npos) return base;
  return base + "." + formed.substr(dot + 1).substr(0, 3);
}

SaveResult MergeProgress(Game& game, const LoadedPuzzle& visit, std::string_view name) {
  platform::NodeLockHold hold(game.FilesLock, kLockWaitMs);
  if (!hold.held()) return hold.result() == platform::NodeLock::Result::Busy ? SaveResult::Busy : SaveResult::NoLock;
  if (!platform::ResolveExisting(name)) return SaveResult::Gone;
  // A file the sysop is still copying in, or one that is no puzzle now, is left as it is.
  platform::TextFile file;
  if (!file.Open(name)) return SaveResult::Unreadable;
  text::FileLines lines(file);
  puzzle::ReadResult onDisk = puzzle::ParsePuzzle(lines);
  file.Close();
  if (file.failed() || onDisk.Error != puzzle::PuzzleError::None) return SaveResult::Unreadable;
  // The words count for the league before they are in the file: a caller
  // told "Correct!" keeps his word however the write below goes.
  RecordLeagueWords(game, visit, onDisk.Puzzle, name);
  puzzle::MergeSolvedWords(onDisk.Puzzle, visit.AsRead, visit.Puzzle);
  if (!platform::ReplaceFile(name, puzzle::FormatPuzzle(onDisk.Puzzle))) return SaveResult::WriteFailed;
  if (!puzzle::EveryWordSolved(onDisk.Puzzle)) return SaveResult::Saved;
  return platform::RenameNoReplace(name, SolvedName(name)) ? SaveResult::Solved : SaveResult::RenameFailed;
}

void ReportSave(Game& game, std::string_view name, SaveResult result) {
  door::Door& d = game.Door;
  const std::string shown(name);
  switch (result) {
    case SaveResult::Saved:
    case SaveResult::Solved:
    case SaveResult::Gone: return;
    case SaveResult::Busy: TellNothingSaved(game, platform::NodeLock::Result::Busy); return;
    case SaveResult::NoLock: TellNothingSaved(game, platform::NodeLock::Result::Failed); return;
    case SaveResult::Unreadable:
    case SaveResult::WriteFailed:
      door::ClearScreen(d);
      door::PrintLine(d, "Unable to save puzzle: " + shown + ". Please report error to sysop.");
      door::WaitKey(d);
      return;
    case SaveResult::RenameFailed:
      door::ClearScreen(d);
      door::PrintLine(d, "Unable to rename solved puzzle: " + shown);
      door::WaitKey(d);
      return;
  }
}

void SaveProgress(Game& game, const LoadedPuzzle& visit, std::string_view name) {
  ReportSave(game, name, MergeProgress(game, visit, name));
}

}  // namespace zw::game
