#include "game/puzzle_file.h"

#include <string>

#include "door/console.h"
#include "formats/door_puzzle.h"
#include "formats/formats.h"
#include "game/colours.h"
#include "game/game.h"
#include "platform/os/dosfs.h"
#include "puzzle/reader.h"
#include "text/lines.h"

namespace zw::game {

namespace {
// The door's own format: the puzzle, or the message that refuses it; neither
// when the file cannot be opened.
UploadCheck ParseDoorFile(std::string_view name) {
  UploadCheck check;
  check.doorFormat = true;
  platform::TextFile file;
  if (!file.Open(name)) return check;
  text::FileLines lines(file);
  puzzle::ReadResult result = puzzle::ParsePuzzle(lines);
  file.Close();
  if (result.error == puzzle::PuzzleError::None) {
    puzzle::Puzzle asRead = result.puzzle;
    check.puzzle = LoadedPuzzle{std::move(result.puzzle), result.allSolved, std::move(asRead)};
  } else {
    check.refusal = puzzle::PuzzleErrorMessage(result.error);
  }
  return check;
}
}  // namespace

std::optional<LoadedPuzzle> ReadPuzzleFile(Game& game, std::string_view name) {
  UploadCheck check = ParseDoorFile(name);
  if (!check.puzzle) ShowRefusal(game, check);
  return std::move(check.puzzle);
}

UploadCheck CheckUpload(std::string_view name) {
  // One byte past the limit tells an oversized file apart, which is refused.
  std::optional<std::string> bytes = platform::ReadFileBytes(name, formats::kMaxFileSize + 1);
  if (!bytes || formats::DetectFormat(*bytes) == formats::Format::Door) return ParseDoorFile(name);
  formats::Outcome<puzzle::Puzzle> imported = formats::Import(*bytes);
  UploadCheck check;
  if (imported.ok()) {
    puzzle::Puzzle asRead = imported.value;
    check.puzzle = LoadedPuzzle{std::move(imported.value), false, std::move(asRead)};
    return check;
  }
  constexpr size_t kLine = 78;
  check.refusal = imported.refusal;
  if (check.refusal.size() > kLine) check.refusal = formats::CutAtWord(check.refusal, kLine - 3) + "...";
  return check;
}

void ShowRefusal(Game& game, const UploadCheck& check) {
  if (check.refusal.empty()) return;
  if (check.doorFormat) {
    door::PrintText(game.door, check.refusal);
    door::WaitKey(game.door);
    return;
  }
  door::SetColour(game.door, colour::kUploadRefused);
  door::PrintText(game.door, check.refusal);
}

std::optional<puzzle::Header> ReadPuzzleHeader(std::string_view name) {
  platform::TextFile file;
  if (!file.Open(name)) return std::nullopt;
  text::FileLines lines(file);
  puzzle::Header header = puzzle::ReadHeader(lines);
  if (file.failed()) return std::nullopt;
  return header;
}

}  // namespace zw::game
