// Display files: sent to the caller byte for byte, drawn on the sysop's
// screen through the local ANSI interpreter, paged where they are plain.
#pragma once
#include <string_view>

namespace zw::door {

struct Door;

void ShowTextFile(Door& door, std::string_view name);

}  // namespace zw::door
