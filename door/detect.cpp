#include "door/detect.h"

#include <algorithm>
#include <string>

#include "door/console.h"
#include "door/door.h"
#include "door/session_control.h"
#include "door/wait.h"
#include "text/case.h"

namespace zw::door {

void DetectMultitasker(Door& door) {
  auto& probes = *door.Probes;
  uint8_t type = 0;
  if (probes.DesqviewPresent()) {
    type = 1;
  } else if (probes.WindowsEnhancedMode()) {
    type = 2;
  } else {
    auto version = probes.Version();
    if (version.Major == 10 || version.Major == 20) {
      type = 3;
    } else if (version.Major >= 5 && version.Major <= 9) {
      auto truth = probes.TrueDosVersion();
      if (truth.Is550) {
        type = 4;
      } else if (truth.Major >= 5) {
        type = 5;
      }
    }
  }
  door.Detect.MultitaskerType = type;
}

void CheckDesqviewAgain(Door& door) { door.Detect.DesqviewPresent = door.Probes->DesqviewPresent(); }

void ApplyDos5Idle(Door& door) {
  if (!door.Session.Dos5Idle && door.Detect.MultitaskerType == 5) door.Detect.MultitaskerType = 6;
}

void GiveUpTimeSlice(Door& door) { GiveUpTimeSlice(door, door.Detect.IdleBlockMs); }

void GiveUpTimeSlice(Door& door, int blockMs) {
  auto& probes = *door.Probes;
  switch (door.Detect.MultitaskerType) {
    case 1:
      if (door.Detect.DesqviewPresent) probes.DesqviewPause();
      break;
    case 2:
    case 3:
    case 4:
    case 5: probes.ReleaseTimeSlice(); break;
    default: probes.IdleCall(); break;
  }
  IdleWait(door, blockMs);
}

TerminalAnswer SplitTerminalAnswer(std::string_view bytes) {
  TerminalAnswer answer;
  size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] != '\x1b') {
      answer.Rest += bytes[i++];
      continue;
    }
    // ESC [ row ; column R, or the start of one still coming.
    size_t j = i + 1;
    int numbers[2] = {0, 0}, field = 0, digits = 0;
    bool report = false, broken = false;
    if (j < bytes.size() && bytes[j] != '[') broken = true;
    for (++j; !broken && j < bytes.size(); ++j) {
      char c = bytes[j];
      if (c >= '0' && c <= '9' && digits < 4) {
        numbers[field] = numbers[field] * 10 + (c - '0');
        ++digits;
      } else if (c == ';' && field == 0 && digits > 0) {
        field = 1;
        digits = 0;
      } else if (c == 'R' && field == 1 && digits > 0) {
        report = true;
        ++j;
        break;
      } else {
        broken = true;
      }
    }
    if (report) {
      answer.Reports.push_back({numbers[0], numbers[1]});
      i = j;
    } else if (broken) {
      answer.Rest += bytes[i++];
    } else {
      answer.Partial = bytes.substr(i);
      break;
    }
  }
  return answer;
}

namespace {

// Holds a blocking time at most `ms` until Restore or the end of the scope,
// then puts it back as it was.
class BlockAtMost {
 public:
  BlockAtMost(int& blockMs, int ms) : BlockMs_(blockMs), Saved_(blockMs) { blockMs = std::min(blockMs, ms); }
  ~BlockAtMost() { Restore(); }
  BlockAtMost(const BlockAtMost&) = delete;
  BlockAtMost& operator=(const BlockAtMost&) = delete;
  void Restore() { BlockMs_ = Saved_; }

 private:
  int& BlockMs_;
  int Saved_;
};

}  // namespace

bool Utf8TerminalType(std::string_view type) {
  std::string upper = text::UpperCase(type);
  for (const char* family : {"XTERM", "RXVT", "SCREEN", "TMUX", "LINUX", "ALACRITTY", "KITTY", "FOOT", "WEZTERM"}) {
    if (upper.rfind(family, 0) == 0) return true;
  }
  return false;
}

namespace {
void TakeUtf8(Door& door) {
  door.Session.Utf8Terminal = true;
  if (door.Line) door.Line->SetUtf8(true);
  door.Screen.WriteLine("UTF-8 Detected");
}
}  // namespace

void ChooseCharsetWithoutAsking(Door& door) {
  const auto& s = door.Session;
  if (s.CharsetSetting != Charset::Auto || s.LocalOnly || !door.Line) return;
  if (Utf8TerminalType(door.Line->TerminalType())) TakeUtf8(door);
}

bool DetectRip(Door& door) {
  if (door.Session.LocalOnly) return false;
  SendRemote(door, "\x1b[0;30m\r\n");
  door.Screen.WriteLine();
  door.Screen.WriteLine("Checking for RIP");
  // CHARSET AUTO asks in the same wait: a three-byte UTF-8 character (the
  // zero-width no-break space) between two cursor position requests moves a
  // UTF-8 terminal one column at most, a CP437 one three. Asked before the
  // RIP query, so the reports come before a RIP reply and the byte after it.
  bool probe = door.Session.CharsetSetting == Charset::Auto;
  if (probe) SendRemote(door, "\x1b[6n\xef\xbb\xbf\x1b[6n");
  SendRemote(door, "\x1b[!");
  Delay(door, 222);
  // The 2 ms waits already sleep; a time slice here must not stretch the
  // 1.6 s. The block comes back however the wait ends, a lost carrier too.
  BlockAtMost shorter(door.Detect.IdleBlockMs, 1);
  std::string reply, collected;
  TerminalAnswer answer;
  int passes = 0, bytes = 0;
  // A RIP reply comes right behind the reports: once they are in and
  // nothing else for this many passes, there is none.
  constexpr int kAfterReports = 50;
  int reportsAt = 0;
  do {
    ++passes;
    if (!serial::CarrierDetected(door.Channel)) CarrierLost(door);
    uint8_t ch = 0;
    if (ReadRemoteKey(door, ch)) {
      if (probe) {
        // The reports are no part of the RIP reply, and never keys.
        collected += static_cast<char>(ch);
        answer = SplitTerminalAnswer(collected);
        bytes = static_cast<int>(answer.Rest.size());
        reply = answer.Rest;
        if (answer.Reports.size() == 2 && reportsAt == 0) reportsAt = passes;
      } else {
        reply += static_cast<char>(ch);
        ++bytes;
      }
    } else if (passes % 50 == 0) {
      GiveUpTimeSlice(door);
    }
    Delay(door, 2);
  } while (passes <= 666 && bytes <= 13 && !(reportsAt > 0 && bytes == 0 && passes - reportsAt >= kAfterReports));
  shorter.Restore();
  bool rip = reply.rfind("RIP", 0) == 0;
  if (rip) {
    door.Screen.WriteLine("Rip Detected");
    uint8_t ch = 0;
    ReadRemoteKey(door, ch);
  }
  if (probe && !rip) {
    const auto& r = answer.Reports;
    bool utf8 = r.size() >= 2 ? r[0].Row == r[1].Row && r[1].Column >= r[0].Column && r[1].Column - r[0].Column <= 1
                              : door.Line && Utf8TerminalType(door.Line->TerminalType());
    if (utf8) TakeUtf8(door);
  }
  PrintLine(door, "");
  return rip;
}

void ShowMultitaskerLine(Door& door) {
  SetColours(door, 2, 0);
  static const char* const kNames[] = {"No Multiplexer Detected", "DESQview Detected", "Windows 3.xx Detected",
                                       "OS/2 Detected",           "Win/NT Detected",   "Dos 5.0 with Network Detected",
                                       "Dos 5.0+ Detected"};
  uint8_t type = door.Detect.MultitaskerType;
  door.Screen.WriteLine(type <= 6 ? kNames[type] : kNames[0]);
  GiveUpTimeSlice(door);
}

}  // namespace zw::door
