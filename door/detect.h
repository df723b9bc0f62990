// What the environment can do: RIP on the caller's terminal, and the
// multitasker to hand idle time back to.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zw::door {

struct Door;

struct DetectState {
  // 0 none, 1 DESQview, 2 Windows 3.x enhanced, 3 OS/2, 4 Windows NT,
  // 5 DOS 5 or later releasing time slices, 6 DOS 5 or later without.
  uint8_t MultitaskerType = 0;
  bool DesqviewPresent = false;  // from the second look, at the end of start-up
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
    int Major = 0, Minor = 0;
  };
  virtual DosVersion Version() { return {}; }
  struct TrueVersion {
    int Major = 0;
    bool Is550 = false;
  };
  virtual TrueVersion TrueDosVersion() { return {}; }
  virtual void ReleaseTimeSlice() {}
  virtual void DesqviewPause() {}
  virtual void IdleCall() {}
};

void DetectMultitasker(Door& door);
// Finds RIP and, with CHARSET AUTO, whether the terminal takes UTF-8.
bool DetectRip(Door& door);
// CHARSET AUTO without the question, which is an escape sequence: UTF-8 for
// a telnet terminal type of the xterm family known by now.
void ChooseCharsetWithoutAsking(Door& door);
void ShowMultitaskerLine(Door& door);
void GiveUpTimeSlice(Door& door);
// The same, blocking for at most blockMs unless input comes first.
void GiveUpTimeSlice(Door& door, int blockMs);

// Start-up's second look for DESQview, which alone decides whether its
// pause is called.
void CheckDesqviewAgain(Door& door);
// /W keeps DOS 5's time-slice release (type 5); without it DOS 5 gets the
// idle call (type 6).
void ApplyDos5Idle(Door& door);

// A terminal's answer to the start-up queries: the cursor position reports
// taken out, the rest (a RIP reply), and a report not yet whole.
struct TerminalAnswer {
  struct Report {
    int Row = 0, Column = 0;
  };
  std::vector<Report> Reports;
  std::string Rest;
  std::string Partial;
};
TerminalAnswer SplitTerminalAnswer(std::string_view bytes);
// A terminal type whose family speaks UTF-8 today (xterm, tmux, the Linux console...).
bool Utf8TerminalType(std::string_view type);

}  // namespace zw::door
