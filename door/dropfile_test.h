// Reads a drop file from a fresh directory into a session as StartDoor
// leaves it before it reads the drop file, so a test checks only what the
// reader filled.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "door/dropfile.h"
#include "platform/os/exit.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"

namespace zw::door {

// Lines joined as DOS software writes them.
inline std::string DosLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// The fixture with some of its lines (counted from 1) replaced.
inline std::vector<std::string> Edited(std::vector<std::string> lines,
                                       std::initializer_list<std::pair<size_t, std::string>> edits) {
  for (const auto& [n, text] : edits) lines.at(n - 1) = text;
  return lines;
}

struct DropRun {
  testing::TempDir Dir;
  testing::TestDoor T{false};
  DoorSession& S = T.Door.Session;
  int Code = -1;  // the exit code, or -1 when ReadDropFile returned

  explicit DropRun(BbsKind kind) {
    S = DoorSession{};
    S.BbsType = kind;
    S.NodeNumber = 1;
    S.MaxMinutes = 999;
    S.SysopFirstName = "Tolv";
    S.SysopLastName = "Merka";
  }
  DropRun& File(const std::string& name, const std::string& bytes) {
    Dir.Write(name, bytes);
    return *this;
  }
  DropRun& Read() {
    try {
      ReadDropFile(T.Door);
    } catch (const platform::ProgramExit& e) {
      Code = e.Code;
    }
    return *this;
  }
  bool Shows(const std::string& text) const { return T.Shows(text); }
};

// The caller and line fields a reader fills.
struct Caller {
  std::string First, Last;
  int Security = 0, Minutes = 0, Graphics = 0;
  bool Local = false;
  int Port = 0;
  int32_t Baud = 0;
};

inline void ExpectCaller(const DoorSession& s, const Caller& c, const std::string& label) {
  EXPECT_EQ(s.FirstName, c.First) << label;
  EXPECT_EQ(s.LastName, c.Last) << label;
  EXPECT_EQ(s.SecurityLevel, c.Security) << label;
  EXPECT_EQ(s.TimeLimit, c.Minutes) << label;
  EXPECT_EQ(s.GraphicsMode, c.Graphics) << label;
  EXPECT_EQ(s.LocalOnly, c.Local) << label;
  EXPECT_EQ(s.ComPort, c.Port) << label;
  EXPECT_EQ(s.BaudRate, c.Baud) << label;
}

}  // namespace zw::door
