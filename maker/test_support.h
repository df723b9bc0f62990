// A maker on a scripted keyboard and a screen of its own, for the tests.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "maker/maker.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/text_screen.h"
#include "platform/screen/video.h"
#include "tests/support/scripted_keyboard.h"

namespace zw::maker::testing {

// Keeps the screen as it stood at every key read, so a test can look at a
// window that is gone by the time the function returns.
class WatchedKeyboard : public zw::testing::ScriptedKeyboard {
 public:
  explicit WatchedKeyboard(const platform::VideoMemory& video) : Video_(video) {}
  uint8_t ReadKey() override {
    Screens.push_back(Video_);
    return zw::testing::ScriptedKeyboard::ReadKey();
  }
  std::vector<platform::VideoMemory> Screens;

 private:
  const platform::VideoMemory& Video_;
};

struct TestMaker {
  platform::VideoMemory Video;
  platform::TextScreen Screen{Video};
  WatchedKeyboard Keys{Video};
  maker::Maker Maker{Screen, Keys};

  // Screen row n (from 1) as bytes.
  std::string Row(int n) const { return Video.RowText(n - 1); }
  // The text of row n of the screen as it stood at the last key read.
  std::string RowAtLastKey(int n) const { return Keys.Screens.back().RowText(n - 1); }
  uint8_t Attr(int column, int row) const { return Video.at(column - 1, row - 1).Attr; }
};

// A puzzle drawn as text, one string per row: a letter is a letter, "_" an
// empty square, "#" a block.
inline puzzle::Puzzle PuzzleOf(const std::vector<std::string>& rows) {
  puzzle::Puzzle p;
  p.Rows = static_cast<int16_t>(rows.size());
  p.Columns = static_cast<int16_t>(rows.empty() ? 0 : rows[0].size());
  for (int r = 1; r <= p.Rows; ++r) {
    for (int c = 1; c <= p.Columns; ++c) {
      char ch = rows[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)];
      p.Grid.at(c, r) = ch == '#' ? puzzle::kBlock : static_cast<uint8_t>(ch);
    }
  }
  return p;
}

// "clue 1", "clue 2", ... for every word, across first.
inline void ClueEveryWord(puzzle::Puzzle& p) {
  int n = 0;
  for (auto* list : {&p.Across, &p.Down}) {
    for (auto& w : *list) w.Clue = "clue " + std::to_string(++n);
  }
}

// A directory of its own for one test, removed with everything in it.
struct ScratchDirectory {
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zw-maker-XXXXXX").string();
    Path = mkdtemp(pattern.data());
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::permissions(Path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(Path, ignored);
  }
  std::string operator/(std::string_view name) const { return Path + "/" + std::string(name); }
  void Write(std::string_view name, std::string_view bytes) const {
    std::ofstream(*this / name, std::ios::binary) << bytes;
  }
  std::string Read(std::string_view name) const {
    std::ifstream in(*this / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Path;
};

}  // namespace zw::maker::testing
