// What the runtime tells the sysop and never the caller: errors and the
// lines of start-up, on the local screen and, headless, in the BBS's log.
#pragma once
#include <string_view>

namespace zw::door {

struct Door;

// The error on the sysop's screen (and in the log when headless); a detail,
// when given, is one more line right after it that names what the text
// leaves out: which file, which line, which device.
void DoorError(Door& door, std::string_view text, std::string_view detail = {});
// Writes a start-up line on the local screen, and to the log when headless.
void StartupLine(Door& door, std::string_view text);

}  // namespace zw::door
