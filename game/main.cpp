// zarnword: the crossword door game.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/startup.h"
#include "platform/clock.h"
#include "platform/exit.h"
#include "platform/fd_line.h"
#include "platform/terminal.h"
#include "platform/video.h"

namespace {
// The descriptor the switch /H names as the caller's line (the last one
// given), or -1; /H0 is standard input and output.
int LineHandleSwitch(const std::vector<std::string>& args) {
  int handle = -1;
  for (size_t i = 1; i < args.size(); ++i) {  // the first names the configuration file
    const std::string& arg = args[i];
    if (arg.size() < 2 || arg[0] != '/' || (arg[1] != 'H' && arg[1] != 'h')) continue;
    std::string value = arg.substr(2);
    bool digits = !value.empty() && value.size() < 6 && value.find_first_not_of("0123456789") == std::string::npos;
    handle = digits ? std::stoi(value) : -1;
  }
  return handle;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  zw::platform::SystemClock clock;
  zw::platform::VideoMemory video;
  zw::platform::Terminal terminal(video);
  zw::platform::ExitChain exits;
  zw::platform::Machine machine{clock, video, terminal, exits, &terminal, {}, {}, false, false};
  int lineHandle = LineHandleSwitch(args);
  int lineIn = lineHandle, lineOut = lineHandle == 0 ? STDOUT_FILENO : lineHandle;
  auto isLine = [&](int fd) {
    return lineHandle >= 0 && (fd == lineIn || fd == lineOut || zw::platform::SameOpenFile(fd, lineIn) ||
                               zw::platform::SameOpenFile(fd, lineOut));
  };
  bool stdinIsLine = isLine(STDIN_FILENO), stdoutIsLine = isLine(STDOUT_FILENO);
  // Standard error that is the caller's line takes no log lines.
  bool stderrIsLine = isLine(STDERR_FILENO);
  machine.log = [&terminal, stderrIsLine](std::string_view text) {
    if (terminal.hasScreen() || stderrIsLine) return;
    std::string line(text);
    line += '\n';
    ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
  };
  machine.startScreen = [&terminal, stdinIsLine, stdoutIsLine] { terminal.Attach(stdinIsLine, stdoutIsLine); };
  int code = zw::game::RunGame(machine, args);
  terminal.Restore();
  return code;
}
