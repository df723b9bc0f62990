// The text drop files. Every line is someone else's output: short files read
// as empty lines, and a number that is not one gives 0.
#include "door/dropfile_readers.h"
#include "door/dropfile.h"
#include "door/number.h"
#include "door/switches.h"
#include "text/case.h"
#include "text/lines.h"

namespace zw::door {
namespace {

// Leading blanks and a sign are accepted, but one trailing blank makes the text no number: "110 "
// gives 0. Formats that pad on the right are trimmed before they come here.
int64_t Number(std::string_view text) { return ParseDoorNumber(text); }

// One leading blank and all trailing blanks removed.
std::string_view Padded(std::string_view text) {
  if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Character n (from 1) of a line, or nothing when the line is shorter.
std::string_view CharAt(std::string_view line, size_t n) { return line.size() >= n ? line.substr(n - 1, 1) : ""; }

// The caller's name, upper case, into FirstName and LastName.
void CallerName(std::string_view text, DoorSession& s) { SplitName(text::UpperCase(text), s.FirstName, s.LastName); }

// A port or speed of 0 makes the session local.
void LocalWhenZero(int64_t value, DoorSession& s) {
  if (value == 0) s.LocalOnly = true;
}

}  // namespace

// The vector gets its full size first, so count must reach the highest line a reader asks for;
// operator[] throws past it, however long the file is.
DropLines::DropLines(std::string_view bytes, size_t count) : Lines_(count) {
  text::TextLines lines(bytes);
  for (std::string& line : Lines_) line = lines.NextLine();
}

// LocalOnly is cleared first and then set by any of three signs: port 0, the word LOCAL, or speed
// 0.
bool ParseDorinfo(std::string_view bytes, DoorSession& s) {
  if (s.BbsType == BbsKind::Quick) s.ColourCodeOne = true;
  s.LocalOnly = false;
  DropLines l(bytes, 12);
  // The fourth character is the port: "COM2" gives 2, and a line shorter than four characters
  // gives 0, which means local.
  s.ComPort = LowBits<uint8_t>(Number(CharAt(l[4], 4)));
  LocalWhenZero(s.ComPort, s);
  // "2400 BAUD,N,8,1": the speed ends one character before BAUD.
  std::string speedLine = text::UpperCase(l[5]);
  size_t baud = speedLine.find("BAUD");
  std::string_view speed;
  // In "19200 BAUD,N,8,1" BAUD stands at 6, so five characters are kept. Without BAUD the speed
  // stays empty, counts as 0 and makes the session local.
  if (baud != std::string::npos && baud > 1) speed = std::string_view(speedLine).substr(0, baud - 1);
  if (!speed.empty() && speed.front() == ' ') speed.remove_prefix(1);
  s.BaudRate = LowBits<int32_t>(Number(speed));
  // The cut drops one character before BAUD whatever it is, so "LOCAL BAUD" leaves LOCAL and
  // "LOCALBAUD" leaves LOCA.
  if (speed == "LOCA" || speed == "LOCAL") s.LocalOnly = true;
  LocalWhenZero(s.BaudRate, s);
  // This format has a line for each name, so neither is split and "van dyke" keeps its blank.
  s.FirstName = l[7];
  s.LastName = l[8];
  // Counted on from the low bits, so the largest number cannot overflow.
  s.GraphicsMode = static_cast<uint8_t>(LowBits<uint8_t>(Number(Padded(l[10]))) + 1 + (s.ColourCodeOne ? 1 : 0));
  s.SecurityLevel = LowBits<uint16_t>(Number(Padded(l[11])));
  s.TimeLimit = LowBits<int16_t>(Number(Padded(l[12])));
  return true;
}

bool ParseInfoBbs(std::string_view bytes, DoorSession& s) {
  DropLines l(bytes, 8);
  // The cut to 25 comes before the split, so it counts the first name and the blank too.
  SplitName(std::string_view(l[1]).substr(0, 25), s.FirstName, s.LastName);
  s.BaudRate = LowBits<int32_t>(Number(l[2]));
  s.ComPort = LowBits<uint8_t>(Number(l[3]));
  s.SecurityLevel = LowBits<uint16_t>(Number(l[4]));
  s.LocalOnly = text::UpperCase(l[5]) == "TRUE";
  s.TimeLimit = LowBits<int16_t>(Number(l[7]));
  s.GraphicsMode = l[8] == "TRUE" ? 3 : 1;
  return true;
}

// The fraction is dropped, not rounded, but it must be digits: "59.9" gives 59, while "3600.5.5"
// gives 0 because the second point is no digit.
int64_t ChainSecondsLeft(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  size_t point = text.find('.');
  if (point != std::string_view::npos) {
    std::string_view fraction = text.substr(point + 1);
    if (fraction.find_first_not_of("0123456789") != std::string_view::npos) return 0;
    text = text.substr(0, point);
  }
  return Number(text);
}

bool ParseChainTxt(std::string_view bytes, DoorSession& s) {
  DropLines l(bytes, 23);
  SplitName(l[2], s.FirstName, s.LastName);
  s.SecurityLevel = LowBits<uint16_t>(Number(l[11]));
  // Anything but "0" counts as graphics here and as remote in the next line, so a short file reads
  // as a remote caller with graphics.
  s.GraphicsMode = l[14] == "0" ? 1 : 3;
  s.LocalOnly = l[15] == "0";
  // The division cuts toward zero: 2225 seconds are 37 minutes, and -90 seconds are -1.
  s.TimeLimit = LowBits<int16_t>(ChainSecondsLeft(l[16]) / 60);
  s.BaudRate = LowBits<int32_t>(Number(l[20]));
  s.ComPort = LowBits<uint8_t>(Number(l[21]));
  SplitName(l[23], s.SysopFirstName, s.SysopLastName);
  s.SysopFirstName = s.SysopFirstName.substr(0, 30);
  s.SysopLastName = s.SysopLastName.substr(0, 30);
  return true;
}

bool ParseCallinfo(std::string_view bytes, DoorSession& s) {
  DropLines l(bytes, 31);
  SplitName(l[1], s.FirstName, s.LastName);
  s.SecurityLevel = LowBits<uint16_t>(Number(l[4]));
  s.TimeLimit = LowBits<int16_t>(Number(l[5]));
  s.GraphicsMode = text::UpperCase(l[6]) == "COLOR" ? 3 : 1;
  s.LocalOnly = text::UpperCase(l[28]) != "REMOTE";
  s.ComPort = LowBits<uint8_t>(Number(CharAt(l[29], 4)));
  s.BaudRate = LowBits<int32_t>(Number(l[31]));
  return true;
}

bool ParseDoorSys(std::string_view bytes, DoorSession& s) {
  DropLines l(bytes, 20);
  // "COM1:" gives "1"
  std::string port = l[1].size() > 3 ? l[1].substr(3) : "";
  // After the first three characters "COM2:" leaves "2:", and this removes the colon. "COM2"
  // leaves one character, which stays.
  if (port.size() >= 2) port.erase(1, 1);
  s.ComPort = LowBits<uint8_t>(Number(port));
  s.LocalOnly = s.ComPort == 0;
  s.BaudRate = LowBits<int32_t>(Number(l[5]));
  CallerName(l[10], s);
  s.SecurityLevel = LowBits<uint16_t>(Number(l[15]));
  s.TimeLimit = LowBits<int16_t>(Number(l[19]));
  // The words must match in upper case; "gr" falls through to 1.
  s.GraphicsMode = l[20] == "GR" ? 3 : l[20] == "RIP" ? 5 : 1;
  return true;
}

bool ParseSfdoors(std::string_view bytes, DoorSession& s) {
  DropLines l(bytes, 11);
  CallerName(l[2], s);
  s.BaudRate = LowBits<int32_t>(Number(l[5]));
  s.ComPort = LowBits<uint8_t>(Number(l[6]));
  s.LocalOnly = s.ComPort == 0;  // the port decides, whatever the speed says
  s.TimeLimit = LowBits<int16_t>(Number(l[7]));
  s.GraphicsMode = text::UpperCase(l[10]) == "TRUE" ? 3 : 1;
  s.SecurityLevel = LowBits<uint16_t>(Number(l[11]));
  return true;
}

bool ParseJumper(std::string_view bytes, DoorSession& s) {
  s.LocalOnly = false;
  // No line of this format is read as a security level, so a value from before the read must not
  // stay.
  s.SecurityLevel = 0;
  DropLines l(bytes, 16);
  s.FirstName = l[5];
  s.LastName = l[6];
  s.TimeLimit = LowBits<int16_t>(Number(l[8]));
  s.ComPort = LowBits<uint8_t>(Number(l[9]));
  LocalWhenZero(s.ComPort, s);
  s.BaudRate = LowBits<int32_t>(Number(l[10]));
  LocalWhenZero(s.BaudRate, s);
  s.GraphicsMode = 1;
  if (l[15] == "TRUE" && l[16] == "FALSE") s.GraphicsMode = 2;
  if (l[16] == "TRUE") s.GraphicsMode = 3;
  return true;
}

bool ParseTribbs(std::string_view bytes, DoorSession& s) {
  s.LocalOnly = false;
  s.SecurityLevel = 0;
  DropLines l(bytes, 14);
  CallerName(l[2], s);
  s.GraphicsMode = l[6] == "Y" ? 3 : 1;
  s.TimeLimit = LowBits<int16_t>(Number(l[7]));
  s.NodeNumber = LowBits<uint8_t>(Number(l[11]));
  s.ComPort = LowBits<uint8_t>(Number(l[12]));
  LocalWhenZero(s.ComPort, s);
  s.BaudRate = LowBits<int32_t>(Number(l[13]));
  LocalWhenZero(s.BaudRate, s);
  s.BaudRate = s.LockedBaud = LowBits<int32_t>(Number(l[14]));
  LocalWhenZero(s.BaudRate, s);
  return true;
}

bool ParseDoor32(std::string_view bytes, DoorSession& s) {
  DropLines l(bytes, 11);
  // 0 local, 1 serial, 2 telnet: a line of any kind is the handle of line 2.
  s.LocalOnly = Number(l[1]) == 0;
  if (!s.LocalOnly) {
    s.LineHandle = LineHandleOf(l[2]);  // as with /H
  }
  s.BaudRate = LowBits<int32_t>(Number(l[3]));
  CallerName(l[6], s);
  s.SecurityLevel = LowBits<uint16_t>(Number(l[8]));
  s.TimeLimit = LowBits<int16_t>(Number(l[9]));
  switch (Number(l[10])) {
    case 1:
    case 2:
    case 4: s.GraphicsMode = 3; break;
    case 3: s.GraphicsMode = 5; break;
    default: s.GraphicsMode = 1; break;
  }
  s.NodeNumber = LowBits<uint8_t>(Number(l[11]));
  return true;
}

}  // namespace zw::door
