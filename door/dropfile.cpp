/*
 * Turns the BBS's drop file, or a name typed at the local keyboard, into session fields.
 * ReadDropFile asks DropFormatOf for the format that BbsType selects, ReadDropFormat loads the
 * file and runs that format's parser, and without a format LocalLogon takes over. Both routes then
 * meet in ReadDropFile, which bounds names, node and time limit, so parsers may leave these raw. A
 * failure shows a DoorError and ends the program there, so code after it counts on EndProgram not
 * returning.
 */
#include "door/dropfile.h"

#include "door/door.h"
#include "door/door_error.h"
#include "door/dropfile_pcboard.h"
#include "door/dropfile_readers.h"
#include "door/number.h"
#include "platform/os/dosfs.h"
#include "platform/os/exit.h"
#include "text/case.h"
#include "text/line_editor.h"
#include "text/printable.h"

namespace zw::door {

// "MARY VAN DYKE" gives MARY and VANDYKE. text must not view into first or last, because first is
// overwritten while text is still being read.
void SplitName(std::string_view text, std::string& first, std::string& last, bool nulIsBlank) {
  auto isBlank = [nulIsBlank](char c) { return c == ' ' || (nulIsBlank && c == '\0'); };
  size_t i = 0;
  while (i < text.size() && !isBlank(text[i])) ++i;
  first = std::string(text.substr(0, i));
  last.clear();
  // The ++i steps over the blank; with no blank i is already at the end and last stays empty.
  for (++i; i < text.size(); ++i) {
    if (!isBlank(text[i])) last += text[i];
  }
}

std::string ReadLocalLine(Door& door) {
  auto& keyboard = door.Machine.Keyboard;
  text::LineEditor editor(text::TypedKeys::kFromSpace);
  for (;;) {
    // Puts the prompt and the latest echo on the screen before the read waits.
    door.Machine.FlushScreen();
    uint8_t key = keyboard.ReadKey();
    if (key == 0) {
      keyboard.ReadKey();  // an extended key: its scan code is no letter
      continue;
    }
    text::Echo echo = editor.Press(key);
    if (echo.Kind == text::Echo::kEnter) break;
    if (echo.Kind == text::Echo::kRubOut) door.Screen.RubOut();
    if (echo.Kind == text::Echo::kChar) door.Screen.WriteChar(static_cast<uint8_t>(echo.Ch));
  }
  door.Screen.WriteLine();
  return editor.line();
}

void LocalLogon(Door& door) {
  auto& s = door.Session;
  auto& screen = door.Screen;
  if (!door.Args.empty()) {
    int64_t node = ParseDoorNumber(door.Args[0]);
    if (node > 0) s.NodeNumber = static_cast<uint8_t>(node);
  }
  s.LocalOnly = true;
  if (!door.Machine.hasKeyboard()) {
    DoorError(door, "Local logon needs a keyboard: standard input is not a terminal");
    platform::EndProgram(0);
  }
  screen.WriteLine();
  screen.WriteLine("\xDA" + std::string(31, '\xC4') + "\xBF");
  screen.WriteLine("\xB3          Local Logon          \xB3");
  screen.WriteLine("\xC0" + std::string(31, '\xC4') + "\xD9");
  screen.WriteLine();
  screen.WriteLine("Please enter your name below (or leave blank for " + s.SysopFirstName + " " + s.SysopLastName +
                   "):");
  screen.Write(">");
  std::string answer = ReadLocalLine(door);
  if (answer.empty()) {
    s.FirstName = text::UpperCase(s.SysopFirstName);
    s.LastName = text::UpperCase(s.SysopLastName);
  } else {
    SplitName(text::UpperCase(answer), s.FirstName, s.LastName);
    // One word was typed, so the last name is asked for once; an empty reply leaves it empty.
    if (s.LastName.empty()) {
      screen.WriteLine("Please enter your last name:");
      screen.Write(">");
      s.LastName = text::UpperCase(ReadLocalLine(door));
    }
  }
  s.GraphicsMode = 3;
  // Still subject to MaxMinutes once ReadDropFile finishes.
  s.TimeLimit = 120;
  s.SecurityLevel = 255;
}

std::optional<DropFormat> DropFormatOf(const DoorSession& s) {
  switch (s.BbsType) {
    case BbsKind::Quick:
    case BbsKind::Rbbs: {
      // Node 2 reads DORINFO2.DEF.
      std::string name = "DORINFO" + std::to_string(s.NodeNumber) + ".DEF";
      return DropFormat{name, "", "Can't open " + name, ParseDorinfo};
    }
    case BbsKind::Pcb12:
      return DropFormat{"PCBOARD.SYS", "", "Can't read system file PCBOARD.SYS", ParsePcboard12, kPcboardRecordBytes};
    case BbsKind::Pcb14:
    case BbsKind::Pcb15:
      return DropFormat{"PCBoard.Sys", "", "... Unable to open pcboard.sys file...", ParsePcboard14,
                        kPcboardRecordBytes};
    case BbsKind::Wwiv:
      return DropFormat{"chain.txt", "Opening file \"Chain.txt\"", "Error in opening \"Chain.txt\"", ParseChainTxt};
    case BbsKind::Phoenix:
      return DropFormat{"info.bbs", "Opening file \"info.bbs\"", "Error in opening \"info.bbs\"", ParseInfoBbs};
    case BbsKind::CallInfo:
      return DropFormat{"callinfo.bbs", "Opening file \"Callinfo.bbs\".", "Error in opening \"Callinfo.bbs\"",
                        ParseCallinfo};
    case BbsKind::DoorSys: return DropFormat{"DOOR.SYS", "Opening \"DOOR.SYS\".", "Cannot load DOOR.SYS", ParseDoorSys};
    case BbsKind::Spitfire:
      return DropFormat{"SFDOORS.DAT", "Opening \"SFDOORS.DAT\".", "Cannot load SFDOORS.DAT", ParseSfdoors};
    case BbsKind::TwoAm: return DropFormat{"JUMPER.DAT", "Opening JUMPER.DAT", "Cannot open JUMPER.DAT", ParseJumper};
    case BbsKind::TriBbs: return DropFormat{"TRIBBS.SYS", "Opening TRIBBS.SYS", "Cannot open TRIBBS.SYS", ParseTribbs};
    case BbsKind::Door32: return DropFormat{"DOOR32.SYS", "", "Cannot load DOOR32.SYS", ParseDoor32};
    // The empty result is what sends ReadDropFile to the local logon, so a kind added without a
    // case here ends up there too.
    default: return std::nullopt;
  }
}

// Called after the read has failed; WhyNotReadable is given the same path to find the reason.
std::string DropFileDetail(const DoorSession& s, const DropFormat& format) {
  std::string path = s.DropFilePath + format.FileName;
  std::string why = platform::WhyNotReadable(path);
  if (s.DropFilePath.empty()) return "  " + why + ", the current directory (no /P)";
  return "  looked for " + path + " (/P): " + why;
}

void ReadDropFormat(Door& door, const DropFormat& format) {
  if (!format.Opening.empty()) StartupLine(door, format.Opening);
  std::string path = door.Session.DropFilePath + format.FileName;
  auto bytes = platform::ReadFileBytes(path, kDropFileMaxBytes);
  if (!bytes) {
    DoorError(door, format.ErrorText, DropFileDetail(door.Session, format));
    platform::EndProgram(0);
  }
  // The message below quotes RecordBytes, so a format whose parser can refuse must set it.
  if (!format.Parse(*bytes, door.Session)) {
    DoorError(door, format.ErrorText,
              "  " + platform::ShownPath(path) + " holds " + std::to_string(bytes->size()) + " bytes, less than its " +
                  std::to_string(format.RecordBytes) + "-byte record");
    platform::EndProgram(0);
  }
}

void ReadDropFile(Door& door) {
  auto& s = door.Session;
  // Cleared first, so a source that sets no speed leaves 0; LocalLogon is one.
  s.BaudRate = 0;
  if (auto format = DropFormatOf(s)) {
    ReadDropFormat(door, *format);
  } else {
    LocalLogon(door);
  }
  // The fields hold 30 characters, as the readers' names are stored. The
  // name goes into the records and onto other callers' screens: no escape
  // sequence in it may act there.
  s.FirstName = text::Printable(text::UpperCase(s.FirstName).substr(0, 30));
  s.LastName = text::Printable(text::UpperCase(s.LastName).substr(0, 30));
  if (s.NodeNumber == 0) s.NodeNumber = 1;
  // An upper bound only: 5000 with a maximum of 999 becomes 999, while a negative limit such as -1
  // stays. Both sides are cast to int32_t so the comparison is signed.
  if (static_cast<int32_t>(s.TimeLimit) > static_cast<int32_t>(s.MaxMinutes)) {
    s.TimeLimit = static_cast<int16_t>(s.MaxMinutes);
  }
}

}  // namespace zw::door
