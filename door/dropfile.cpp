#include "door/dropfile.h"

#include "door/config.h"
#include "platform/exit.h"

namespace zw::door {
namespace {
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}
}  // namespace

void SplitName(std::string_view text, std::string& first, std::string& last, bool nulIsBlank) {
  auto isBlank = [nulIsBlank](char c) { return c == ' ' || (nulIsBlank && c == '\0'); };
  size_t i = 0;
  while (i < text.size() && !isBlank(text[i])) ++i;
  first = std::string(text.substr(0, i));
  last.clear();
  for (++i; i < text.size(); ++i) {
    if (!isBlank(text[i])) last += text[i];
  }
}

std::string ReadLocalLine(Door& door) {
  auto& keyboard = door.machine.keyboard;
  std::string line;
  for (;;) {
    door.machine.FlushScreen();
    uint8_t key = keyboard.ReadKey();
    if (key == 0) {
      keyboard.ReadKey();  // an extended key: its scan code is no letter
      continue;
    }
    if (key == 13) break;
    if (key == 8) {
      if (!line.empty()) {
        line.pop_back();
        door.screen.Write("\b \b");
      }
      continue;
    }
    if (key < 32 || line.size() >= 255) continue;
    line += static_cast<char>(key);
    door.screen.WriteChar(key);
  }
  door.screen.WriteLine();
  return line;
}

void LocalLogon(Door& door) {
  auto& s = door.session;
  auto& screen = door.screen;
  if (!door.args.empty()) {
    int64_t node = ParseDoorNumber(door.args[0]);
    if (node > 0) s.NodeNumber = static_cast<uint8_t>(node);
  }
  s.LocalOnly = true;
  if (!door.machine.hasKeyboard()) {
    DoorError(door, "Local logon needs a keyboard: standard input is not a terminal");
    platform::EndProgram(0);
  }
  screen.WriteLine();
  screen.WriteLine("\xDA" + std::string(31, '\xC4') + "\xBF");
  screen.WriteLine("\xB3          Local Logon          \xB3");
  screen.WriteLine("\xC0" + std::string(31, '\xC4') + "\xD9");
  screen.WriteLine();
  screen.WriteLine("Please enter your name below (or leave blank for " + s.SysopFirstName + " " + s.SysopLastName + "):");
  screen.Write(">");
  std::string answer = ReadLocalLine(door);
  if (answer.empty()) {
    s.FirstName = Upper(s.SysopFirstName);
    s.LastName = Upper(s.SysopLastName);
  } else {
    SplitName(Upper(answer), s.FirstName, s.LastName);
    if (s.LastName.empty()) {
      screen.WriteLine("Please enter your last name:");
      screen.Write(">");
      s.LastName = Upper(ReadLocalLine(door));
    }
  }
  s.GraphicsMode = 3;
  s.TimeLimit = 120;
  s.SecurityLevel = 255;
}

void ReadDropFile(Door& door) {
  auto& s = door.session;
  s.BaudRate = 0;
  switch (s.BbsType) {
    case BbsKind::Quick:
    case BbsKind::Rbbs: ReadDorinfo(door); break;
    case BbsKind::Pcb12: ReadPcboard12(door); break;
    case BbsKind::Pcb14:
    case BbsKind::Pcb15: ReadPcboard14(door); break;
    case BbsKind::Wwiv: ReadChainTxt(door); break;
    case BbsKind::Phoenix: ReadInfoBbs(door); break;
    case BbsKind::CallInfo: ReadCallinfo(door); break;
    case BbsKind::DoorSys: ReadDoorSys(door); break;
    case BbsKind::Spitfire: ReadSfdoors(door); break;
    case BbsKind::TwoAm: ReadJumper(door); break;
    case BbsKind::TriBbs: ReadTribbs(door); break;
    case BbsKind::Door32: ReadDoor32(door); break;
    default: LocalLogon(door); break;
  }
  s.FirstName = Upper(s.FirstName);
  s.LastName = Upper(s.LastName);
  if (s.NodeNumber == 0) s.NodeNumber = 1;
  if (static_cast<int32_t>(s.TimeLimit) > static_cast<int32_t>(s.MaxMinutes)) {
    s.TimeLimit = static_cast<int16_t>(s.MaxMinutes);
  }
}

}  // namespace zw::door
