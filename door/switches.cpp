#include "door/switches.h"

#include "door/door.h"
#include "door/number.h"
#include "text/case.h"

namespace zw::door {

void ApplySwitches(Door& door) {
  auto& s = door.session;
  door.switches = SwitchState{};
  // The first parameter names the configuration file, and an absolute Linux
  // path starts with "/": it is never a switch.
  for (size_t i = 1; i < door.args.size(); ++i) {
    std::string p = text::UpperCase(door.args[i]);
    if (p.size() < 2 || p[0] != '/') continue;
    std::string value = p.substr(2);
    switch (p[1]) {
      case 'B': s.LockedBaud = LowBits<int32_t>(ParseDoorNumber(value)); break;
      case 'C': s.ComPort = LowBits<uint8_t>(ParseDoorNumber(value)); break;
      case 'L': door.switches.LocalLogon = true; break;
      case 'M': door.switches.ConfigSuffix = value.substr(0, 2); break;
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

}  // namespace zw::door
