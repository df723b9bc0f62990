/*
 * Turns the sysop's protocol file into a lettered menu and returns the entry the caller picks.
 * ChooseProtocol reads the lines, ReadProtocols cuts them into names and commands, and
 * OfferedProtocols decides how many get a letter. A missing file and a caller who quits both give
 * an empty result.
 */
#include "game/protocols.h"

#include "door/console.h"
#include "game/colours.h"
#include "game/game.h"
#include "platform/os/dosfs.h"
#include "text/case.h"
#include "text/lines.h"
#include "text/number.h"

namespace zw::game {

std::vector<TransferProtocol> ReadProtocols(const std::vector<std::string>& lines) {
  std::vector<TransferProtocol> table;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '*') continue;
    // Checked after the comment lines are skipped, so they take up no place in the table.
    if (table.size() == kMaxProtocols) break;  // nothing is kept beyond the table
    TransferProtocol p;
    p.Name = line.substr(0, 33);
    // Character 33 separates name and command and is dropped. The length check also keeps substr
    // from throwing on a short line.
    if (line.size() > 34) p.Command = line.substr(34, 40);
    table.push_back(std::move(p));
  }
  return table;
}

// A blank line becomes an entry without a name, and hides everything after it.
size_t OfferedProtocols(const std::vector<TransferProtocol>& table) {
  size_t n = 0;
  while (n < table.size() && !table[n].Name.empty()) ++n;
  return n;
}

std::optional<TransferProtocol> ChooseProtocol(Game& game, std::string_view fileName, std::string_view word) {
  door::Door& d = game.Door;
  door::ClearScreen(d);
  platform::TextFile file;
  if (!file.Open(fileName)) {
    door::PrintLine(d, "Your sysop has not setup this door for " + std::string(word) + ".");
    door::PrintLine(d, "");
    door::PrintText(d, "Hit any key to continue");
    door::WaitKey(d);
    return std::nullopt;
  }
  std::vector<std::string> lines;
  for (std::string line; file.ReadLine(line, text::kMaxLine);) lines.push_back(line);
  file.Close();
  std::vector<TransferProtocol> table = ReadProtocols(lines);
  size_t offered = OfferedProtocols(table);
  door::PrintLine(d, "Pick a transfer protocol: ");
  door::PrintLine(d, "");
  door::SetColour(d, colour::kProtocolList);
  // At most 15 entries reach the letter O, which leaves Q free for quitting.
  for (size_t i = 0; i < offered; ++i) {
    door::PrintLine(d, "(" + std::string(1, static_cast<char>('A' + i)) + ") " + table[i].Name);
  }
  door::PrintLine(d, "");
  door::SetColour(d, colour::kProtocolQuit);
  door::PrintText(d, "(Q)uit: ");
  for (;;) {
    char key = static_cast<char>(text::UpperCase(door::WaitKey(d)));
    if (key == 'Q') {
      door::ClearScreen(d);
      return std::nullopt;
    }
    if (key >= 'A' && static_cast<size_t>(key - 'A') < offered) {
      door::PrintLine(d, std::string(" ") + key);
      return table[static_cast<size_t>(key - 'A')];
    }
  }
}

}  // namespace zw::game
