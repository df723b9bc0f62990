#include "door/config.h"

#include <algorithm>

#include "door/console.h"
#include "door/detect.h"
#include "door/dropfile.h"
#include "door/local_screen.h"
#include "door/session_control.h"
#include "platform/dosfs.h"

namespace zw::door {
namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

template <typename T>
T LowBits(int64_t value) {
  return static_cast<T>(static_cast<uint64_t>(value));
}

constexpr uint16_t kDefaultPortBase[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr uint8_t kDefaultPortIrq[4] = {4, 3, 4, 3};

// Names the file and the line, which the error's own text does not.
[[noreturn]] void InvalidParameter(Door& door, const std::string& file, int lineNumber, std::string_view line) {
  DoorError(door, "Invalid parameter", "  in " + file + " line " + std::to_string(lineNumber) + ": " + std::string(line));
  platform::EndProgram(0);
}

}  // namespace

bool SkipConfigLine(std::string_view line) {
  if (line.empty()) return true;
  if (line[0] == ';' || (line.size() > 1 && line[1] == ';')) return true;
  return line.find_first_not_of(' ') == std::string_view::npos;
}

ConfigLine SplitConfigLine(std::string_view line) {
  ConfigLine out;
  size_t pos = 0;
  auto word = [&](std::string& into) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    size_t start = pos;
    while (pos < line.size() && line[pos] != ' ') ++pos;
    into = Upper(line.substr(start, std::min<size_t>(pos - start, 80)));
  };
  word(out.key);
  size_t afterKey = pos;
  while (afterKey < line.size() && line[afterKey] == ' ') ++afterKey;
  std::string_view rest = line.substr(std::min(afterKey, line.size()));
  size_t last = rest.find_last_not_of(' ');
  rest = last == std::string_view::npos ? std::string_view{} : rest.substr(0, last + 1);
  out.restUncut = std::string(rest);
  out.rest = std::string(rest.substr(0, 80));
  word(out.value);
  word(out.value2);
  return out;
}

int64_t ParseDoorNumber(std::string_view text) {
  size_t pos = text.find_first_not_of(' ');
  if (pos == std::string_view::npos) return 0;
  text = text.substr(pos);
  uint64_t value = 0;
  if (text[0] == '$') {
    if (text.size() == 1) return 0;
    for (char c : text.substr(1)) {
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else return 0;
      value = value * 16 + static_cast<uint64_t>(digit);
    }
    return static_cast<int64_t>(value);
  }
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  // Negated as unsigned: "-9223372036854775808" must not overflow.
  return static_cast<int64_t>(negative ? 0 - value : value);
}

std::string ConfigFileName(std::string_view name, std::string_view suffix) {
  name = name.substr(0, 255);
  size_t slash = name.find_last_of("/\\");
  size_t baseStart = slash == std::string_view::npos ? 0 : slash + 1;
  size_t dot = name.find('.', baseStart);
  if (dot == std::string_view::npos) dot = name.size();
  std::string out(name.substr(0, dot));
  out += suffix;
  out += name.substr(dot);
  return out;
}

void ApplySwitches(Door& door, bool& localSwitch) {
  auto& s = door.session;
  // The first parameter names the configuration file, and an absolute Linux
  // path starts with "/": it is never a switch.
  for (size_t i = 1; i < door.args.size(); ++i) {
    std::string p = Upper(door.args[i]);
    if (p.size() < 2 || p[0] != '/') continue;
    std::string value = p.substr(2);
    switch (p[1]) {
      case 'B': s.LockedBaud = LowBits<int32_t>(ParseDoorNumber(value)); break;
      case 'C': s.ComPort = LowBits<uint8_t>(ParseDoorNumber(value)); break;
      case 'L': localSwitch = true; break;
      case 'M': door.ConfigSuffix = value.substr(0, 2); break;
      case 'N': s.NodeNumber = LowBits<uint8_t>(ParseDoorNumber(value)); break;
      case 'P':
        s.DropFilePath = value;
        if (s.DropFilePath.empty() || s.DropFilePath.back() != '\\') s.DropFilePath += '\\';
        break;
      case 'R': s.ForceRip = true; break;
      case 'V': s.LocalScreenOff = true; break;
      case 'W': s.Dos5Idle = true; break;
      case 'H': {
        // A descriptor: anything but a plain number names none.
        bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
        s.LineHandle = digits && value.size() < 6 ? static_cast<int>(ParseDoorNumber(value)) : -1;
        break;
      }
      default: break;
    }
  }
}

void ReadDoorConfig(Door& door, std::string_view configName) {
  auto& s = door.session;
  bool localSwitch = false;
  ApplySwitches(door, localSwitch);
  std::string name = ConfigFileName(configName, door.ConfigSuffix);
  platform::TextFile file;
  if (!file.Open(name)) {
    DoorError(door, "Configuration file, " + name + ", is missing!", "  " + platform::WhyNotReadable(name));
    platform::EndProgram(0);
  }
  std::string line;
  int lineNumber = 0;
  while (file.ReadLine(line, 255)) {
    ++lineNumber;
    if (SkipConfigLine(line)) continue;
    ConfigLine c = SplitConfigLine(line);
    const std::string& key = c.key;
    if (key == "SYSOPFIRST") {
      s.SysopFirstName = c.rest.substr(0, 30);
    } else if (key == "SYSOPLAST") {
      s.SysopLastName = c.rest.substr(0, 30);
    } else if (key == "BBSTYPE") {
      static const std::pair<const char*, BbsKind> kTypes[] = {
          {"LOCAL", BbsKind::Local},       {"QUICK", BbsKind::Quick},     {"PCB12", BbsKind::Pcb12},
          {"WWIV", BbsKind::Wwiv},         {"PCB15", BbsKind::Pcb15},     {"RBBS", BbsKind::Rbbs},
          {"PHOENIX", BbsKind::Phoenix},   {"CALLINFO", BbsKind::CallInfo}, {"PCB14", BbsKind::Pcb14},
          {"WC30", BbsKind::DoorSys},      {"DOORSYS", BbsKind::DoorSys}, {"SPITFIRE", BbsKind::Spitfire},
          {"2AM", BbsKind::TwoAm},         {"TRIBBS", BbsKind::TriBbs},   {"DOOR32", BbsKind::Door32},
      };
      auto it = std::find_if(std::begin(kTypes), std::end(kTypes), [&](const auto& t) { return c.value == t.first; });
      if (it == std::end(kTypes)) InvalidParameter(door, name, lineNumber, line);
      s.BbsType = it->second;
    } else if (key == "STATUS") {
      if (c.value == "OFF") s.StatusLineOn = false;
      else if (c.value == "ON") s.StatusLineOn = true;
      else InvalidParameter(door, name, lineNumber, line);
    } else if (key == "FOSSIL") {
      s.UseFossil = true;
    } else if (key == "XFOSSIL") {
      s.UseFossil = s.FossilPreset = true;
    } else if (key == "LOCKBAUD") {
      s.LockedBaud = LowBits<int32_t>(ParseDoorNumber(c.value));
    } else if (key.size() == 5 && key.compare(0, 4, "PORT") == 0 && key[4] >= '1' && key[4] <= '4') {
      int index = key[4] - '1';
      s.PortBase[index] = LowBits<uint16_t>(ParseDoorNumber("$" + c.value));
      s.PortIrq[index] = LowBits<uint8_t>(ParseDoorNumber(c.value2));
    } else if (key == "STATFORE") {
      s.StatusForeground = LowBits<uint8_t>(ParseDoorNumber(c.value));
    } else if (key == "STATBACK") {
      s.StatusBackground = LowBits<uint8_t>(ParseDoorNumber(c.value));
    } else if (key == "MAXTIME") {
      s.MaxMinutes = LowBits<uint16_t>(ParseDoorNumber(c.value));
    } else if (key == "COLOR") {
      s.LocalColour = true;
    } else if (key == "MONO") {
      s.LocalColour = false;
    } else if (key == "COLOR1") {
      s.ColourCodeOne = true;
    } else if (key == "COMPORT") {
      s.ComPort = LowBits<uint8_t>(ParseDoorNumber(c.value));
    } else if (key.size() == 7 && key.compare(0, 6, "COMDEV") == 0 && key[6] >= '1' && key[6] <= '4') {
      s.ComDevice[key[6] - '1'] = c.restUncut;
    } else if (key == "TELNET") {
      if (c.value == "OFF") s.Telnet = false;
      else if (c.value == "ON") s.Telnet = true;
      else InvalidParameter(door, name, lineNumber, line);
    }
  }
  file.Close();
  if (localSwitch) s.BbsType = BbsKind::Local;
}

void DoorError(Door& door, std::string_view text, std::string_view detail) {
  auto& screen = door.screen;
  bool toLog = !door.machine.hasScreen() && door.machine.log;
  screen.Write("\a\a");
  screen.WriteLine("ERROR: " + std::string(text));
  if (toLog) door.machine.log("ERROR: " + std::string(text));
  if (!detail.empty()) {
    screen.WriteLine(detail);
    if (toLog) door.machine.log(detail);
  }
  screen.Write("\a\a");
  Delay(door, 2000);
}

void StartupLine(Door& door, std::string_view text) {
  door.screen.WriteLine(text);
  if (!door.machine.hasScreen() && door.machine.log) door.machine.log(text);
}

void StartDoor(Door& door, std::string_view configName) {
  auto& s = door.session;
  auto& screen = door.screen;
  ResetAnsiState(door);                                  // 1
  door.status = StatusState{};                           // 2
  door.status.StartTextMode = screen.TextMode();
  door.console = ConsoleState{};
  screen.SetWindow(1, 1, 80, 24);                        // 3
  screen.ClearWindow();
  s.NodeNumber = 1;                                      // 4
  s.StatusForeground = 7;
  s.StatusBackground = 1;
  s.ComPort = 0;
  s.ForceRip = false;
  InstallExitHandler(door);                              // 5
  door.status.StatusNeedsFullDraw = true;
  for (int i = 0; i < 4; ++i) {                          // 6
    s.PortBase[i] = kDefaultPortBase[i];
    s.PortIrq[i] = kDefaultPortIrq[i];
  }
  s.SysopFirstName = "TOLV";                             // 7
  s.SysopLastName = "MERKA";
  s.BbsType = BbsKind::Local;
  s.StatusLineOn = true;
  s.UseFossil = s.FossilPreset = false;
  s.LockedBaud = 0;
  s.MaxMinutes = 999;
  s.LocalColour = true;
  s.ColourCodeOne = false;
  s.DropFilePath.clear();
  s.LocalScreenOff = false;
  s.Dos5Idle = false;
  s.Telnet = true;
  ReadDoorConfig(door, configName);
  screen.SetWindow(1, 1, 80, 24);                        // 8
  screen.ClearWindow();
  SetLocalForeground(door, 7);
  SetLocalBackground(door, 0);
  door.console.DefaultForeground = 7;
  door.console.DefaultBackground = 0;
  auto now = door.machine.clock.Now();                   // 9
  s.Start = StartTime{static_cast<int16_t>(now.hour), static_cast<int16_t>(now.minute),
                      static_cast<int16_t>(now.second)};
  ReadDropFile(door);                                    // 10
  // A drop file can make the call local; without a keyboard nobody could
  // ever answer, and the door would wait out the whole time limit.
  if (s.LocalOnly && !door.machine.hasKeyboard()) {
    DoorError(door, "Local call needs a keyboard: standard input is not a terminal",
              s.LineHandle >= 0 ? "  the drop file names no port (a local call); the line from /H is not used"
                                : "  the drop file names no port, so the call is local");
    platform::EndProgram(0);
  }
  // 11: the port table stays in the session, where the channel reads it.
  if (!s.LocalOnly) {                                    // 12
    door.channel.Driver = s.UseFossil ? SerialDriver::Fossil : SerialDriver::Uart;
    if (!door.openLine || !door.openLine(door)) platform::EndProgram(0);
    OpenChannel(door, s.ComPort);
    SetSpeed(door, s.LockedBaud != 0 ? s.LockedBaud : s.BaudRate);
    door.channel.ChannelOpen = true;
  }
  if (s.UseFossil && !door.channel.FossilReady && !s.LocalOnly) {  // 13
    StartupLine(door, "");
    StartupLine(door, "Fossil was not initialized properly! You should change to INTERNAL");
    StartupLine(door, "communications routines.");
    Delay(door, 1500);
  }
  if (s.ForceRip) s.GraphicsMode = 5;                    // 14
  if (s.GraphicsMode != 5 && DetectRip(door)) s.GraphicsMode = 5;  // 15
  door.detect.DesqviewPresent = door.probes->DesqviewPresent();    // 16
  door.console.CurrentForeground = door.console.DefaultForeground;  // 17
  door.console.CurrentBackground = door.console.DefaultBackground;
  if (s.GraphicsMode == 3) {                             // 18
    SetColour(door, s.StatusForeground);
    SetBackground(door, s.StatusBackground);
  }
  door.console.PendingKey = 0;                           // 19
  door.console.PendingCommands.clear();
  door.console.PollCounter = 0;
  door.console.DisplayFileMode = false;
  auto upperCut = [](std::string& name) {                // 20
    name = Upper(name).substr(0, 30);
  };
  upperCut(s.FirstName);
  upperCut(s.LastName);
  if (s.NodeNumber == 0) s.NodeNumber = 1;               // 21
  if (!s.Dos5Idle && door.detect.MultitaskerType == 5) door.detect.MultitaskerType = 6;  // 22
  ShowMultitaskerLine(door);                             // 23
}

}  // namespace zw::door
