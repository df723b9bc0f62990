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

namespace zw::maker::testing {

// Keeps the screen as it stood at every key read, so a test can look at a
// window that is gone by the time the function returns.
class WatchedKeyboard : public platform::ScriptedKeyboard {
 public:
  explicit WatchedKeyboard(const platform::VideoMemory& video) : video_(video) {}
  uint8_t ReadKey() override {
    screens.push_back(video_);
    return ScriptedKeyboard::ReadKey();
  }
  std::vector<platform::VideoMemory> screens;

 private:
  const platform::VideoMemory& video_;
};

struct TestMaker {
  platform::VideoMemory video;
  platform::TextScreen screen{video};
  WatchedKeyboard keys{video};
  Maker maker{screen, keys};

  // Screen row n (from 1) as bytes.
  std::string Row(int n) const { return video.RowText(n - 1); }
  // The text of row n of the screen as it stood at the last key read.
  std::string RowAtLastKey(int n) const { return keys.screens.back().RowText(n - 1); }
  uint8_t Attr(int column, int row) const { return video.at(column - 1, row - 1).attr; }
};

// A puzzle drawn as text, one string per row: a letter is a letter, "_" an
// empty square, "#" a block.
inline puzzle::Puzzle PuzzleOf(const std::vector<std::string>& rows) {
  puzzle::Puzzle p;
  p.rows = static_cast<int16_t>(rows.size());
  p.columns = static_cast<int16_t>(rows.empty() ? 0 : rows[0].size());
  for (int r = 1; r <= p.rows; ++r) {
    for (int c = 1; c <= p.columns; ++c) {
      char ch = rows[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)];
      p.grid.at(c, r) = ch == '#' ? puzzle::kBlock : static_cast<uint8_t>(ch);
    }
  }
  return p;
}

// "clue 1", "clue 2", ... for every word, across first.
inline void ClueEveryWord(puzzle::Puzzle& p) {
  int n = 0;
  for (auto* list : {&p.across, &p.down}) {
    for (auto& w : *list) w.clue = "clue " + std::to_string(++n);
  }
}

// A directory of its own for one test, removed with everything in it.
struct ScratchDirectory {
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zw-maker-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path, ignored);
  }
  std::string operator/(std::string_view name) const { return path + "/" + std::string(name); }
  void Write(std::string_view name, std::string_view bytes) const {
    std::ofstream(*this / name, std::ios::binary) << bytes;
  }
  std::string Read(std::string_view name) const {
    std::ifstream in(*this / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string path;
};

}  // namespace zw::maker::testing
