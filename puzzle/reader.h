// The puzzle file as the game reads and writes it. Pure: lines in, a puzzle
// and which error happened out, so any caller (the door, the upload check,
// the fuzz target) shows its own message.
#pragma once
#include <string>
#include <string_view>

#include "puzzle/puzzle.h"

namespace zw::puzzle {

// Lines of a text file: a line ends at LF, a CR right before it is dropped,
// each is cut to 255 characters; past the end every line is empty.
class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual std::string NextLine() = 0;
};

// The lines of a file already in memory.
class TextLines : public LineSource {
 public:
  explicit TextLines(std::string_view bytes) : bytes_(bytes) {}
  std::string NextLine() override;

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

enum class PuzzleError {
  None,
  Invalid,           // the file's layout or a word's place is wrong
  AcrossClueMissing,
  DownClueMissing,
};

// The message the game shows for an error (empty for None).
std::string_view PuzzleErrorMessage(PuzzleError error);

struct ReadResult {
  PuzzleError error = PuzzleError::None;
  // Every word was marked solved in the file.
  bool allSolved = true;
};

// Replaces puzzle with what the lines hold. After an error the puzzle holds
// what was read up to it and must not be played.
ReadResult ParsePuzzle(LineSource& lines, Puzzle& puzzle);

inline constexpr std::string_view kAcrossHeader =
    "---------------------------------------------------- ACROSS";
inline constexpr std::string_view kDownHeader = "---------------------------------------------------- DOWN";
inline constexpr std::string_view kEndLine = "---------------------------------------------------- END";

// The file as the game writes it back: CR LF lines, answers in capitals,
// "*" on the status line of a solved word.
std::string FormatPuzzle(const Puzzle& puzzle);
bool EveryWordSolved(const Puzzle& puzzle);

}  // namespace zw::puzzle
