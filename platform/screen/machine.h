// What a program gets from the machine it runs on. main builds it from the
// real services, a test from fakes.
#pragma once
#include <functional>
#include <string_view>

#include "platform/os/clock.h"
#include "platform/os/exit.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/terminal.h"
#include "platform/screen/video.h"

namespace zw::platform {

struct Machine {
  platform::Clock& Clock;
  VideoMemory& Video;
  platform::Keyboard& Keyboard;
  ExitChain& Exits;
  platform::Terminal* Terminal = nullptr;  // the sysop's terminal, when there is one
  // Where a headless program reports why it ends (standard error); may be empty.
  std::function<void(std::string_view)> Log = nullptr;
  // Takes the sysop's terminal for the screen; called once the program knows it will run.
  std::function<void()> StartScreen = nullptr;

  // Without a terminal (tests), these say whether a screen and keyboard are there.
  bool ScreenPresent = false;
  bool KeyboardPresent = false;
  // The node may publish itself on a socket for the sysop's watchers (main
  // lets it; a test that builds its machine says so when it wants one).
  bool NodeSockets = false;

  bool hasScreen() const { return Terminal ? Terminal->hasScreen() : ScreenPresent; }
  bool hasKeyboard() const { return Terminal ? Terminal->hasKeyboard() : KeyboardPresent; }
  void FlushScreen() {
    if (Terminal) Terminal->Flush();
  }
};

}  // namespace zw::platform
