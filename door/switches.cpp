/*
 * Turns the command line into settings. One walker hands the parameters, split into letter and
 * value, to a callback; one caller looks just for the line handle, the other resets the switch
 * state and then sorts the letters into the session or that state. Both read /H through the same
 * parser, so an early look and the later setting agree.
 */
#include "door/switches.h"

#include "door/door.h"
#include "door/number.h"
#include "text/case.h"

namespace zw::door {

void ForEachSwitch(const std::vector<std::string>& args,
                   const std::function<void(char letter, const std::string& value)>& take) {
  // The first parameter names the configuration file, and an absolute Linux
  // path starts with "/": it is never a switch.
  for (size_t i = 1; i < args.size(); ++i) {
    std::string p = text::UpperCase(args[i]);
    // A bare "/" and a word without the slash are skipped; "/pc:\bbs" arrives as 'P' with
    // "C:\BBS".
    if (p.size() >= 2 && p[0] == '/') take(p[1], p.substr(2));
  }
}

int LineHandleOf(std::string_view text) {
  // The length is capped before parsing, so the result is at most 99999 and the cast to int cannot
  // overflow.
  bool digits = !text.empty() && text.size() < 6 && text.find_first_not_of("0123456789") == std::string_view::npos;
  return digits ? static_cast<int>(ParseDoorNumber(text)) : -1;
}

int LineHandleSwitch(const std::vector<std::string>& args) {
  int handle = -1;
  ForEachSwitch(args, [&handle](char letter, const std::string& value) {
    if (letter == 'H') handle = LineHandleOf(value);
  });
  return handle;
}

bool CharsetNamed(std::string_view word, Charset& charset) {
  if (word == "CP437") charset = Charset::Cp437;
  else if (word == "UTF8" || word == "UTF-8") charset = Charset::Utf8;  // as terminals spell it
  else if (word == "AUTO") charset = Charset::Auto;
  else return false;
  return true;
}

void ApplySwitches(Door& door) {
  auto& s = door.Session;
  door.Switches = SwitchState{};
  ForEachSwitch(door.Args, [&](char letter, const std::string& value) {
    switch (letter) {
      case 'B': s.LockedBaud = LowBits<int32_t>(ParseDoorNumber(value)); break;
      case 'C': s.ComPort = LowBits<uint8_t>(ParseDoorNumber(value)); break;
      case 'L': door.Switches.LocalLogon = true; break;
      case 'M': door.Switches.ConfigSuffix = value.substr(0, 2); break;
      case 'N': s.NodeNumber = LowBits<uint8_t>(ParseDoorNumber(value)); break;
      case 'P':
        s.DropFilePath = value;
        // A bare /P therefore gives "\", and a path that already ends in one gets no second.
        if (s.DropFilePath.empty() || s.DropFilePath.back() != '\\') s.DropFilePath += '\\';
        break;
      case 'R': s.ForceRip = true; break;
      case 'V': s.LocalScreenOff = true; break;
      case 'W': s.Dos5Idle = true; break;
      case 'E': {
        // It wins over CHARSET, as /L wins over BBSTYPE; a word it does not
        // know leaves CHARSET to decide.
        Charset charset;
        if (CharsetNamed(value, charset)) door.Switches.CallCharset = charset;
        break;
      }
      case 'H': s.LineHandle = LineHandleOf(value); break;
      case 'T': s.LineModeNode = true; break;
      default: break;
    }
  });
}

}  // namespace zw::door
