// The game as plain lines (LINEMODE): what every line-mode screen says
// through, so each reads top to bottom, fits the caller's width and says
// what a key does before the key is asked for.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zw::game {

struct Game;

inline constexpr size_t kWideLine = 79, kNarrowLine = 39;
// The help of line mode: plain text, a paragraph a line, wrapped to the caller's width.
inline constexpr const char* kLineHelpFile = "ZarnLine.HLP";
// Lines of a long list shown before the caller is asked to go on.
inline constexpr size_t kLinesAPage = 20;

struct LineModeState {
  bool Narrow = false;  // lines for a small screen
};

bool InLines(const Game& game);
// Whether the caller may choose between full screen and lines (LINEMODE YES, or /T).
bool LineModeAvailable(const Game& game);
size_t LineWidth(const Game& game);

// The text as lines of the caller's width, broken at blanks.
void Say(Game& game, std::string_view text);
// Many lines, a page at a time: false when the caller stopped at a pause.
bool SayPaged(Game& game, const std::vector<std::string>& lines);
// A plain text file (up to a Ctrl-Z), paged; a missing one is named as a
// display file is.
void SayTextFile(Game& game, std::string_view name);
// The prompt, then keys until one of `keys` (upper-cased), which is shown
// with a line end; a key of `keys` that is not a letter is taken as it is.
uint8_t AskKey(Game& game, std::string_view prompt, std::string_view keys);
// In line mode the key is shown as typed, with a line end, so what comes
// next starts a line of its own; on the full screen nothing.
void EchoKey(Game& game, uint8_t key);

// The caller's choice: kFullScreen, kLineMode or kNarrowLineMode, at once
// on the line and kept in his player record.
void ChooseScreenMode(Game& game, uint8_t mode);
// At the start of a call: the width the record asks for, in line mode.
void TakeRecordedWidth(Game& game);

}  // namespace zw::game
