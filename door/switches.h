// The runtime's command-line switches (/B /C /L /M /N /P /R /V /W, and /H).
// Most set the session; /M and /L, kept here, steer the reading of the
// configuration file.
#pragma once
#include <string>

namespace zw::door {

struct Door;

struct SwitchState {
  std::string ConfigSuffix;  // /M: at most 2 characters, put into the configuration file's name
  bool LocalLogon = false;   // /L: the local logon, whatever the configuration file says
};

// Applies the switches of the command line in their order, a later one
// overriding an earlier one, after resetting what they set here.
void ApplySwitches(Door& door);

}  // namespace zw::door
