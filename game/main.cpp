// zarnword: the crossword door game.
#include <string>
#include <vector>

#include "door/node_commands.h"
#include "door/switches.h"
#include "game/startup.h"
#include "platform/os/clock.h"
#include "platform/os/descriptors.h"
#include "platform/os/exit.h"
#include "platform/screen/terminal.h"
#include "platform/screen/video.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // A node command is finished here and its exit code returned, before any clock, screen or
  // terminal object exists.
  if (auto code = zw::door::RunNodeCommand(args)) return *code;
  zw::platform::SystemClock clock;
  zw::platform::VideoMemory video;
  zw::platform::Terminal terminal(video);
  zw::platform::ExitChain exits;
  zw::platform::Machine machine{.Clock = clock,
                                .Video = video,
                                .Keyboard = terminal,
                                .Exits = exits,
                                .Terminal = &terminal};
  const zw::platform::StreamsOnLine onLine = zw::platform::StandardStreamsOnHandle(zw::door::LineHandleSwitch(args));
  // Standard error that is the caller's line takes no log lines.
  machine.Log = [&terminal, onLine](std::string_view text) {
    // Log lines are dropped once the terminal has a screen, where they would land in the middle of
    // the display.
    if (terminal.hasScreen() || onLine.Error) return;
    zw::platform::WriteAll(zw::platform::kStandardError, std::string(text) + '\n');
  };
  machine.NodeSockets = true;
  // Attaching waits until RunGame calls this. The lambda and the machine refer to terminal, which
  // therefore has to outlive that call.
  machine.StartScreen = [&terminal, onLine] { terminal.Attach(onLine.Input, onLine.Output); };
  int code = zw::game::RunGame(machine, args);
  // Restore runs after the game has returned and before the exit code is handed back.
  terminal.Restore();
  return code;
}
