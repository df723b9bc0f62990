#include "door/child.h"

#include <optional>

#include "door/channel.h"
#include "door/console.h"
#include "door/door.h"
#include "door/session_control.h"
#include "door/wait.h"
#include "door/watch.h"
#include "platform/line/idle.h"
#include "platform/line/relay.h"
#include "platform/os/descriptors.h"
#include "platform/os/process.h"
#include "platform/os/signals.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/terminal.h"

namespace zw::door {
namespace {

// How often the limits are looked at while a program runs; the waits call
// the watch far more often.
constexpr int64_t kTimeLookMs = 250;
constexpr int64_t kSizeLookMs = 100;
constexpr int64_t kActivityLookMs = 1000;

// What ends a transfer before its program does. Bytes pass when the
// program reads (what the caller sent, the file it sends as the caller
// takes it) or, through the door's relay, when the caller sends; what the
// program only repeats to a caller who answers nothing does not count.
class TransferWatch {
 public:
  TransferWatch(Door& door, const std::string& directory, uint64_t maxBytes)
      : door_(door), directory_(directory), maxBytes_(maxBytes) {
    lastActivityMs_ = Now();
  }
  void Watch(int pid) { pid_ = pid; }
  platform::RelayTraffic* traffic() { return &traffic_; }
  bool timeUp() const { return timeUp_; }
  ProgramEnd end() const { return end_; }

  // True when the program must be stopped.
  bool operator()() {
    if (platform::HangupRequested()) return Stop(ProgramEnd::HungUp);
    int64_t now = Now();
    if (now >= nextTimeLook_) {
      nextTimeLook_ = now + kTimeLookMs;
      if (door_.session.StatusLineOn && MinutesLeft(door_) < 1) {
        timeUp_ = true;
        return Stop(ProgramEnd::HungUp);
      }
    }
    if (maxBytes_ > 0 && now >= nextSizeLook_) {
      nextSizeLook_ = now + kSizeLookMs;
      if (platform::TreeBytes(directory_) > maxBytes_) return Stop(ProgramEnd::TooLarge);
    }
    if (now >= nextActivityLook_) {
      nextActivityLook_ = now + kActivityLookMs;
      if (Moved()) lastActivityMs_ = now;
      int idle = door_.session.TransferIdleSeconds;
      if (idle > 0 && now - lastActivityMs_ >= static_cast<int64_t>(idle) * 1000) {
        return Stop(ProgramEnd::Idle);
      }
    }
    return false;
  }

 private:
  int64_t Now() { return door_.machine.clock.MonotonicMs(); }
  bool Stop(ProgramEnd end) {
    end_ = end;
    return true;
  }
  bool Moved() {
    std::optional<uint64_t> read = pid_ > 0 ? platform::ChildReadBytes(pid_) : std::nullopt;
    // Without the system's count, what the relay passed either way is all there is.
    uint64_t relayed = traffic_.fromLine + (read ? 0 : traffic_.toLine);
    bool moved = read != lastRead_ || relayed != lastRelayed_;
    lastRead_ = read;
    lastRelayed_ = relayed;
    return moved;
  }

  Door& door_;
  std::string directory_;
  uint64_t maxBytes_;
  int pid_ = -1;
  platform::RelayTraffic traffic_;
  std::optional<uint64_t> lastRead_;
  uint64_t lastRelayed_ = 0;
  int64_t lastActivityMs_ = 0, nextTimeLook_ = 0, nextSizeLook_ = 0, nextActivityLook_ = 0;
  bool timeUp_ = false;
  ProgramEnd end_ = ProgramEnd::Ended;
};

// What a ZMODEM or XMODEM receiver sends to abort: eight CAN, ten BS.
constexpr const char* kCancel = "\x18\x18\x18\x18\x18\x18\x18\x18\x08\x08\x08\x08\x08\x08\x08\x08\x08\x08";
// The line is quiet again once nothing has come for this long.
constexpr int kQuietMs = 500;

// A transfer the caller's program still believes in: told to stop, it
// would otherwise pour the rest of its file into the menu as keys. Some
// senders look for the cancel only at the end of the file, so what comes
// is dropped until the line is quiet, or the time limit ends the call.
void CancelOnLine(Door& door) {
  if (door.session.LocalOnly || !door.line || !door.line->Carrier()) return;
  // On the line itself, the serial driver left out: through it a flood
  // would be taken byte by byte, far slower than the sender sends it.
  platform::Line& line = *door.line;
  for (const char* c = kCancel; *c; ++c) line.Send(static_cast<uint8_t>(*c));
  line.Flush(kQuietMs);
  platform::NoKeyboard none;
  auto& clock = door.machine.clock;
  int64_t lastByte = clock.MonotonicMs();
  while (clock.MonotonicMs() - lastByte < kQuietMs) {
    platform::WaitForInput(clock, none, &line, kQuietMs / 5);
    if (!line.Carrier()) return;
    if (line.DiscardInput()) lastByte = clock.MonotonicMs();
    CheckTimeWhileWaiting(door);
  }
  PurgeInput(door);
}

}  // namespace

void PrepareTransfer(Door& door) {
  if (door.session.LocalOnly || !door.line) return;
  FlushOutput(door);
  door.line->PrepareHandover();
}

ProgramRun RunProgramOnLine(Door& door, const std::vector<std::string>& argv, const std::string& directory,
                            uint64_t maxBytes) {
  FlushOutput(door);
  platform::ChildSpec spec;
  spec.argv = argv;
  spec.directory = directory;
  // One byte more than an upload may hold: a file that reaches it is too large.
  spec.maxFileBytes = maxBytes > 0 ? maxBytes + 1 : 0;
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
  TransferWatch watch(door, directory, maxBytes);
  auto stop = [&watch] { return watch(); };
  int pid = platform::StartChild(spec);
  watch.Watch(pid);
  ProgramRun run;
  // The watchers go on seeing the node while the door waits.
  platform::PollSource* sources[] = {WatchSource(door)};
  if (pair.isOpen()) {
    pair.CloseChildEnd();
    if (pid >= 0) {
      run.code = platform::RelayTelnetChild(pid, pair.doorEnd(), handover.input, handover.output, pending,
                                            *handover.session, stop, sources, watch.traffic());
    }
    pair.Close();
  } else if (pid >= 0) {
    run.code = platform::WaitChildUnless(pid, stop, sources);
  }
  run.end = watch.end();
  if (remote) door.line->EndHandover();
  if (door.machine.terminal) door.machine.terminal->Resume();
  if (watch.timeUp()) {
    UpdateStatusLine(door);  // ends the call, as at a wait for a key
    platform::EndProgram(0);
  }
  // The file-size limit may have stopped the program before the watch saw it.
  if (maxBytes > 0 && run.end == ProgramEnd::Ended && platform::TreeBytes(directory) > maxBytes) {
    run.end = ProgramEnd::TooLarge;
  }
  if (run.end == ProgramEnd::TooLarge || run.end == ProgramEnd::Idle) CancelOnLine(door);
  // A transfer is no idleness: the inactivity limit counts from its end.
  StartIdleCount(door);
  return run;
}

}  // namespace zw::door
