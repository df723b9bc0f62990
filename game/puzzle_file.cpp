/*
 * Reads puzzle files for play, for upload checks and for their headers alone. CheckUpload detects
 * the format and either imports the bytes or hands the file to ParseDoorFile, which ReadPuzzleFile
 * uses directly. Both fill an UploadCheck with a puzzle or a refusal, and ShowRefusal prints the
 * latter; with neither, the file could not be opened.
 */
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
  check.DoorFormat = true;
  platform::TextFile file;
  if (!file.Open(name)) return check;
  text::FileLines lines(file);
  puzzle::ReadResult result = puzzle::ParsePuzzle(lines);
  file.Close();
  if (result.Error == puzzle::PuzzleError::None) {
    // Copied before the puzzle is moved away below. This untouched copy is what a later save
    // compares the played puzzle with.
    puzzle::Puzzle asRead = result.Puzzle;
    check.Puzzle = LoadedPuzzle{std::move(result.Puzzle), result.AllSolved, std::move(asRead)};
  } else {
    check.Refusal = puzzle::PuzzleErrorMessage(result.Error);
  }
  return check;
}
}  // namespace

std::optional<LoadedPuzzle> ReadPuzzleFile(Game& game, std::string_view name) {
  UploadCheck check = ParseDoorFile(name);
  if (!check.Puzzle) ShowRefusal(game, check);
  return std::move(check.Puzzle);
}

UploadCheck CheckUpload(std::string_view name) {
  // One byte past the limit tells an oversized file apart, which is refused.
  std::optional<std::string> bytes = platform::ReadFileBytes(name, formats::kMaxFileSize + 1);
  // A file whose bytes could not be read goes this way too, so it is treated like any door file
  // that will not open.
  if (!bytes || formats::DetectFormat(*bytes) == formats::Format::Door) return ParseDoorFile(name);
  formats::Outcome<puzzle::Puzzle> imported = formats::Import(*bytes);
  UploadCheck check;
  if (imported.ok()) {
    puzzle::Puzzle asRead = imported.Value;
    check.Puzzle = LoadedPuzzle{std::move(imported.Value), false, std::move(asRead)};
    return check;
  }
  constexpr size_t kLine = 78;
  check.Refusal = imported.Refusal;
  // 75 characters and the three dots fill the 78 of the line.
  if (check.Refusal.size() > kLine) check.Refusal = formats::CutAtWord(check.Refusal, kLine - 3) + "...";
  return check;
}

void ShowRefusal(Game& game, const UploadCheck& check) {
  if (check.Refusal.empty()) return;
  // Only a door-format refusal waits for a key; the other returns at once.
  if (check.DoorFormat) {
    door::PrintText(game.Door, check.Refusal);
    door::WaitKey(game.Door);
    return;
  }
  door::SetColour(game.Door, colour::kUploadRefused);
  door::PrintText(game.Door, check.Refusal);
}

std::optional<puzzle::Header> ReadPuzzleHeader(std::string_view name) {
  platform::TextFile file;
  if (!file.Open(name)) return std::nullopt;
  text::FileLines lines(file);
  puzzle::Header header = puzzle::ReadHeader(lines);
  // A read error part way through discards the header, which may be incomplete.
  if (file.failed()) return std::nullopt;
  return header;
}

}  // namespace zw::game
