#include "door/detect.h"

#include <algorithm>
#include <string>

#include "door/console.h"
#include "door/door.h"
#include "door/session_control.h"
#include "door/wait.h"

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

void GiveUpTimeSlice(Door& door) {
  auto& probes = *door.probes;
  switch (door.detect.MultitaskerType) {
    case 1:
      if (door.detect.DesqviewPresent) probes.DesqviewPause();
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      probes.ReleaseTimeSlice();
      break;
    default:
      probes.IdleCall();
      break;
  }
  IdleWait(door, door.detect.IdleBlockMs);
}

bool DetectRip(Door& door) {
  if (door.session.LocalOnly) return false;
  SendRemote(door, "\x1b[0;30m\r\n");
  door.screen.WriteLine();
  door.screen.WriteLine("Checking for RIP");
  SendRemote(door, "\x1b[!");
  Delay(door, 222);
  // The 2 ms waits already sleep; a time slice here must not stretch the 1.6 s.
  int savedBlock = door.detect.IdleBlockMs;
  door.detect.IdleBlockMs = std::min(savedBlock, 1);
  std::string reply;
  int passes = 0, bytes = 0;
  try {
    do {
      ++passes;
      if (!CarrierDetected(door)) CarrierLost(door);
      uint8_t ch = 0;
      if (ReadRemoteKey(door, ch)) {
        reply += static_cast<char>(ch);
        ++bytes;
      } else if (passes % 50 == 0) {
        GiveUpTimeSlice(door);
      }
      Delay(door, 2);
    } while (passes <= 666 && bytes <= 13);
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
  PrintLine(door, "");
  return rip;
}

void ShowMultitaskerLine(Door& door) {
  SetColours(door, 2, 0);
  static const char* const kNames[] = {"No Multiplexer Detected", "DESQview Detected", "Windows 3.xx Detected",
                                       "OS/2 Detected",          "Win/NT Detected",   "Dos 5.0 with Network Detected",
                                       "Dos 5.0+ Detected"};
  uint8_t type = door.detect.MultitaskerType;
  door.screen.WriteLine(type <= 6 ? kNames[type] : kNames[0]);
  GiveUpTimeSlice(door);
}

}  // namespace zw::door
