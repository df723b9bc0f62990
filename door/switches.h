// The runtime's command-line switches (/B /C /L /M /N /P /R /V /W, and /H,
// /E and /T). Most set the session; /M, /L and /E, kept here, steer the
// reading of the configuration file.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "door/session.h"

namespace zw::door {

struct Door;

struct SwitchState {
  std::string ConfigSuffix;  // /M: at most 2 characters, put into the configuration file's name
  bool LocalLogon = false;   // /L: the local logon, whatever the configuration file says
  // /E: the charset of this one call, whatever CHARSET says.
  std::optional<Charset> CallCharset;
};

// CP437, UTF8 or AUTO, as CHARSET and /E name them; false for another word.
bool CharsetNamed(std::string_view word, Charset& charset);

// Each switch after the configuration file's name, in order: its letter and
// the rest, upper-cased.
void ForEachSwitch(const std::vector<std::string>& args,
                   const std::function<void(char letter, const std::string& value)>& take);
// The descriptor a /H value (or DOOR32.SYS's handle) names: anything but a
// plain number of at most five digits names none, -1.
int LineHandleOf(std::string_view text);
// The descriptor the last /H names, or -1: known before the door starts, so
// that the sysop's terminal never takes the caller's line for its own.
int LineHandleSwitch(const std::vector<std::string>& args);

// Applies the switches of the command line in their order, a later one
// overriding an earlier one, after resetting what they set here.
void ApplySwitches(Door& door);

}  // namespace zw::door
