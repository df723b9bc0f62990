// The drop file the BBS writes: who the caller is, how long he may stay,
// what his terminal shows, and which port and speed the call uses.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "door/session.h"

namespace zw::door {

struct Door;

// Fills the caller from the drop file BbsType names, or from the local logon:
// names in upper case and cut to 30, a node of at least 1.
void ReadDropFile(Door& door);
void LocalLogon(Door& door);
// First name before the first blank; last name all that follows, blanks dropped.
void SplitName(std::string_view text, std::string& first, std::string& last, bool nulIsBlank = false);
// One line typed at the local keyboard, echoed on the local screen.
std::string ReadLocalLine(Door& door);

// One drop-file format: where its file is, what the door says about it, and
// the parser that turns the file's bytes into session fields.
struct DropFormat {
  std::string FileName;   // after DropFilePath
  std::string Opening;    // the "Opening" line; empty when the reader shows none
  std::string ErrorText;  // for DoorError when the file cannot be read or is refused
  // False when the file is refused (a PCBOARD.SYS shorter than its record).
  bool (*Parse)(std::string_view bytes, DoorSession& session);
  size_t RecordBytes = 0;  // a binary file's record, which a shorter file lacks
};
// The format that BbsType names; nothing for the local logon.
std::optional<DropFormat> DropFormatOf(const DoorSession& session);
// Reads the format's file into the session, or ends the program with its
// error and a line that says which path was looked for and why it failed.
void ReadDropFormat(Door& door, const DropFormat& format);
// That line, for a file that cannot be read: the path, the directory it was
// looked for in, and where that directory came from.
std::string DropFileDetail(const DoorSession& session, const DropFormat& format);

// A drop file is a few hundred bytes; more than this is not read.
inline constexpr size_t kDropFileMaxBytes = 1u << 20;

}  // namespace zw::door
