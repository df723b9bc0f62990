#include "door/child.h"

#include <unistd.h>

#include "door/detect.h"
#include "platform/process.h"

namespace zw::door {

int RunProgramOnLine(Door& door, const std::vector<std::string>& argv, const std::string& directory) {
  FlushOutput(door);
  platform::ChildSpec spec;
  spec.argv = argv;
  spec.directory = directory;
  bool remote = !door.session.LocalOnly && door.line;
  if (remote) {
    spec.input = door.line->InputFd();
    spec.output = door.line->InputFd();
  }
  // The program's messages go to the sysop's standard error, never to the caller.
  spec.error = door.session.LineHandle == 2 ? -1 : STDERR_FILENO;
  if (door.machine.terminal) door.machine.terminal->Suspend();
  int pid = platform::StartChild(spec);
  int code = pid < 0 ? -1 : platform::WaitChild(pid);
  if (door.machine.terminal) door.machine.terminal->Resume();
  return code;
}

}  // namespace zw::door
