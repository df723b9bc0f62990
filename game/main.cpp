// zarnword: the crossword door game.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/clock.h"
#include "platform/exit.h"
#include "platform/terminal.h"
#include "platform/video.h"

namespace {
// The switch /H0 makes standard input and output the caller's line.
bool StandardLineSwitch(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg.size() >= 3 && arg[0] == '/' && (arg[1] == 'H' || arg[1] == 'h') &&
        arg.find_first_not_of('0', 2) == std::string::npos) {
      return true;
    }
  }
  return false;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  zw::platform::SystemClock clock;
  zw::platform::VideoMemory video;
  zw::platform::Terminal terminal(video);
  zw::platform::ExitChain exits;
  zw::platform::Machine machine{clock, video, terminal, exits, &terminal, {}, {}, false, false};
  bool lineIsStandard = StandardLineSwitch(args);
  machine.log = [&terminal](std::string_view text) {
    if (terminal.hasScreen()) return;
    std::string line(text);
    line += '\n';
    ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
  };
  machine.startScreen = [&terminal, lineIsStandard] { terminal.Attach(lineIsStandard, lineIsStandard); };
  int code = zw::game::RunGame(machine, args);
  terminal.Restore();
  return code;
}
