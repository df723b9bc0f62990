/*
 * Prints text as plain lines of the caller's width and asks for single keys. Say and SayPaged wrap
 * through LineWidth, SayTextFile feeds a file into SayPaged, and SayPaged pauses through AskKey.
 * The width hangs on Lines.Narrow, which ChooseScreenMode and TakeRecordedWidth set from the
 * player record's ScreenMode.
 */
#include "game/line_mode.h"

#include <optional>

#include "door/console.h"
#include "game/game.h"
#include "game/players.h"
#include "platform/os/dosfs.h"
#include "text/case.h"
#include "text/lines.h"

namespace zw::game {

bool InLines(const Game& game) { return game.Door.Session.LineMode; }

bool LineModeAvailable(const Game& game) { return game.Door.Session.LineModeOffered || game.Door.Session.LineModeNode; }

size_t LineWidth(const Game& game) { return game.Lines.Narrow ? kNarrowLine : kWideLine; }

void Say(Game& game, std::string_view text) {
  for (const std::string& line : text::Wrap(text, LineWidth(game))) door::PrintLine(game.Door, line);
}

// Counts lines after wrapping but pauses only between entries, so a paragraph is never split. A
// page can therefore run over: 19 lines and then an entry of 3 make 22 before the pause.
bool SayPaged(Game& game, const std::vector<std::string>& lines) {
  size_t shown = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (shown >= kLinesAPage) {
      if (AskKey(game, "More: Enter, or Q to stop: ", "\rQ") == 'Q') return false;
      shown = 0;
    }
    for (const std::string& line : text::Wrap(lines[i], LineWidth(game))) {
      door::PrintLine(game.Door, line);
      ++shown;
    }
  }
  return true;
}

void SayTextFile(Game& game, std::string_view name) {
  std::optional<std::string> bytes = platform::ReadFileBytes(name);
  if (!bytes) {
    door::PrintLine(game.Door, "File " + std::string(name) + " missing - please inform sysop");
    return;
  }
  std::string_view shown(*bytes);
  // Without a Ctrl-Z find gives npos, and substr then keeps the whole text.
  shown = shown.substr(0, shown.find('\x1a'));
  text::TextLines source(shown);
  std::vector<std::string> lines;
  while (!source.AtEnd()) lines.push_back(source.NextLine());
  SayPaged(game, lines);
}

void EchoKey(Game& game, uint8_t key) {
  if (!InLines(game)) return;
  // A key that cannot be printed, such as Enter, gives the line end alone.
  door::PrintLine(game.Door, key >= 32 && key < 127 ? std::string(1, static_cast<char>(key)) : std::string());
}

// Other keys are passed over without a sign. The typed key is upper-cased before the search, so a
// small letter in keys could never match.
uint8_t AskKey(Game& game, std::string_view prompt, std::string_view keys) {
  door::PrintText(game.Door, prompt);
  for (;;) {
    const uint8_t key = text::UpperCase(door::WaitKey(game.Door));
    if (keys.find(static_cast<char>(key)) == std::string_view::npos) continue;
    EchoKey(game, key);
    return key;
  }
}

void ChooseScreenMode(Game& game, uint8_t mode) {
  game.CurrentPlayer.ScreenMode = mode;
  game.Lines.Narrow = mode == kNarrowLineMode;
  door::SetLineMode(game.Door, PlaysInLines(mode));
  StorePlayerRecord(game);
}

void TakeRecordedWidth(Game& game) {
  game.Lines.Narrow = InLines(game) && game.CurrentPlayer.ScreenMode == kNarrowLineMode;
}

}  // namespace zw::game
