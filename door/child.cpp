#include "door/child.h"

#include <optional>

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
#include "serial/channel.h"

namespace zw::door {
namespace {

// How often the limits are looked at while a program runs; the waits call
// the watch far more often.
constexpr int64_t kTimeLookMs = 250;
constexpr int64_t kSizeLookMs = 100;
constexpr int64_t kActivityLookMs = 1000;

// Which of an upload's limits its directory is past: Ended for none.
ProgramEnd OverLimits(const std::string& directory, uint64_t maxBytes) {
  const platform::TreeCount held = platform::TreeUse(directory, kMaxUploadEntries);
  if (held.Entries > kMaxUploadEntries) return ProgramEnd::TooMany;
  return held.Bytes > maxBytes ? ProgramEnd::TooLarge : ProgramEnd::Ended;
}

// What ends a transfer before its program does. Bytes pass when the
// program reads (what the caller sent, the file it sends as the caller
// takes it) or, through the door's relay, when the caller sends; what the
// program only repeats to a caller who answers nothing does not count.
class TransferWatch {
 public:
  TransferWatch(Door& door, const std::string& directory, uint64_t maxBytes)
      : Door_(door), Directory_(directory), MaxBytes_(maxBytes) {
    LastActivityMs_ = Now();
  }
  void Watch(int pid) { Pid_ = pid; }
  platform::RelayTraffic* traffic() { return &Traffic_; }
  bool timeUp() const { return TimeUp_; }
  ProgramEnd end() const { return End_; }

  // True when the program must be stopped.
  bool operator()() {
    if (platform::HangupRequested()) return Stop(ProgramEnd::HungUp);
    int64_t now = Now();
    if (now >= NextTimeLook_) {
      NextTimeLook_ = now + kTimeLookMs;
      if (Door_.Session.StatusLineOn && MinutesLeft(Door_) < 1) {
        TimeUp_ = true;
        return Stop(ProgramEnd::HungUp);
      }
    }
    if (MaxBytes_ > 0 && now >= NextSizeLook_) {
      NextSizeLook_ = now + kSizeLookMs;
      if (ProgramEnd over = OverLimits(Directory_, MaxBytes_); over != ProgramEnd::Ended) return Stop(over);
    }
    if (now >= NextActivityLook_) {
      NextActivityLook_ = now + kActivityLookMs;
      if (Moved()) LastActivityMs_ = now;
      int idle = Door_.Session.TransferIdleSeconds;
      if (idle > 0 && now - LastActivityMs_ >= static_cast<int64_t>(idle) * 1000) {
        return Stop(ProgramEnd::Idle);
      }
    }
    return false;
  }

 private:
  int64_t Now() { return Door_.Machine.Clock.MonotonicMs(); }
  bool Stop(ProgramEnd end) {
    End_ = end;
    return true;
  }
  bool Moved() {
    std::optional<uint64_t> read = Pid_ > 0 ? platform::ChildReadBytes(Pid_) : std::nullopt;
    // Without the system's count, what the relay passed either way is all there is.
    uint64_t relayed = Traffic_.FromLine + (read ? 0 : Traffic_.ToLine);
    bool moved = read != LastRead_ || relayed != LastRelayed_;
    LastRead_ = read;
    LastRelayed_ = relayed;
    return moved;
  }

  Door& Door_;
  std::string Directory_;
  uint64_t MaxBytes_;
  int Pid_ = -1;
  platform::RelayTraffic Traffic_;
  std::optional<uint64_t> LastRead_;
  uint64_t LastRelayed_ = 0;
  int64_t LastActivityMs_ = 0, NextTimeLook_ = 0, NextSizeLook_ = 0, NextActivityLook_ = 0;
  bool TimeUp_ = false;
  ProgramEnd End_ = ProgramEnd::Ended;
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
  if (door.Session.LocalOnly || !door.Line || !door.Line->Carrier()) return;
  // On the line itself, the serial driver left out: through it a flood
  // would be taken byte by byte, far slower than the sender sends it.
  platform::Line& line = *door.Line;
  for (const char* c = kCancel; *c; ++c) line.Send(static_cast<uint8_t>(*c));
  line.Flush(kQuietMs);
  platform::NoKeyboard none;
  auto& clock = door.Machine.Clock;
  int64_t lastByte = clock.MonotonicMs();
  while (clock.MonotonicMs() - lastByte < kQuietMs) {
    platform::WaitForInput(clock, none, &line, kQuietMs / 5);
    if (!line.Carrier()) return;
    if (line.DiscardInput()) lastByte = clock.MonotonicMs();
    CheckTimeWhileWaiting(door);
  }
  serial::PurgeInput(door.Channel);
}

}  // namespace

void PrepareTransfer(Door& door) {
  if (door.Session.LocalOnly || !door.Line) return;
  FlushOutput(door);
  door.Line->PrepareHandover();
}

ProgramRun RunProgramOnLine(Door& door, const std::vector<std::string>& argv, const std::string& directory,
                            uint64_t maxBytes) {
  FlushOutput(door);
  platform::ChildSpec spec;
  spec.Argv = argv;
  spec.Directory = directory;
  // One byte more than an upload may hold: a file that reaches it is too large.
  spec.MaxFileBytes = maxBytes > 0 ? maxBytes + 1 : 0;
  // The program's messages go to the sysop's standard error, never to the caller.
  spec.Error = door.Machine.Log ? platform::kStandardError : -1;
  bool remote = !door.Session.LocalOnly && door.Line;
  platform::Line::Handover handover;
  std::string pending;
  platform::SocketPair pair;
  if (remote) {
    handover = door.Line->BeginHandover();
    if (handover.Telnet && handover.Session && pair.Open()) {
      spec.Input = spec.Output = pair.childEnd();
      // What the caller sent before the handover belongs to the program.
      while (serial::ByteWaiting(door.Channel)) pending += static_cast<char>(serial::ReceiveByte(door.Channel));
    } else if (!handover.Telnet) {
      spec.Input = handover.Input;
      spec.Output = handover.Output;
    }
  }
  if (door.Machine.Terminal) door.Machine.Terminal->Suspend();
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
      run.Code = platform::RelayTelnetChild(pid, pair.doorEnd(), handover.Input, handover.Output, pending,
                                            *handover.Session, stop, sources, watch.traffic());
    }
    pair.Close();
  } else if (pid >= 0) {
    run.Code = platform::WaitChildUnless(pid, stop, sources);
  }
  run.End = watch.end();
  if (remote) door.Line->EndHandover();
  if (door.Machine.Terminal) door.Machine.Terminal->Resume();
  if (watch.timeUp()) {
    UpdateStatusLine(door);  // ends the call, as at a wait for a key
    platform::EndProgram(0);
  }
  // The file-size limit may have stopped the program before the watch saw it.
  if (maxBytes > 0 && run.End == ProgramEnd::Ended) run.End = OverLimits(directory, maxBytes);
  if (run.End == ProgramEnd::TooLarge || run.End == ProgramEnd::TooMany || run.End == ProgramEnd::Idle) {
    CancelOnLine(door);
  }
  // A transfer is no idleness: the inactivity limit counts from its end.
  StartIdleCount(door);
  return run;
}

}  // namespace zw::door
