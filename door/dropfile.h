// The drop file the BBS writes: who the caller is, how long he may stay,
// what his terminal shows, and which port and speed the call uses.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// PCBOARD.SYS is one record of this size, in either layout.
inline constexpr size_t kPcboardRecordBytes = 128;
// A drop file is a few hundred bytes; more than this is not read.
inline constexpr size_t kDropFileMaxBytes = 1u << 20;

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

// The parsers, pure: bytes in, session fields out. Each reads what its
// format says and leaves every other field as it was.
bool ParseDorinfo(std::string_view bytes, DoorSession& s);
bool ParsePcboard14(std::string_view bytes, DoorSession& s);
bool ParsePcboard12(std::string_view bytes, DoorSession& s);
bool ParseInfoBbs(std::string_view bytes, DoorSession& s);
bool ParseChainTxt(std::string_view bytes, DoorSession& s);
bool ParseCallinfo(std::string_view bytes, DoorSession& s);
bool ParseDoorSys(std::string_view bytes, DoorSession& s);
bool ParseSfdoors(std::string_view bytes, DoorSession& s);
bool ParseJumper(std::string_view bytes, DoorSession& s);
bool ParseTribbs(std::string_view bytes, DoorSession& s);
bool ParseDoor32(std::string_view bytes, DoorSession& s);

// A single-precision number in Microsoft Binary Format, four bytes from p.
double MbfSingle(const unsigned char* p);
// CHAIN.TXT's seconds left ("  3600.000000"): the whole seconds.
int64_t ChainSecondsLeft(std::string_view text);

}  // namespace zw::door
