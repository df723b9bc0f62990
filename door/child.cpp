#include "door/child.h"

#include "door/channel.h"
#include "door/door.h"
#include "door/session_control.h"
#include "door/wait.h"
#include "door/watch.h"
#include "platform/descriptors.h"
#include "platform/process.h"
#include "platform/relay.h"
#include "platform/terminal.h"

namespace zw::door {

void PrepareTransfer(Door& door) {
  if (door.session.LocalOnly || !door.line) return;
  FlushOutput(door);
  door.line->PrepareHandover();
}

int RunProgramOnLine(Door& door, const std::vector<std::string>& argv, const std::string& directory) {
  FlushOutput(door);
  platform::ChildSpec spec;
  spec.argv = argv;
  spec.directory = directory;
  // The program's messages go to the sysop's standard error, never to the caller.
  spec.error = door.machine.log ? platform::kStandardError : -1;
  bool remote = !door.session.LocalOnly && door.line;
  platform::Line::Handover handover;
  std::string pending;
  platform::SocketPair pair;
  if (remote) {
    handover = door.line->BeginHandover();
    if (handover.telnet && handover.session && pair.Open()) {
      spec.input = spec.output = pair.childEnd();
      // What the caller sent before the handover belongs to the program.
      while (ByteWaiting(door)) pending += static_cast<char>(ReceiveByte(door));
    } else if (!handover.telnet) {
      spec.input = handover.input;
      spec.output = handover.output;
    }
  }
  if (door.machine.terminal) door.machine.terminal->Suspend();
  // SIGHUP or SIGTERM ends the call: the program is ended with it instead
  // of keeping the door waiting until it gives up on its own.
  auto hangUp = [] { return platform::HangupRequested(); };
  int pid = platform::StartChild(spec);
  int code = -1;
  // The watchers go on seeing the node while the door waits.
  platform::PollSource* sources[] = {WatchSource(door)};
  if (pair.isOpen()) {
    pair.CloseChildEnd();
    if (pid >= 0) {
      code = platform::RelayTelnetChild(pid, pair.doorEnd(), handover.input, handover.output, pending,
                                        *handover.session, hangUp, sources);
    }
    pair.Close();
  } else if (pid >= 0) {
    code = platform::WaitChildUnless(pid, hangUp, sources);
  }
  if (remote) door.line->EndHandover();
  if (door.machine.terminal) door.machine.terminal->Resume();
  // A transfer is no idleness: the inactivity limit counts from its end.
  StartIdleCount(door);
  return code;
}

}  // namespace zw::door
