// Running an external program (a file-transfer program) on the caller's
// line: the door hands the line over, waits, and takes it back untouched.
// The call's limits hold meanwhile: a hang-up, the time limit, a transfer
// through which nothing passes, an upload past its largest size.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zw::door {

struct Door;

// Gets the caller's line ready for a transfer program, before the caller is
// told to start his own (a telnet line agrees on BINARY). RunProgramOnLine
// must follow.
void PrepareTransfer(Door& door);
// Why the program stopped; a call whose time ran out ends instead, as a
// time-out does.
enum class ProgramEnd {
  Ended,     // by itself
  HungUp,    // the caller hung up (SIGHUP or SIGTERM): the call is ending
  Idle,      // nothing passed either way for TransferIdleSeconds
  TooLarge,  // its directory came to hold more than it may
  TooMany,   // its directory came to hold more entries than an upload may
};

// The entries (files, directories, anything) an upload's directory may
// hold: each costs the file system an inode, however empty it is.
inline constexpr uint64_t kMaxUploadEntries = 64;

struct ProgramRun {
  int Code = -1;  // the program's exit code, or -1 when it did not end by itself
  ProgramEnd End = ProgramEnd::Ended;
};

// argv[0] is the program's path; it runs in directory. With maxBytes (an
// upload), no file it writes grows past that, and the program is stopped
// once the directory holds more, or more than kMaxUploadEntries entries. A transfer ended for either limit is
// cancelled on the line as a receiver cancels one, and what the caller's
// program still sends is not taken for keys.
ProgramRun RunProgramOnLine(Door& door, const std::vector<std::string>& argv, const std::string& directory,
                            uint64_t maxBytes = 0);

}  // namespace zw::door
