// The door runtime's context: one per program, so a test builds a fresh
// door in one line. Each module keeps its state in a struct of its own
// header; the door only puts them together.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "door/console.h"
#include "door/detect.h"
#include "door/line_open.h"
#include "door/local_screen.h"
#include "door/session.h"
#include "door/session_control.h"
#include "door/switches.h"
#include "door/watch.h"
#include "platform/line/line.h"
#include "platform/screen/machine.h"
#include "platform/screen/text_screen.h"
#include "serial/channel.h"

namespace zw::door {

struct Door {
  explicit Door(platform::Machine& doorMachine) : Machine(doorMachine), Screen(doorMachine.Video) {}
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  platform::Machine& Machine;
  platform::TextScreen Screen;  // the local screen layer
  DoorSession Session;
  SwitchState Switches;
  ConsoleState Console;
  StatusState Status;
  AnsiState Ansi;
  ScreenSnapshot Snapshot;
  serial::SerialChannel Channel;
  DetectState Detect;
  WatchState Watch;
  std::unique_ptr<MultitaskerProbes> Probes = std::make_unique<MultitaskerProbes>();
  // The caller's line, once opened; the channel's back end talks over it.
  std::unique_ptr<platform::Line> Line;
  // Opens the caller's line and the channel's back end over it; false when
  // there is none to be had (it has then said why through DoorError).
  std::function<bool(Door&)> OpenLine = OpenCallerLine;
  // Whether the caller chose line mode on an earlier call (the game keeps
  // it); asked once the drop file is read, under LINEMODE YES only.
  std::function<bool(Door&)> CallerChoseLineMode;
  std::vector<std::string> Args;  // the command line, program name excluded
};

}  // namespace zw::door
