// The door runtime's context: one per program, so a test builds a fresh
// door in one line. Each module keeps its state in a struct of its own
// header; the door only puts them together.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "door/channel.h"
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

namespace zw::door {

struct Door {
  explicit Door(platform::Machine& doorMachine) : machine(doorMachine), screen(doorMachine.video) {}
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  platform::Machine& machine;
  platform::TextScreen screen;  // the local screen layer
  DoorSession session;
  SwitchState switches;
  ConsoleState console;
  StatusState status;
  AnsiState ansi;
  ScreenSnapshot snapshot;
  SerialChannel channel;
  DetectState detect;
  WatchState watch;
  std::unique_ptr<MultitaskerProbes> probes = std::make_unique<MultitaskerProbes>();
  // The caller's line, once opened; the channel's back end talks over it.
  std::unique_ptr<platform::Line> line;
  // Opens the caller's line and the channel's back end over it; false when
  // there is none to be had (it has then said why through DoorError).
  std::function<bool(Door&)> openLine = OpenCallerLine;
  std::vector<std::string> args;  // the command line, program name excluded
};

}  // namespace zw::door
