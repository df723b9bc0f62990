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
  testing::TempDir dir;
  testing::TestDoor t{false};
  DoorSession& s = t.door.session;
  int code = -1;  // the exit code, or -1 when ReadDropFile returned

  explicit DropRun(BbsKind kind) {
    s = DoorSession{};
    s.BbsType = kind;
    s.NodeNumber = 1;
    s.MaxMinutes = 999;
    s.SysopFirstName = "Tolv";
    s.SysopLastName = "Merka";
  }
  DropRun& File(const std::string& name, const std::string& bytes) {
    dir.Write(name, bytes);
    return *this;
  }
  DropRun& Read() {
    try {
      ReadDropFile(t.door);
    } catch (const platform::ProgramExit& e) {
      code = e.code;
    }
    return *this;
  }
  bool Shows(const std::string& text) const { return t.Shows(text); }
};

// The caller and line fields a reader fills.
struct Caller {
  std::string first, last;
  int security = 0, minutes = 0, graphics = 0;
  bool local = false;
  int port = 0;
  int32_t baud = 0;
};

inline void ExpectCaller(const DoorSession& s, const Caller& c, const std::string& label) {
  EXPECT_EQ(s.FirstName, c.first) << label;
  EXPECT_EQ(s.LastName, c.last) << label;
  EXPECT_EQ(s.SecurityLevel, c.security) << label;
  EXPECT_EQ(s.TimeLimit, c.minutes) << label;
  EXPECT_EQ(s.GraphicsMode, c.graphics) << label;
  EXPECT_EQ(s.LocalOnly, c.local) << label;
  EXPECT_EQ(s.ComPort, c.port) << label;
  EXPECT_EQ(s.BaudRate, c.baud) << label;
}

}  // namespace zw::door
