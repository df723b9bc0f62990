// zarnasst: the puzzle maker.
#include <string>
#include <vector>

#include "maker/import_export.h"
#include "maker/maker.h"
#include "maker/menu.h"
#include "platform/os/descriptors.h"
#include "platform/screen/terminal.h"
#include "platform/screen/text_screen.h"
#include "platform/screen/video.h"

// Sorts out the arguments first and touches the terminal last: a sysop's command, then too many
// arguments, then the maker on the screen with at most one file name.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The sysop's commands need no terminal: they run from scripts too.
  if (zw::maker::IsSysopCommand(args)) {
    // Each line goes out as soon as it is known, so result.Out must not be written again
    // afterwards; only Err is still to be shown.
    zw::maker::CommandOutput result = zw::maker::RunSysopCommand(args, [](std::string_view line) {
      zw::platform::WriteAll(zw::platform::kStandardOutput, line);
    });
    zw::platform::WriteAll(zw::platform::kStandardError, result.Err);
    return result.Code;
  }
  if (args.size() > 1) {
    zw::platform::WriteAll(zw::platform::kStandardOutput,
                           " \nToo many parameters on the command line!\n\nUsage:\nZARNASST [filename]\n");
    return 0;
  }
  zw::platform::VideoMemory video;
  zw::platform::TextScreen screen(video);
  zw::platform::Terminal terminal(video);
  terminal.Attach(false, false);
  // Both are needed, so output sent to a file ends here. The terminal is restored before the
  // message is written.
  if (!terminal.hasScreen() || !terminal.hasKeyboard()) {
    terminal.Restore();
    zw::platform::WriteAll(zw::platform::kStandardError,
                           "zarnasst: the puzzle maker needs a terminal on standard input and output\n");
    return 1;
  }
  zw::maker::Maker maker(screen, terminal);
  std::string fault;
  int code = zw::maker::RunMaker(maker, args, fault);
  // Restored before the fault is printed, so the message lands on the ordinary screen and stays
  // readable.
  terminal.Restore();
  if (!fault.empty()) zw::platform::WriteAll(zw::platform::kStandardError, "zarnasst: " + fault + "\n");
  return code;
}
