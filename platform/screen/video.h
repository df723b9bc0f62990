// The 80 by 25 cells that stand in for video memory: a character and an
// attribute each (bits 0-3 foreground, 4-6 background, 7 blink).
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace zw::platform {

struct Cell {
  uint8_t Ch = ' ';
  uint8_t Attr = 7;
  bool operator==(const Cell&) const = default;
};

class VideoMemory {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr size_t kBytes = kColumns * kRows * 2;

  // Column and row from 0.
  Cell& at(int column, int row) { return Cells_[row * kColumns + column]; }
  const Cell& at(int column, int row) const { return Cells_[row * kColumns + column]; }

  int CursorColumn = 0, CursorRow = 0;  // from 0
  bool CursorVisible = true;
  int PendingBells = 0;    // bells sounded and not yet sent to the terminal
  uint64_t BellsRung = 0;  // every bell sounded, for watchers that count their own
  uint64_t Changes = 0;    // bumped on every write, so a renderer can skip an unchanged screen

  void Touch() { ++Changes; }
  std::array<uint8_t, kBytes> Bytes() const;
  void SetBytes(const std::array<uint8_t, kBytes>& bytes);
  // One row's characters as bytes, for tests and diagnostics.
  std::string RowText(int row) const;

 private:
  std::array<Cell, kColumns * kRows> Cells_{};
};

}  // namespace zw::platform
