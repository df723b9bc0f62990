#include "door/line_open.h"

#include "door/door.h"
#include "door/door_error.h"
#include "door/session_control.h"
#include "platform/line/fd_line.h"
#include "platform/os/descriptors.h"
#include "platform/screen/terminal.h"
#include "serial/fossil_driver.h"
#include "serial/uart_driver.h"

namespace zw::door {
namespace {

std::string DevicePath(const DoorSession& s) {
  const std::string& named = s.ComDevice[static_cast<size_t>(s.ComPort - 1)];
  return named.empty() ? "/dev/ttyS" + std::to_string(s.ComPort - 1) : named;
}

// The sysop's terminal must not read or draw on what has turned out to be
// the caller's line; given back first, so the line finds it as it was.
void GiveUpTerminalSides(Door& door, int inFd, int outFd) {
  platform::StreamsOnLine on = platform::StandardStreamsOn(inFd, outFd);
  if (door.Machine.Terminal) {
    if (on.Input) door.Machine.Terminal->ReleaseDescriptor(platform::kStandardInput);
    if (on.Output) door.Machine.Terminal->ReleaseDescriptor(platform::kStandardOutput);
  }
  if (on.Error) door.Machine.Log = nullptr;
}

}  // namespace

serial::DriverContext DriverContextOf(Door& door) {
  serial::DriverContext context;
  context.PortBase = door.Session.PortBase;
  context.PortIrq = door.Session.PortIrq;
  context.FossilPreset = door.Session.FossilPreset;
  context.WhileWaiting = [&door] { CheckTimeWhileWaiting(door); };
  context.WithinGrace = [&door](int ms) { return WaitWithinGrace(door, ms); };
  return context;
}

bool OpenCallerLine(Door& door) {
  auto& s = door.Session;
  std::unique_ptr<platform::FdLine> line;
  std::string error;
  // A handle from DOOR32.SYS takes the place of one given with /H.
  std::string handleFrom = s.BbsType == BbsKind::Door32 ? "line 2 of DOOR32.SYS" : "/H";
  if (s.BbsType == BbsKind::Door32 && s.LineHandle < 0) {
    DoorError(door, "No line for the call.", "  line 2 of DOOR32.SYS holds no descriptor number");
    return false;
  }
  // A handed-over line backs whichever port the drop file names; port 1 when it names none.
  if (s.LineHandle >= 0 && s.ComPort == 0) s.ComPort = 1;
  if (s.ComPort < 1 || s.ComPort > 4) {
    // No device and no port table entry stand for it: the call could not go on.
    if (s.ComPort == 0) {
      DoorError(door, "No port for the call.",
                "  the drop file names none: COMPORT or /C names one, /H hands over the line");
    } else if (s.LineHandle >= 0) {
      DoorError(door, "No port COM" + std::to_string(s.ComPort) + " for the call.",
                "  a line from " + handleFrom + " stands for COM1 to COM4, not COM" + std::to_string(s.ComPort));
    } else {
      DoorError(door, "No port COM" + std::to_string(s.ComPort) + " for the call.",
                "  the door drives COM1 to COM4 (see COMDEVn), or takes the line with /H");
    }
    return false;
  }
  if (s.LineHandle >= 0) {
    GiveUpTerminalSides(door, s.LineHandle, s.LineHandle == 0 ? 1 : s.LineHandle);
    line = platform::OpenHandleLine(s.LineHandle, s.Telnet, error, s.TelnetNegotiate);
    if (!line) {
      DoorError(door, "Cannot use the caller's line: " + error + ".", "  the descriptor came from " + handleFrom);
      return false;
    }
  } else {
    std::string path = DevicePath(s);
    line = platform::OpenDeviceLine(path, error);
    if (!line) {
      std::string port = std::to_string(s.ComPort);
      // The text names the device and the reason; when the door chose the
      // device itself, say how to name another, or to take a handed-over line.
      std::string detail;
      if (s.ComDevice[static_cast<size_t>(s.ComPort - 1)].empty()) {
        detail = "  COMDEV" + port + " names another device; /H takes the line the BBS hands over";
      }
      DoorError(door, "Cannot open " + path + " for COM" + port + ": " + error + ".", detail);
      return false;
    }
  }
  door.Line = std::move(line);
  std::array<platform::PcDevices::SerialPort, 4> ports;
  for (size_t i = 0; i < 4; ++i) ports[i] = {s.PortBase[i], s.PortIrq[i]};
  auto pc = std::make_unique<platform::PcDevices>(door.Machine.Clock, door.Line.get(), ports, s.ComPort);
  if (door.Channel.Driver == serial::SerialDriver::Fossil) {
    door.Channel.Backend = std::make_unique<serial::FossilBackend>(DriverContextOf(door), std::move(pc));
  } else {
    door.Channel.Backend = std::make_unique<serial::UartBackend>(DriverContextOf(door), std::move(pc));
  }
  return true;
}

bool OpenCallChannel(Door& door) {
  auto& s = door.Session;
  door.Channel.Driver = s.UseFossil ? serial::SerialDriver::Fossil : serial::SerialDriver::Uart;
  if (!door.OpenLine || !door.OpenLine(door)) return false;
  // CHARSET UTF8 from the first byte; AUTO decides later, as RIP is asked for.
  s.Utf8Terminal = s.CharsetSetting == Charset::Utf8;
  if (door.Line) door.Line->SetUtf8(s.Utf8Terminal);
  serial::OpenChannel(door.Channel, s.ComPort);
  serial::SetSpeed(door.Channel, s.LockedBaud != 0 ? s.LockedBaud : s.BaudRate);
  door.Channel.ChannelOpen = true;
  return true;
}

}  // namespace zw::door
