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
  auto& probes = *door.probes;
  uint8_t type = 0;
  if (probes.DesqviewPresent()) {
    type = 1;
  } else if (probes.WindowsEnhancedMode()) {
    type = 2;
  } else {
    auto version = probes.Version();
    if (version.major == 10 || version.major == 20) {
      type = 3;
    } else if (version.major >= 5 && version.major <= 9) {
      auto truth = probes.TrueDosVersion();
      if (truth.is550) {
        type = 4;
      } else if (truth.major >= 5) {
        type = 5;
      }
    }
  }
  door.detect.MultitaskerType = type;
}

void CheckDesqviewAgain(Door& door) { door.detect.DesqviewPresent = door.probes->DesqviewPresent(); }

void ApplyDos5Idle(Door& door) {
  if (!door.session.Dos5Idle && door.detect.MultitaskerType == 5) door.detect.MultitaskerType = 6;
}

void GiveUpTimeSlice(Door& door) { GiveUpTimeSlice(door, door.detect.IdleBlockMs); }

void GiveUpTimeSlice(Door& door, int blockMs) {
  auto& probes = *door.probes;
  switch (door.detect.MultitaskerType) {
    case 1:
      if (door.detect.DesqviewPresent) probes.DesqviewPause();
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
      answer.rest += bytes[i++];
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
      answer.reports.push_back({numbers[0], numbers[1]});
      i = j;
    } else if (broken) {
      answer.rest += bytes[i++];
    } else {
      answer.partial = bytes.substr(i);
      break;
    }
  }
  return answer;
}

bool Utf8TerminalType(std::string_view type) {
  std::string upper = text::UpperCase(type);
  for (const char* family : {"XTERM", "RXVT", "SCREEN", "TMUX", "LINUX", "ALACRITTY", "KITTY", "FOOT", "WEZTERM"}) {
    if (upper.rfind(family, 0) == 0) return true;
  }
  return false;
}

bool DetectRip(Door& door) {
  if (door.session.LocalOnly) return false;
  SendRemote(door, "\x1b[0;30m\r\n");
  door.screen.WriteLine();
  door.screen.WriteLine("Checking for RIP");
  // CHARSET AUTO asks in the same wait: a three-byte UTF-8 character (the
  // zero-width no-break space) between two cursor position requests moves a
  // UTF-8 terminal one column at most, a CP437 one three. Asked before the
  // RIP query, so the reports come before a RIP reply and the byte after it.
  bool probe = door.session.CharsetSetting == Charset::Auto;
  if (probe) SendRemote(door, "\x1b[6n\xef\xbb\xbf\x1b[6n");
  SendRemote(door, "\x1b[!");
  Delay(door, 222);
  // The 2 ms waits already sleep; a time slice here must not stretch the 1.6 s.
  int savedBlock = door.detect.IdleBlockMs;
  door.detect.IdleBlockMs = std::min(savedBlock, 1);
  std::string reply, collected;
  TerminalAnswer answer;
  int passes = 0, bytes = 0;
  // A RIP reply comes right behind the reports: once they are in and
  // nothing else for this many passes, there is none.
  constexpr int kAfterReports = 50;
  int reportsAt = 0;
  try {
    do {
      ++passes;
      if (!CarrierDetected(door)) CarrierLost(door);
      uint8_t ch = 0;
      if (ReadRemoteKey(door, ch)) {
        if (probe) {
          // The reports are no part of the RIP reply, and never keys.
          collected += static_cast<char>(ch);
          answer = SplitTerminalAnswer(collected);
          bytes = static_cast<int>(answer.rest.size());
          reply = answer.rest;
          if (answer.reports.size() == 2 && reportsAt == 0) reportsAt = passes;
        } else {
          reply += static_cast<char>(ch);
          ++bytes;
        }
      } else if (passes % 50 == 0) {
        GiveUpTimeSlice(door);
      }
      Delay(door, 2);
    } while (passes <= 666 && bytes <= 13 && !(reportsAt > 0 && bytes == 0 && passes - reportsAt >= kAfterReports));
  } catch (...) {
    door.detect.IdleBlockMs = savedBlock;
    throw;
  }
  door.detect.IdleBlockMs = savedBlock;
  bool rip = reply.rfind("RIP", 0) == 0;
  if (rip) {
    door.screen.WriteLine("Rip Detected");
    uint8_t ch = 0;
    ReadRemoteKey(door, ch);
  }
  if (probe && !rip) {
    const auto& r = answer.reports;
    bool utf8 = r.size() >= 2 ? r[0].row == r[1].row && r[1].column >= r[0].column && r[1].column - r[0].column <= 1
                              : door.line && Utf8TerminalType(door.line->TerminalType());
    if (utf8) {
      door.session.Utf8Terminal = true;
      if (door.line) door.line->SetUtf8(true);
      door.screen.WriteLine("UTF-8 Detected");
    }
  }
  PrintLine(door, "");
  return rip;
}

void ShowMultitaskerLine(Door& door) {
  SetColours(door, 2, 0);
  static const char* const kNames[] = {"No Multiplexer Detected", "DESQview Detected", "Windows 3.xx Detected",
                                       "OS/2 Detected",           "Win/NT Detected",   "Dos 5.0 with Network Detected",
                                       "Dos 5.0+ Detected"};
  uint8_t type = door.detect.MultitaskerType;
  door.screen.WriteLine(type <= 6 ? kNames[type] : kNames[0]);
  GiveUpTimeSlice(door);
}

}  // namespace zw::door
