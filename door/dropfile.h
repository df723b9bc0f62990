// The drop file the BBS writes: who the caller is, how long he may stay,
// what his terminal shows, and which port and speed the call uses.
#pragma once
#include <string>
#include <string_view>

#include "door/door.h"

namespace zw::door {

void ReadDropFile(Door& door);
void LocalLogon(Door& door);
// First name before the first blank; last name all that follows, blanks dropped.
void SplitName(std::string_view text, std::string& first, std::string& last, bool nulIsBlank = false);
// One line typed at the local keyboard, echoed on the local screen.
std::string ReadLocalLine(Door& door);

// The readers, one per format; each ends the program through DoorError
// when its file cannot be opened.
void ReadDorinfo(Door& door);
void ReadPcboard14(Door& door);
void ReadPcboard12(Door& door);
void ReadInfoBbs(Door& door);
void ReadChainTxt(Door& door);
void ReadCallinfo(Door& door);
void ReadDoorSys(Door& door);
void ReadSfdoors(Door& door);
void ReadJumper(Door& door);
void ReadTribbs(Door& door);
void ReadDoor32(Door& door);

}  // namespace zw::door
