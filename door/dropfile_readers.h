// The readers of the text drop files, pure: bytes in, session fields out.
// Each reads what its format says and leaves every other field as it was.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "door/session.h"

namespace zw::door {

// The first count lines of a text drop file as the readers see them: a line
// ends at LF, a CR before it is dropped, a longer line is cut to 255, and
// lines past the end are empty.
class DropLines {
 public:
  DropLines(std::string_view bytes, size_t count);
  // Line n, counted from 1.
  const std::string& operator[](size_t n) const { return Lines_.at(n - 1); }

 private:
  std::vector<std::string> Lines_;
};

bool ParseDorinfo(std::string_view bytes, DoorSession& s);
bool ParseInfoBbs(std::string_view bytes, DoorSession& s);
bool ParseChainTxt(std::string_view bytes, DoorSession& s);
bool ParseCallinfo(std::string_view bytes, DoorSession& s);
bool ParseDoorSys(std::string_view bytes, DoorSession& s);
bool ParseSfdoors(std::string_view bytes, DoorSession& s);
bool ParseJumper(std::string_view bytes, DoorSession& s);
bool ParseTribbs(std::string_view bytes, DoorSession& s);
bool ParseDoor32(std::string_view bytes, DoorSession& s);

// CHAIN.TXT's seconds left ("  3600.000000"): the whole seconds.
int64_t ChainSecondsLeft(std::string_view text);

}  // namespace zw::door
