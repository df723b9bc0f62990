/*
 * Turns the door's configuration file into session settings at start-up. The file name is made
 * from the given name and the suffix from the switches, then the file is read a line at a time:
 * comments and blank lines are passed over, other lines are split into words, and the key picks
 * the setting to store. A later line overwrites what an earlier one with the same key set, and two
 * of the switches are applied once more after the last line. A missing file or a refused value is
 * shown through DoorError and ends the program.
 */
#include "door/config.h"

#include <algorithm>
#include <utility>

#include "door/door.h"
#include "door/door_error.h"
#include "door/number.h"
#include "door/switches.h"
#include "platform/os/dosfs.h"
#include "platform/os/exit.h"
#include "text/case.h"
#include "text/lines.h"

namespace zw::door {
namespace {

// Names the file and the line, which the error's own text does not.
[[noreturn]] void InvalidParameter(Door& door, const std::string& file, int lineNumber, std::string_view line) {
  DoorError(door, "Invalid parameter",
            "  in " + file + " line " + std::to_string(lineNumber) + ": " + std::string(line));
  // Control does not come back from here, so callers use this function as a guard and may take the
  // value as good on the next line.
  platform::EndProgram(0);
}

// A whole number from 1 to most, digits only: a limit that reads wrong is
// refused rather than taken for another.
int64_t PositiveNumber(Door& door, const std::string& file, int lineNumber, std::string_view line,
                       const std::string& value, int64_t most) {
  // At most ten digits, so the largest, 9999999999, fits an int64_t and stoll cannot throw; a
  // sign, a letter or a missing value fails here as well.
  bool digits = !value.empty() && value.size() <= 10 && value.find_first_not_of("0123456789") == std::string::npos;
  // 0 stands for text that is no number, and the range check below refuses it like a 0 that was
  // typed.
  int64_t n = digits ? std::stoll(value) : 0;
  if (n < 1 || n > most) InvalidParameter(door, file, lineNumber, line);
  return n;
}

}  // namespace

bool SkipConfigLine(std::string_view line) {
  if (line.empty()) return true;
  // Looking at the second character catches " ;note"; it makes "a;b" a comment too, while "x
  // ;note" is read as a key.
  if (line[0] == ';' || (line.size() > 1 && line[1] == ';')) return true;
  return line.find_first_not_of(' ') == std::string_view::npos;
}

ConfigLine SplitConfigLine(std::string_view line) {
  ConfigLine out;
  size_t pos = 0;
  // Takes the next word from pos and leaves pos behind it, so the order of the calls decides which
  // word lands in which field. With no word left it stores an empty string.
  auto word = [&](std::string& into) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    size_t start = pos;
    while (pos < line.size() && line[pos] != ' ') ++pos;
    // Only the stored copy is cut at 80: pos has already passed the whole word, so its tail is not
    // taken for the next one.
    into = text::UpperCase(line.substr(start, std::min<size_t>(pos - start, 80)));
  };
  word(out.Key);
  // A separate cursor, because pos must stay behind the key for Value and Value2 to be read
  // further down.
  size_t afterKey = pos;
  while (afterKey < line.size() && line[afterKey] == ' ') ++afterKey;
  std::string_view rest = line.substr(std::min(afterKey, line.size()));
  size_t last = rest.find_last_not_of(' ');
  rest = last == std::string_view::npos ? std::string_view{} : rest.substr(0, last + 1);
  out.RestUncut = std::string(rest);
  out.Rest = std::string(rest.substr(0, 80));
  word(out.Value);
  word(out.Value2);
  return out;
}

std::string ConfigFileName(std::string_view name, std::string_view suffix) {
  name = name.substr(0, 255);
  size_t slash = name.find_last_of("/\\");
  size_t baseStart = slash == std::string_view::npos ? 0 : slash + 1;
  // The search starts at the base name, so the dot in "/etc/bbs.d/door" is not taken for an
  // extension. The first dot after that counts: "a.b.cfg" with "1" becomes "a1.b.cfg".
  size_t dot = name.find('.', baseStart);
  if (dot == std::string_view::npos) dot = name.size();
  std::string out(name.substr(0, dot));
  out += suffix;
  out += name.substr(dot);
  return out;
}

void ReadDoorConfig(Door& door, std::string_view configName) {
  auto& s = door.Session;
  // Comes first because the file name needs ConfigSuffix, and because the keys are meant to
  // override what the switches set.
  ApplySwitches(door);
  std::string name = ConfigFileName(configName, door.Switches.ConfigSuffix);
  platform::TextFile file;
  if (!file.Open(name)) {
    DoorError(door, "Configuration file, " + name + ", is missing!", "  " + platform::WhyNotReadable(name));
    platform::EndProgram(0);
  }
  std::string line;
  int lineNumber = 0;
  while (file.ReadLine(line, text::kMaxLine)) {
    // Counted before the skip, so comments and empty lines are part of the number an error shows.
    ++lineNumber;
    if (SkipConfigLine(line)) continue;
    ConfigLine c = SplitConfigLine(line);
    const std::string& key = c.Key;
    // The whole key must match, so COLOR and COLOR1 stay apart. A key that fits no branch is
    // ignored without an error.
    if (key == "SYSOPFIRST") {
      s.SysopFirstName = c.Rest.substr(0, 30);
    } else if (key == "SYSOPLAST") {
      s.SysopLastName = c.Rest.substr(0, 30);
    } else if (key == "BBSTYPE") {
      static const std::pair<const char*, BbsKind> kTypes[] = {
          {"LOCAL", BbsKind::Local},     {"QUICK", BbsKind::Quick},       {"PCB12", BbsKind::Pcb12},
          {"WWIV", BbsKind::Wwiv},       {"PCB15", BbsKind::Pcb15},       {"RBBS", BbsKind::Rbbs},
          {"PHOENIX", BbsKind::Phoenix}, {"CALLINFO", BbsKind::CallInfo}, {"PCB14", BbsKind::Pcb14},
          {"WC30", BbsKind::DoorSys},    {"DOORSYS", BbsKind::DoorSys},   {"SPITFIRE", BbsKind::Spitfire},
          {"2AM", BbsKind::TwoAm},       {"TRIBBS", BbsKind::TriBbs},     {"DOOR32", BbsKind::Door32},
      };
      auto it = std::find_if(std::begin(kTypes), std::end(kTypes), [&](const auto& t) { return c.Value == t.first; });
      // BBSTYPE without a value ends here too, since no name in the table is empty.
      if (it == std::end(kTypes)) InvalidParameter(door, name, lineNumber, line);
      s.BbsType = it->second;
    } else if (key == "STATUS") {
      if (c.Value == "OFF") s.StatusLineOn = false;
      else if (c.Value == "ON") s.StatusLineOn = true;
      else InvalidParameter(door, name, lineNumber, line);
    } else if (key == "FOSSIL") {
      s.UseFossil = true;
    } else if (key == "XFOSSIL") {
      s.UseFossil = s.FossilPreset = true;
    } else if (key == "LOCKBAUD") {
      s.LockedBaud = LowBits<int32_t>(ParseDoorNumber(c.Value));
    } else if (key.size() == 5 && key.compare(0, 4, "PORT") == 0 && key[4] >= '1' && key[4] <= '4') {
      int index = key[4] - '1';
      // The "$" makes the number hexadecimal: "3E8" is stored as 0x3E8. The IRQ beside it gets no
      // such prefix.
      s.PortBase[index] = LowBits<uint16_t>(ParseDoorNumber("$" + c.Value));
      s.PortIrq[index] = LowBits<uint8_t>(ParseDoorNumber(c.Value2));
    } else if (key == "STATFORE") {
      s.StatusForeground = LowBits<uint8_t>(ParseDoorNumber(c.Value));
    } else if (key == "STATBACK") {
      // Too large a number is not refused but loses its high bits: 258 is stored as 2.
      s.StatusBackground = LowBits<uint8_t>(ParseDoorNumber(c.Value));
    } else if (key == "MAXTIME") {
      s.MaxMinutes = LowBits<uint16_t>(ParseDoorNumber(c.Value));
    } else if (key == "COLOR") {
      s.LocalColour = true;
    } else if (key == "MONO") {
      s.LocalColour = false;
    } else if (key == "COLOR1") {
      s.ColourCodeOne = true;
    } else if (key == "COMPORT") {
      s.ComPort = LowBits<uint8_t>(ParseDoorNumber(c.Value));
    } else if (key.size() == 7 && key.compare(0, 6, "COMDEV") == 0 && key[6] >= '1' && key[6] <= '4') {
      // Uses the uncut rest, so a device path keeps its case, its inner blanks and its full
      // length.
      s.ComDevice[key[6] - '1'] = c.RestUncut;
    } else if (key == "TELNET") {
      if (c.Value != "OFF" && c.Value != "ON" && c.Value != "NEGOTIATE") InvalidParameter(door, name, lineNumber, line);
      // Both flags are set by each TELNET line, so ON after NEGOTIATE turns negotiation off again.
      s.Telnet = c.Value != "OFF";
      s.TelnetNegotiate = c.Value == "NEGOTIATE";
    } else if (key == "CHARSET") {
      if (!CharsetNamed(c.Value, s.CharsetSetting)) InvalidParameter(door, name, lineNumber, line);
    } else if (key == "IDLE") {
      s.IdleMinutes = LowBits<uint16_t>(ParseDoorNumber(c.Value));
    } else if (key == "NODEDIR") {
      if (c.RestUncut.empty()) InvalidParameter(door, name, lineNumber, line);
      s.NodeDirectory = c.RestUncut;
    } else if (key == "TRANSFERIDLE") {
      s.TransferIdleSeconds = static_cast<int>(PositiveNumber(door, name, lineNumber, line, c.Value, 86400));
    } else if (key == "UPLOADSPERDAY") {
      // 0 is a limit too: no uploads at all.
      s.UploadsPerDay = c.Value == "0" ? 0
                                       : static_cast<int>(PositiveNumber(door, name, lineNumber, line, c.Value, 65535));
    } else if (key == "NUMBERS") {
      if (c.Value == "YES") s.ClueNumbers = true;
      else if (c.Value == "NO") s.ClueNumbers = false;
      else InvalidParameter(door, name, lineNumber, line);
    } else if (key == "LINEMODE") {
      if (c.Value != "YES" && c.Value != "NO") InvalidParameter(door, name, lineNumber, line);
      s.LineModeOffered = c.Value == "YES";
    } else if (key == "UPLOADMAXKB") {
      // Widened to 64 bits before the multiplication: the largest value, 1 << 30 kilobytes, comes
      // to 2^40 bytes.
      s.UploadMaxBytes = static_cast<uint64_t>(PositiveNumber(door, name, lineNumber, line, c.Value, 1 << 30)) * 1024;
    } else if (key == "LEAGUE") {
      if (c.RestUncut.empty()) InvalidParameter(door, name, lineNumber, line);
      s.LeagueConfig = c.RestUncut;
    }
  }
  file.Close();
  // After the loop, so that these two switches win over BBSTYPE and CHARSET in the file.
  if (door.Switches.LocalLogon) s.BbsType = BbsKind::Local;
  if (door.Switches.CallCharset) s.CharsetSetting = *door.Switches.CallCharset;
}

}  // namespace zw::door
