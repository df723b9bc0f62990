// The door runtime's context: one per program, so a test builds a fresh
// door in one line.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "door/channel.h"
#include "door/session.h"
#include "platform/line.h"
#include "platform/machine.h"
#include "platform/text_screen.h"

namespace zw::door {

struct ConsoleState {
  uint8_t CurrentForeground = 0;
  uint8_t CurrentBackground = 0;
  uint8_t DefaultForeground = 7;
  uint8_t DefaultBackground = 0;
  int16_t LocalForeground = 0;
  int16_t LocalBackground = 0;
  uint8_t PendingKey = 0;
  std::string PendingCommands;
  int16_t PollCounter = 0;
  bool DisplayFileMode = false;
};

struct StatusState {
  bool StatusNeedsFullDraw = true;
  int StartTextMode = platform::TextScreen::kColourTextMode;
};

struct AnsiState {
  bool InEscape = false;
  bool JustSawEsc = false;
  std::string EscapeBuffer;
  bool AnsiBold = false;
  bool AnsiBlink = false;
  uint8_t AnsiForeground = 7;
  int SavedColumn = 1, SavedRow = 1;
};

struct ScreenSnapshot {
  std::array<uint8_t, platform::VideoMemory::kBytes> cells{};
  platform::TextScreen::Cursor cursor;
};

struct DetectState {
  uint8_t MultitaskerType = 0;
  bool DesqviewPresent = false;
  // How long an idle wait may block; lowered while RIP detection runs.
  int IdleBlockMs = 20;
};

// Answers the multitasker probes; Linux answers none of them.
class MultitaskerProbes {
 public:
  virtual ~MultitaskerProbes() = default;
  virtual bool DesqviewPresent() { return false; }
  virtual bool WindowsEnhancedMode() { return false; }
  struct DosVersion {
    int major = 0, minor = 0;
  };
  virtual DosVersion Version() { return {}; }
  struct TrueVersion {
    int major = 0;
    bool is550 = false;
  };
  virtual TrueVersion TrueDosVersion() { return {}; }
  virtual void ReleaseTimeSlice() {}
  virtual void DesqviewPause() {}
  virtual void IdleCall() {}
};

// Opens the caller's line named by the session and the channel's back end.
bool OpenCallerLine(Door& door);

struct Door {
  explicit Door(platform::Machine& machine) : machine(machine), screen(machine.video) {}
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  platform::Machine& machine;
  platform::TextScreen screen;  // the local screen layer
  DoorSession session;
  ConsoleState console;
  StatusState status;
  AnsiState ansi;
  ScreenSnapshot snapshot;
  SerialChannel channel;
  DetectState detect;
  std::unique_ptr<MultitaskerProbes> probes = std::make_unique<MultitaskerProbes>();
  // The caller's line, once opened; the channel's back end talks over it.
  std::unique_ptr<platform::Line> line;
  // Opens the caller's line and the channel's back end over it; false when
  // there is none to be had (it has then said why through DoorError).
  std::function<bool(Door&)> openLine = OpenCallerLine;
  std::vector<std::string> args;  // the command line, program name excluded
  std::string ConfigSuffix;
};

// Waits ms milliseconds after sending what is pending on both sides.
void Delay(Door& door, int ms);

}  // namespace zw::door
