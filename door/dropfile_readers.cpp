// Placeholder readers: each reports its file as missing until it is written.
#include "door/config.h"
#include "door/dropfile.h"
#include "platform/exit.h"

namespace zw::door {
namespace {
[[noreturn]] void Missing(Door& door, const char* text) {
  DoorError(door, text);
  platform::EndProgram(0);
}
}  // namespace

void ReadDorinfo(Door& door) {
  Missing(door, ("Can't open DORINFO" + std::to_string(door.session.NodeNumber) + ".DEF").c_str());
}
void ReadPcboard14(Door& door) { Missing(door, "... Unable to open pcboard.sys file..."); }
void ReadPcboard12(Door& door) { Missing(door, "Can't read system file PCBOARD.SYS"); }
void ReadInfoBbs(Door& door) { Missing(door, "Error in opening \"info.bbs\""); }
void ReadChainTxt(Door& door) { Missing(door, "Error in opening \"Chain.txt\""); }
void ReadCallinfo(Door& door) { Missing(door, "Error in opening \"Callinfo.bbs\""); }
void ReadDoorSys(Door& door) { Missing(door, "Cannot load DOOR.SYS"); }
void ReadSfdoors(Door& door) { Missing(door, "Cannot load SFDOORS.DAT"); }
void ReadJumper(Door& door) { Missing(door, "Cannot open JUMPER.DAT"); }
void ReadTribbs(Door& door) { Missing(door, "Cannot open TRIBBS.SYS"); }
void ReadDoor32(Door& door) { Missing(door, "Cannot load DOOR32.SYS"); }

}  // namespace zw::door
