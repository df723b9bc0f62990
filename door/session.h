// The one record of the run: who the caller is, what the line is and how
// the runtime is set up. Filled by StartDoor; everything else only reads it.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace zw::door {

enum class BbsKind : uint8_t {
  None = 0,
  Local = 1,
  Quick = 3,
  Pcb12 = 4,
  Wwiv = 5,
  Pcb15 = 6,
  Rbbs = 7,
  Phoenix = 8,
  CallInfo = 9,
  Pcb14 = 10,
  DoorSys = 11,
  Spitfire = 12,
  TwoAm = 13,
  TriBbs = 14,
  Door32 = 15,
};

// The characters the caller's terminal takes.
enum class Charset : uint8_t {
  Cp437,  // the bytes of code page 437, as BBS terminals expect
  Utf8,   // their UTF-8 forms
  Auto,   // found out at start-up
};

struct StartTime {
  int16_t Hour = 0, Minute = 0, Second = 0;
};

struct DoorSession {
  // The caller
  std::string FirstName;  // at most 30, upper case
  std::string LastName;   // at most 30, upper case
  uint16_t SecurityLevel = 0;
  int16_t TimeLimit = 0;     // minutes
  uint8_t GraphicsMode = 0;  // 1 plain, 2 no colour, 3 ANSI, 4 ANSI with .MUS, 5 RIP

  // The line
  bool LocalOnly = false;
  uint8_t ComPort = 0;
  int32_t BaudRate = 0;
  int32_t LockedBaud = 0;
  uint8_t NodeNumber = 0;

  // Settings
  std::string SysopFirstName;  // at most 30
  std::string SysopLastName;   // at most 30
  BbsKind BbsType = BbsKind::None;
  std::string DropFilePath;  // empty or ending in "\"
  uint16_t MaxMinutes = 0;
  bool StatusLineOn = false;
  uint8_t StatusForeground = 0, StatusBackground = 0;
  bool LocalColour = false;
  bool LocalScreenOff = false;
  bool ColourCodeOne = false;
  bool UseFossil = false;
  bool FossilPreset = false;
  std::array<uint16_t, 4> PortBase{};
  std::array<uint8_t, 4> PortIrq{};
  bool ForceRip = false;
  bool Dos5Idle = false;
  StartTime Start;
  std::string ProgramName;  // at most 60, set by the game

  // Linux additions
  int LineHandle = -1;                      // /H: the caller's line is this descriptor (0: standard input and output)
  std::array<std::string, 4> ComDevice;     // COMDEVn: device for COM1-COM4; empty means /dev/ttyS(n-1)
  bool Telnet = false;                      // TELNET: telnet coding on a socket line
  bool TelnetNegotiate = false;             // TELNET NEGOTIATE: the door offers character mode itself
  Charset CharsetSetting = Charset::Cp437;  // CHARSET, or /E for one call
  bool Utf8Terminal = false;                // what the caller gets: UTF8, or what AUTO found
  uint16_t IdleMinutes = 0;                 // IDLE: a call without a key this long ends; 0 none
  std::string NodeDirectory;                // NODEDIR: where the node's socket for watchers goes
  // TRANSFERIDLE: a transfer through which nothing has passed for this long ends
  int TransferIdleSeconds = 0;
  // UPLOADMAXKB: the largest upload, in bytes
  uint64_t UploadMaxBytes = 0;
  // UPLOADSPERDAY: the puzzles a caller may upload in a day; -1 for no limit
  int UploadsPerDay = -1;
  // LEAGUE: the league configuration zarnleague wrote for this board; empty: no league
  std::string LeagueConfig;
  // NUMBERS YES: the play screen numbers the words and goes to one by its number
  bool ClueNumbers = false;
  bool LineModeOffered = false;  // LINEMODE YES: callers may play the game as plain lines
  bool LineModeNode = false;     // /T: every call on this node starts in line mode
  // The call is in line mode now: the caller gets plain lines and never an
  // escape sequence (the console sees to it).
  bool LineMode = false;
  // Line mode only because the drop file reports no ANSI: the game asks.
  bool LineModeAsk = false;
};

}  // namespace zw::door
