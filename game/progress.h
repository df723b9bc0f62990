// Writing a played puzzle back into its file, which other nodes' callers
// may have changed meanwhile.
#pragma once
#include <string>
#include <string_view>

#include "game/puzzle_file.h"

namespace zw::game {

struct Game;

// Marks the words the visit solved in the file and gives it its solved
// name when no word is left open; shows what went wrong.
void SaveProgress(Game& game, const LoadedPuzzle& visit, std::string_view name);

enum class SaveResult { Saved, Solved, Gone, Busy, NoLock, Unreadable, WriteFailed, RenameFailed };
// SaveProgress without the screen, for a visit however it ended. Under the
// node lock: reads the file as it is on disk now, marks solved every word
// the visit solved (visit.puzzle against visit.asRead), keeps the rest,
// writes it whole and renames it once every word is solved. A file that is
// gone (deleted, or renamed to its solved name by another node) stays gone.
SaveResult MergeProgress(Game& game, const LoadedPuzzle& visit, std::string_view name);
// SaveProgress's messages for what became of a save: none when it went
// well or the file is gone.
void ReportSave(Game& game, std::string_view name, SaveResult result);

// The name a fully solved puzzle file is given: ZWPUZZLE.QRX becomes SVPuzzle.QRX.
std::string SolvedName(std::string_view name);

}  // namespace zw::game
